/* Machine-dependent JNI types for the 32-bit Windows build. */
#ifndef UX7_JNI_MD_H
#define UX7_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef __int64 jlong;
typedef signed char jbyte;

#endif

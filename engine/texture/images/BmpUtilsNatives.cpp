// Natives of the host class BmpUtils. None raises a host exception: every
// failure has printed its message and answers -1 or false.
#include "foundation/host/NativeCall.h"
#include "texture/images/BmpUtils.h"

#include <jni.h>

namespace {

// A native of n path arguments: each must be given.
template <class Work>
jboolean WithPaths(JNIEnv* env, const char* label, Work work) {
    // JNI_TRUE and JNI_FALSE are plain integer macros, so the explicit return type keeps the
    // lambda's result a jboolean, the same type as the fallback value passed before it.
    return NativeCall(env, label, jboolean(JNI_FALSE), [&]() -> jboolean { return work() ? JNI_TRUE : JNI_FALSE; });
}

}  // namespace

extern "C" {

// JNI's lookup by name finds this function through its exported name, which spells out the host's
// package, class and method, so it must change whenever they do, letter case included.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_BmpUtils_squareSizeBMP8Pal(JNIEnv* env, jclass, jstring path) {
    return NativeCall(env, "BmpUtils.squareSizeBMP8Pal", jint(-1), [env, path]() -> jint {
        // The HostString stays alive until the return value is computed, so the c_str() pointer is
        // good for the whole call. A string that tests false gives -1 before any file is touched.
        HostString name(env, path);
        return name ? SquareSizeBMP8Pal(name.c_str()) : -1;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_BmpUtils_RectSizeBMP8Pal(JNIEnv* env, jclass, jstring path) {
    return NativeCall(env, "BmpUtils.RectSizeBMP8Pal", jint(-1), [env, path]() -> jint {
        HostString name(env, path);
        // The host has to test for -1 before splitting the packed sizes: 192 x 256 comes back as
        // 192 + 256 * 65536 = 16777408.
        return name ? RectSizeBMP8Pal(name.c_str()) : -1;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8Scale05(JNIEnv* env, jclass, jstring in,
                                                                         jstring out) {
    return WithPaths(env, "BmpUtils.BMP8Scale05", [&] {
        // Both strings are made first, then tested; && stops at the first that tests false, so no
        // picture is read or written with a path missing.
        HostString a(env, in), b(env, out);
        return a && b && BMP8Scale05(a.c_str(), b.c_str());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8PalToTGA4(JNIEnv* env, jclass, jstring bmp,
                                                                           jstring tga) {
    return WithPaths(env, "BmpUtils.BMP8PalToTGA4", [&] {
        HostString a(env, bmp), b(env, tga);
        return a && b && BMP8PalToTGA4(a.c_str(), b.c_str());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8PalTo2TGA4(JNIEnv* env, jclass, jstring bmp,
                                                                            jstring tga1, jstring tga2) {
    return WithPaths(env, "BmpUtils.BMP8PalTo2TGA4", [&] {
        // The argument order decides the halves: b receives the top one, c the bottom one.
        HostString a(env, bmp), b(env, tga1), c(env, tga2);
        return a && b && c && BMP8PalTo2TGA4(a.c_str(), b.c_str(), c.c_str());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8PalToTGA3(JNIEnv* env, jclass, jstring bmp,
                                                                           jstring tga) {
    return WithPaths(env, "BmpUtils.BMP8PalToTGA3", [&] {
        HostString a(env, bmp), b(env, tga);
        return a && b && BMP8PalToTGA3(a.c_str(), b.c_str());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8Pal192x256ToTGA3(JNIEnv* env, jclass,
                                                                                  jstring bmp, jstring tga) {
    return WithPaths(env, "BmpUtils.BMP8Pal192x256ToTGA3", [&] {
        HostString a(env, bmp), b(env, tga);
        return a && b && BMP8Pal192x256ToTGA3(a.c_str(), b.c_str());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_BmpUtils_BMP8PalTo4TGA4(JNIEnv* env, jclass, jstring bmp,
                                                                            jstring maskFolder, jstring outFolder) {
    return WithPaths(env, "BmpUtils.BMP8PalTo4TGA4", [&] {
        // The last two are folders, passed on as given; the file names are added by the callee.
        HostString a(env, bmp), b(env, maskFolder), c(env, outFolder);
        return a && b && c && BMP8PalTo4TGA4(a.c_str(), b.c_str(), c.c_str());
    });
}

}  // extern "C"

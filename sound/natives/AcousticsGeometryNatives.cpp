// Natives of com.qorvex.sound.AcousticsGeometry: nothing is computed from
// geometry, so the host's geometry makes no object and has no effect.
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniCreate(JNIEnv*, jclass) { return 0; }

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniTriangle(JNIEnv*, jclass, jint, jint, jint, jint) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniVertex(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniEnd(JNIEnv*, jclass, jint) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniEnable(JNIEnv*, jclass, jint, jboolean) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsGeometry_jniMaterial(JNIEnv*, jclass, jint, jint) {}

}  // extern "C"

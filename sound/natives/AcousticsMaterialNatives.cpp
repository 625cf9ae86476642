// Natives of com.qorvex.sound.AcousticsMaterial: no object, no effect.
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_AcousticsMaterial_jniCreate(JNIEnv*, jclass) { return 0; }

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsMaterial_jniReflectance(JNIEnv*, jclass, jint, jfloat, jfloat) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AcousticsMaterial_jniTransmittence(JNIEnv*, jclass, jint, jfloat, jfloat) {}

}  // extern "C"

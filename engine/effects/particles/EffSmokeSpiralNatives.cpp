// Natives of the host class com/qorvex/ux7/engine/EffSmokeSpiral.
#include "effects/EffectPeer.h"
#include "effects/particles/ParticlesSystem.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_EffSmokeSpiral_cNew(JNIEnv* env, jobject self) {
    return NewEffectForPeer<TSmokeSpiral>(env, self);
}

}  // extern "C"

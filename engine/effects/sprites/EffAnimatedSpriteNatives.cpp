// Natives of the host class com/qorvex/ux7/engine/EffAnimatedSprite.
#include "effects/EffectPeer.h"
#include "effects/sprites/AnimatedSprite.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_EffAnimatedSprite_cNew(JNIEnv* env, jobject self) {
    return NewEffectForPeer<TAnimatedSprite>(env, self);
}

}  // extern "C"

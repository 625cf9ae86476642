// The creating natives of the effect host classes (EffAnimatedSprite,
// EffParticles, EffSmokeSpiral, EffSmokeTrail.cNew): the effect built from
// the pending set-up, the set-up reset, the host object that asked bound as
// its peer (pinned once for every link beyond the first while the link lock
// is on), its handle returned; 0 after a failure, which the host sees as a
// RuntimeException ("unknown exception in Effect3D" for anything but an
// engine error).
#pragma once

#include "effects/Effect3D.h"
#include "foundation/host/NativeCall.h"

template <class T>
jint NewEffectForPeer(JNIEnv* env, jobject self) {
    return NativeCall(env, "Effect3D", jint(0), [&]() -> jint {
        T* effect = new T;  // a failed construction frees itself
        PendingEffect.Reset();
        effect->SetJavaObject(self);
        if (effect->linkLock == 1) {
            for (int i = 1; i < effect->linkCount; ++i) effect->HoldJava();
        }
        return effect->Handle();
    });
}

// What the natives of CfgIntEngine and CfgFlagsEngine share.
#pragma once

#include "foundation/config/GenericSlider.h"
#include "foundation/host/NativeCall.h"

// The work on the configuration object of a handle, under the handler whose
// label is 'word': a handle that is no T raises "internal pointer to object
// <word> is corrupted" and gives the neutral value.
template <class T, class Result, class Work>
Result OnCfgObject(JNIEnv* env, jint handle, const char* word, Result neutral, Work&& work) {
    return NativeCall(env, word, neutral, [&]() -> Result {
        T* object = HandleOrComplain<T>(handle, word);
        return object ? work(object) : neutral;
    });
}

// A host string of a setting's text; null for none.
inline jstring CfgText(JNIEnv* env, const char* text) { return text ? env->NewStringUTF(text) : nullptr; }

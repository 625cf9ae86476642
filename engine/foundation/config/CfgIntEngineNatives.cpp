// Natives of the host class com/qorvex/ux7/engine/CfgIntEngine: multi-state
// settings (every GenericSlider).
#include "foundation/config/CfgNativeCall.h"

namespace {

// What a native answers depends on the class behind the handle, since the work calls
// GenericSlider's virtual methods. A handle that fails gives 'neutral', so a 0 from GetState does
// not prove that state 0 is in force.
template <class Result, class Work>
Result OnSlider(JNIEnv* env, jint handle, Result neutral, Work&& work) {
    return OnCfgObject<GenericSlider>(env, handle, "CfgIntEngine", neutral, work);
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_Name(JNIEnv* env, jclass, jint handle) {
    return OnSlider(env, handle, jstring(nullptr), [env](GenericSlider* s) { return CfgText(env, s->Name()); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_IsPermanent(JNIEnv* env, jclass, jint handle) {
    return OnSlider(env, handle, jboolean(JNI_FALSE),
                    [](GenericSlider* s) -> jboolean { return s->IsPermanent() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_FirstState(JNIEnv* env, jclass, jint handle) {
    return OnSlider(env, handle, jint(0), [](GenericSlider* s) -> jint { return s->FirstState(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_CountStates(JNIEnv* env, jclass, jint handle) {
    // For a TSliderStates this is last - first + 1, so valid states run from FirstState to
    // FirstState + CountStates - 1: a range 2..5 gives 4.
    return OnSlider(env, handle, jint(0), [](GenericSlider* s) -> jint { return s->CountStates(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_DefaultState(JNIEnv* env, jclass, jint handle) {
    return OnSlider(env, handle, jint(0), [](GenericSlider* s) -> jint { return s->DefaultState(); });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_NameState(JNIEnv* env, jclass, jint handle,
                                                                           jint state) {
    return OnSlider(env, handle, jstring(nullptr),
                    [env, state](GenericSlider* s) { return CfgText(env, s->NameState(state)); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_GetStateStatus(JNIEnv* env, jclass, jint handle,
                                                                             jint state) {
    // For a negative state below its range a TSliderStates gives 0x8000 but a SimpleSlider gives
    // 0, so the enabled bit is the test that works for both.
    return OnSlider(env, handle, jint(0), [state](GenericSlider* s) -> jint { return s->GetStateStatus(state); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_GetState(JNIEnv* env, jclass, jint handle) {
    return OnSlider(env, handle, jint(0), [](GenericSlider* s) -> jint { return s->GetState(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgIntEngine_SetState(JNIEnv* env, jclass, jint handle,
                                                                       jint state) {
    // A TSliderStates answers with the state now in force, which may be a lower one than asked
    // for, or the default. A SimpleSlider answers 0 or 2, so its state has to be read back with
    // GetState.
    return OnSlider(env, handle, jint(0), [state](GenericSlider* s) -> jint { return s->SetState(state); });
}

}  // extern "C"

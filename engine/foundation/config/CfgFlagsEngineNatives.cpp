// Natives of the host class com/qorvex/ux7/engine/CfgFlagsEngine: sets of
// flags (TFlagStates). NameFlag, IsPermanentFlag, IsEnabledFlag and
// GetFlagStatus take a flag's bit number; Get, Set and GetDefaultFlag take
// its index counted from the first flag, which must name one of the flags.
#include "foundation/config/CfgNativeCall.h"

namespace {

// On a handle that is no TFlagStates the work is not run and the host gets 'neutral', so a false,
// 0 or null from these natives can also mean a bad handle.
template <class Result, class Work>
Result OnFlags(JNIEnv* env, jint handle, Result neutral, Work&& work) {
    return OnCfgObject<TFlagStates>(env, handle, "CfgFlagsEngine", neutral, work);
}

// A flag index from the host names one of the flags; else a host exception.
bool CheckFlagIndex(TFlagStates* flags, jint index, const char* native) {
    // An empty range has count 0 and refuses every index. An index below the count keeps first +
    // index at or under last, so the shifts in Get and Set stay within the range of the flags.
    const int count = flags->CountStates();
    if (index >= 0 && index < count) return true;
    ThrowJavaRuntimeException("CfgFlagsEngine.%s: flag index %d outside 0..%d", native, static_cast<int>(index),
                              count - 1);
    return false;
}

// The unsigned cast makes the shift fill with zeros when bit 31 is set; 'bit' must be 0..31.
jboolean Bit(int32_t word, int bit) { return (static_cast<uint32_t>(word) >> bit) & 1u ? JNI_TRUE : JNI_FALSE; }

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_Name(JNIEnv* env, jclass, jint handle) {
    return OnFlags(env, handle, jstring(nullptr), [env](TFlagStates* f) { return CfgText(env, f->Name()); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_IsPermanent(JNIEnv* env, jclass, jint handle) {
    // One permanent flag is enough, since the status words of all flags are combined.
    return OnFlags(env, handle, jboolean(JNI_FALSE),
                   [](TFlagStates* f) -> jboolean { return f->IsPermanent() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_FirstFlag(JNIEnv* env, jclass, jint handle) {
    return OnFlags(env, handle, jint(0), [](TFlagStates* f) -> jint { return f->FirstState(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_CountFlags(JNIEnv* env, jclass, jint handle) {
    // Counts bit positions, gaps included: a mask of 0x14 spans bits 2 to 4 and gives 3, though
    // bit 3 is not in it.
    return OnFlags(env, handle, jint(0), [](TFlagStates* f) -> jint { return f->CountStates(); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_GetDefaultFlag(JNIEnv* env, jclass, jint handle,
                                                                                   jint index) {
    return OnFlags(env, handle, jboolean(JNI_FALSE), [index](TFlagStates* f) -> jboolean {
        if (!CheckFlagIndex(f, index, "GetDefaultFlag")) return JNI_FALSE;
        // defaultState holds the initial flags shifted down by 'first', so the index is used
        // without adding it, unlike in Get: with first 2 and initial flags 0x8, defaultState is 2
        // and index 1 reads as set.
        return Bit(f->defaultState, index);
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_NameFlag(JNIEnv* env, jclass, jint handle,
                                                                            jint bit) {
    // A bit outside the range gives "Invalid", or its number when the flags have no names.
    return OnFlags(env, handle, jstring(nullptr), [env, bit](TFlagStates* f) { return CfgText(env, f->NameState(bit)); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_IsPermanentFlag(JNIEnv* env, jclass,
                                                                                    jint handle, jint bit) {
    return OnFlags(env, handle, jboolean(JNI_FALSE), [bit](TFlagStates* f) -> jboolean {
        // An out-of-range bit has status 0x8000, which lacks the permanent bit, so the answer is
        // false and no exception is raised.
        return f->GetStateStatus(bit) & kStatePermanent ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_IsEnabledFlag(JNIEnv* env, jclass, jint handle,
                                                                                  jint bit) {
    return OnFlags(env, handle, jboolean(JNI_FALSE), [bit](TFlagStates* f) -> jboolean {
        return f->GetStateStatus(bit) & kStateEnabled ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_GetFlagStatus(JNIEnv* env, jclass, jint handle,
                                                                              jint bit) {
    return OnFlags(env, handle, jint(0), [bit](TFlagStates* f) -> jint { return f->GetStateStatus(bit); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_Get(JNIEnv* env, jclass, jint handle,
                                                                        jint index) {
    return OnFlags(env, handle, jboolean(JNI_FALSE), [index](TFlagStates* f) -> jboolean {
        if (!CheckFlagIndex(f, index, "Get")) return JNI_FALSE;
        return Bit(f->flags, f->first + index);
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_CfgFlagsEngine_Set(JNIEnv* env, jclass, jint handle, jint index,
                                                                        jboolean value) {
    return OnFlags(env, handle, jboolean(JNI_FALSE), [index, value](TFlagStates* f) -> jboolean {
        if (!CheckFlagIndex(f, index, "Set")) return JNI_FALSE;
        const int32_t old = f->flags;
        // With first 2, index 1 and flags 0x4, 'bit' is 0x8: setting gives 0xC, and clearing again
        // gives 0x4.
        const uint32_t bit = 1u << (f->first + index);
        f->flags = static_cast<int32_t>(value ? static_cast<uint32_t>(old) | bit : static_cast<uint32_t>(old) & ~bit);
        // OnFlagsChanged runs only when the word really changed and gets the old one, after flags
        // holds the new; Changed runs even on a set that changes nothing.
        if (f->flags != old) f->OnFlagsChanged(old);
        f->Changed();
        return value;
    });
}

}  // extern "C"

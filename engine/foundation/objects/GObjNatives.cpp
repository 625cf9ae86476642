// Natives of the host class com/qorvex/ux7/engine/GObj.
//
// A handle that is unknown, stale or not of a GObj gives the neutral result
// without a message. Finalize runs on the host's finalizer thread: it neither
// stores its env in CurEnv nor formats anything.
#include "foundation/host/NativeCall.h"
#include "foundation/objects/GObj.h"

namespace {

constexpr jint kInterfaceVersion = 0x20000;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_GObj_version(JNIEnv*, jclass) {
    return NativeCallKeepEnv("GObj.version", jint(0), [] { return kInterfaceVersion; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_GObj_Finalize(JNIEnv* env, jclass, jint handle) {
    NativeCallOnFinalizer([env, handle] { GObj::QueueDelete(env, handle); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_GObj_DeleteCppObjects(JNIEnv* env, jclass) {
    NativeCall(env, "GObj.DeleteCppObjects", [] { GObj::DeleteQueued(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_GObj_LinkCount(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "GObj.LinkCount", jint(0), [handle]() -> jint {
        GObj* object = HandleAs<GObj>(handle);
        return object ? object->linkCount : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_GObj_Unlink(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, "GObj.Unlink", [handle] {
        if (GObj* object = HandleAs<GObj>(handle)) object->Release();
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_GObj_LinkLock(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "GObj.LinkLock", jboolean(JNI_FALSE), [handle]() -> jboolean {
        GObj* object = HandleAs<GObj>(handle);
        return object && object->linkLock == 1 ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_GObj_SetLinkLock(JNIEnv* env, jclass, jint handle, jboolean flag) {
    NativeCall(env, "GObj.SetLinkLock", [handle, flag] {
        GObj* object = HandleAs<GObj>(handle);
        if (!object) return;
        const bool on = flag != JNI_FALSE;
        if ((object->linkLock != 0) == on) return;
        object->linkLock = on ? 1 : 0;
        if (!object->PeerAlive()) return;
        const int n = object->linkCount - 1;
        for (int i = 0; i < n; ++i) {
            if (on) {
                object->HoldJava();
            } else {
                object->ReleaseJava();
            }
        }
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_GObj_getCppClassName(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "GObj.getCppClassName", jstring(nullptr), [env, handle]() -> jstring {
        GObj* object = HandleAs<GObj>(handle);
        if (!object) return nullptr;
        const CppClassRec* rec = object->GetCppClassRec();
        return rec ? NewStringWidened(env, rec->name) : nullptr;
    });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_GObj_getJavaObject(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "GObj.getJavaObject", jobject(nullptr), [handle]() -> jobject {
        GObj* object = HandleAs<GObj>(handle);
        return object ? object->PeerWithLink() : nullptr;
    });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_GObj_Clone(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "GObj.Clone", jobject(nullptr), [handle]() -> jobject {
        GObj* object = HandleAs<GObj>(handle);
        if (!object) return nullptr;
        GObj* copy = object->Clone();
        if (!copy) return nullptr;
        // The creator's link goes: a copy without a peer is deleted here.
        return copy->PeerReleasingLink();
    });
}

}  // extern "C"

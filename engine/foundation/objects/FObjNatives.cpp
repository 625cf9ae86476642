// Natives of the host class com/qorvex/ux7/engine/FObj.
//
// A handle that is unknown, stale or not of an FObj gives the neutral result
// without a message. The GetFObj natives hand the caller's link to the host
// and make no peer.
#include "foundation/host/NativeCall.h"
#include "foundation/objects/FObj.h"

namespace {

jint HandleOf(FObj* object) { return object ? object->Handle() : 0; }

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_qorvex_ux7_engine_FObj_Hash(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "FObj.Hash", jlong(0), [handle]() -> jlong {
        FObj* object = HandleAs<FObj>(handle);
        // 0 stands both for an unknown handle and for an object that is not listed.
        return object ? object->nameHash : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_FObj_ReLoad(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "FObj.ReLoad", jint(0), [handle]() -> jint {
        FObj* object = HandleAs<FObj>(handle);
        return object && object->ReLoad() ? 1 : 0;
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_FObj_Name(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "FObj.Name", jstring(nullptr), [env, handle]() -> jstring {
        FObj* object = HandleAs<FObj>(handle);
        return object ? NewStringWidened(env, object->Name()) : nullptr;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_FObj_Rename(JNIEnv* env, jclass, jint handle, jstring name) {
    NativeCall(env, "FObj.Rename", [env, handle, name] {
        FObj* object = HandleAs<FObj>(handle);
        if (!object) return;
        HostString text(env, name);
        // An empty text unlists the object and leaves it nameless; the host gets no result either
        // way.
        object->Rename(text.c_str());
    });
}

// The suffix after the double underscore is JNI's encoding of the argument types, needed because
// GetFObj is overloaded: Ljava_lang_String_2 stands for a String argument and J for a long. With
// another suffix the Java declaration would not find its native.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_FObj_GetFObj__Ljava_lang_String_2(JNIEnv* env, jclass, jstring name) {
    return NativeCall(env, "FObj.GetFObj", jint(0), [env, name]() -> jint {
        HostString text(env, name);
        // No Release follows: the caller's link from Get goes to the host with the handle, and
        // keeps the object alive until it is given back.
        return HandleOf(FObj::Get(text.c_str()));
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_FObj_GetFObj__Ljava_lang_String_2Ljava_lang_String_2(
    JNIEnv* env, jclass, jstring parent, jstring sub) {
    return NativeCall(env, "FObj.GetFObj", jint(0), [env, parent, sub]() -> jint {
        HostString parentText(env, parent);
        HostString subText(env, sub);
        return HandleOf(FObj::GetRelative(parentText.c_str(), subText.c_str()));
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_FObj_GetFObj__J(JNIEnv* env, jclass, jlong hash) {
    return NativeCall(env, "FObj.GetFObj", jint(0), [hash] { return HandleOf(FObj::GetByHash(hash)); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_FObj_Exist__Ljava_lang_String_2(JNIEnv* env, jclass,
                                                                                      jstring name) {
    return NativeCall(env, "FObj.Exist", jboolean(JNI_FALSE), [env, name]() -> jboolean {
        HostString text(env, name);
        return FObj::Exist(text.c_str()) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_FObj_Exist__J(JNIEnv* env, jclass, jlong hash) {
    return NativeCall(env, "FObj.Exist", jboolean(JNI_FALSE),
                      [hash]() -> jboolean { return FObj::ExistHash(hash) ? JNI_TRUE : JNI_FALSE; });
}

// The host walks the table by passing 0 first and then each handle it got, until 0 comes back. The
// order is that of the buckets, so objects listed or removed between two calls can change what is
// still to come.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_FObj_NextFObj(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "FObj.NextFObj", jint(0), [handle]() -> jint {
        FObj* object = nullptr;
        if (handle != 0) {
            object = HandleAs<FObj>(handle);
            // Passing null on would restart the walk at the highest bucket, so a stale handle ends
            // it instead.
            if (!object) return 0;
        }
        // Next adds no link, so this handle carries none, unlike those from GetFObj, and the host
        // has no link to give back for it.
        return HandleOf(FObjHashTable::Next(object));
    });
}

}  // extern "C"

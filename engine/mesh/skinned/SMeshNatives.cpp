// Natives of the host class com/qorvex/ux7/engine/SMesh: skinned objects
// made from a skeleton and a skin file, their animations and slots,
// placement, frame's work, hooks and collision queries.
//
// Every native but Load works on the skinned object of its handle; a
// handle that is no skinned object raises "internal pointer to object
// SkinedObj is corrupted" and gives the native's neutral value (0, null or
// nothing; -1 for DetectCollisionLine, DetectCollisionPoint and
// HookFaceFind). Errors of the work become host exceptions with their text
// ("unknown exception in SkinedObj" otherwise) and the same value. Indices
// into the animation and slot lists are checked ("ArrayGrow: ..."); host
// arrays are checked before use.
#include "foundation/host/NativeCall.h"
#include "foundation/sys/EngineTime.h"
#include "foundation/text/Str.h"
#include "mesh/objects/HostMeshArrays.h"
#include "mesh/skinned/SkinedObj.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

const char kLabel[] = "SkinedObj";

SkinedObj* ObjectOf(jint handle) { return HandleOrComplain<SkinedObj>(handle, "SkinedObj"); }

// Runs 'work' on the object of the handle inside NativeCall, so that both a bad handle and a
// raised error end in 'failure'. Result is deduced from 'failure' as well as from nothing else,
// which is why callers spell out jint(0) or jstring(nullptr): a bare nullptr would make Result a
// null pointer type.
template <class Result, class Work>
Result OnObject(JNIEnv* env, jint handle, Result failure, Work&& work) {
    return NativeCall(env, kLabel, failure, [&]() -> Result {
        SkinedObj* object = ObjectOf(handle);
        if (!object) return failure;
        return work(*object);
    });
}

// The form for natives that return nothing; leaving out the failure value selects it.
template <class Work>
void OnObject(JNIEnv* env, jint handle, Work&& work) {
    NativeCall(env, kLabel, [&] {
        if (SkinedObj* object = ObjectOf(handle)) work(*object);
    });
}

// The eight int fields of the host's com/qorvex/core/AnimationSlot, looked
// up once by each native that uses them.
struct SlotFields {
    jclass cls = nullptr;  // a global reference, kept for the library's life
    jfieldID id = nullptr, tmSt = nullptr, tmIn = nullptr, tmOu = nullptr, tmEn = nullptr, block = nullptr,
             subblock = nullptr, perc = nullptr;

    // False (a host exception pending) when the class or a field is
    // missing or 'slot' is no AnimationSlot.
    bool Ready(JNIEnv* env, jobject slot, const char* native) {
        if (!cls) {
            jclass local = env->FindClass("com/qorvex/core/AnimationSlot");
            if (!local) return false;
            jfieldID* ids[] = {&id, &tmSt, &tmIn, &tmOu, &tmEn, &block, &subblock, &perc};
            const char* names[] = {"id", "tmSt", "tmIn", "tmOu", "tmEn", "block", "subblock", "perc"};
            for (int k = 0; k < 8; ++k) {
                *ids[k] = env->GetFieldID(local, names[k], "I");
                if (!*ids[k]) return false;
            }
            // Set after all eight ids are found, because a non-null cls is what marks the lookup
            // as done; a lookup that fails halfway is repeated in full by the next call. The
            // global reference also keeps the class loaded, without which the field ids would
            // become invalid.
            cls = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
        // The null test is needed on its own: JNI's IsInstanceOf answers true for a null object,
        // whatever the class.
        if (!slot || !env->IsInstanceOf(slot, cls)) {
            ThrowJavaRuntimeException("SMesh.%s: no AnimationSlot", native);
            return false;
        }
        return true;
    }
};

// A new host matrix array of the identity.
void WriteIdentity(JNIEnv* env, jdoubleArray array, const char* what) {
    Matrix4f identity;
    identity.SetIdentity();
    WriteRows(env, array, identity, what);
}

// The location frame and the points of a collision query.
struct SkinQueryFrame : QueryFrame {
    SkinQueryFrame() {
        placementText = "SMesh location";
        pointText = "SMesh point";
    }
};

}  // namespace

extern "C" {

// ---- Creation ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_Load(JNIEnv* env, jobject self, jstring skeleton,
                                                           jstring skin) {
    // There is no handle yet, so this goes through NativeCall directly instead of OnObject. A
    // result of 0 means that no object was made.
    return NativeCall(env, "create SkinedObj", jint(0), [&]() -> jint {
        HostString skeletonName(env, skeleton);
        HostString skinName(env, skin);
        SkinedObj* object = new (std::nothrow) SkinedObj;
        if (!object) {
            ThrowJavaRuntimeException("can't create SkinedObj");
            return 0;
        }
        try {
            object->Load(skeletonName.c_str(), skinName.c_str());
        } catch (...) {
            // The host has no handle with which to free a half-loaded object, so its link is
            // dropped here; the rethrow lets NativeCall turn the error into a host exception.
            object->Release();
            throw;
        }
        // Reached only after a complete load, so the host object is never tied to an object whose
        // skin failed to load.
        object->SetJavaObject(self);
        return object->Handle();
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_LoadAnimation(JNIEnv* env, jclass, jint handle,
                                                                    jstring name) {
    // The result is the animation's index, the id that AddAnimation, GetAnimationLength and the
    // slots' id field take. The first animation's index is 0 as well, so after a failure the
    // pending host exception, not the value, tells the two apart.
    return OnObject(env, handle, jint(0), [&](SkinedObj& object) -> jint {
        HostString text(env, name);
        return object.LoadAnimation(text.c_str());
    });
}

// ---- Frame's work ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_PreRender(JNIEnv* env, jclass, jint handle) {
    return OnObject(env, handle, jint(0), [](SkinedObj& object) -> jint { return object.PreRender(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_PreRenderXYZ(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                    jdouble y, jdouble z) {
    return OnObject(env, handle, jint(0), [&](SkinedObj& object) -> jint {
        // The position is moved before the pre-render so that the result is worked out at the new
        // place; the angles stay as they were last set.
        object.placement.SetPosition(x, y, z);
        return object.PreRender();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_Render(JNIEnv* env, jclass, jint handle) {
    OnObject(env, handle, [](SkinedObj& object) { object.Render(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_RenderShadowVolume(JNIEnv* env, jclass, jint handle) {
    OnObject(env, handle, [](SkinedObj& object) { object.RenderShadowVolume(); });
}

// Skinned objects cast neither projective nor high-quality volume shadows.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_RenderShadowProjective(JNIEnv* env, jclass, jint handle) {
    // The empty work still passes through OnObject, so a bad handle is reported here as in the
    // other natives.
    OnObject(env, handle, [](SkinedObj&) {});
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_RenderShadowVolumeHQ(JNIEnv* env, jclass, jint handle) {
    // The class argument is unused by the function called, so null can stand in for it.
    Java_com_qorvex_ux7_engine_SMesh_RenderShadowProjective(env, nullptr, handle);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_SetPosXYZYPR(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                   jdouble y, jdouble z, jfloat yaw, jfloat pitch,
                                                                   jfloat roll) {
    OnObject(env, handle, [&](SkinedObj& object) { object.SetPlacement(x, y, z, yaw, pitch, roll); });
}

// ---- Collision ----

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_SMesh_DetectCollisionLine(JNIEnv* env, jclass, jint handle,
                                                                             jdoubleArray location,
                                                                             jdoubleArray start, jdoubleArray end) {
    return OnObject(env, handle, jfloat(-1.0f), [&](SkinedObj& object) -> jfloat {
        SkinQueryFrame frame;
        Vec3f a, b;
        // The tests stop at the first argument that cannot be read, so no later array is touched
        // after a failure.
        if (!frame.Read(env, location, false) || !frame.Point(env, start, a) || !frame.Point(env, end, b))
            return -1.0f;
        return object.CollisionLine(frame.m, a, b);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_DetectCollisionPoint(JNIEnv* env, jclass, jint handle,
                                                                           jdoubleArray location,
                                                                           jdoubleArray point) {
    return OnObject(env, handle, jint(-1), [&](SkinedObj& object) -> jint {
        SkinQueryFrame frame;
        Vec3f p;
        if (!frame.Read(env, location, false) || !frame.Point(env, point, p)) return -1;
        const int hit = object.CollisionPoint(frame.m, p);
        // A negative result from the object, such as the -1 for an object without slots, becomes 0
        // for the host. That leaves -1 to mean a bad handle, unreadable arguments or a raised
        // error; 0 and positive hits pass through unchanged.
        return hit < 0 ? 0 : hit;
    });
}

// ---- Hooks ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_HookNum(JNIEnv* env, jclass, jint handle) {
    return OnObject(env, handle, jint(0), [](SkinedObj& object) -> jint { return object.skin->HookCount(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_HookFind(JNIEnv* env, jclass, jint handle, jstring name) {
    // A bad handle or a raised error gives 0, while a null or unknown name gives -1. Since 0 is
    // also the index of the first hook, the pending exception is what marks a failure.
    return OnObject(env, handle, jint(0), [&](SkinedObj& object) -> jint {
        HostString text(env, name);
        if (!text.c_str()) return -1;
        // The comparison ignores case and the search runs upwards, so of several names that differ
        // only in case the lowest index wins.
        for (int h = 0; h < object.skin->HookCount(); ++h) {
            if (Str_EqualNoCase(object.skin->hooks[h].name, text.c_str())) return h;
        }
        return -1;
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_SMesh_HookName(JNIEnv* env, jclass, jint handle, jint index) {
    return OnObject(env, handle, jstring(nullptr), [&](SkinedObj& object) -> jstring {
        // An index outside the hooks gives null without an exception, unlike the animation and
        // slot lists, whose accessors raise.
        if (index < 0 || index >= object.skin->HookCount()) return nullptr;
        return NewStringWidened(env, object.skin->hooks[index].name);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_HookMatrix(JNIEnv* env, jclass, jint handle, jint index,
                                                                 jdoubleArray matrix) {
    OnObject(env, handle, [&](SkinedObj& object) {
        // Checked before the pose is worked out, so an unsuitable array ends the call without any
        // mixing.
        if (!CheckHostArray(env, matrix, 16, "SMesh.HookMatrix")) return;
        Matrix4f m;
        object.HookMatrix(index, m);
        WriteRows(env, matrix, m, "SMesh.HookMatrix");
    });
}

// Skinned meshes have no hook faces: the arrays stay as they are.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_HookFaceFind(JNIEnv* env, jclass, jint handle, jdoubleArray,
                                                                   jdoubleArray) {
    return OnObject(env, handle, jint(-1), [](SkinedObj& object) -> jint {
        // The mix's result is not used, but its errors are: a pose that cannot be computed still
        // raises a host exception here, although the answer is -1 either way.
        object.MixNow();
        return -1;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_HookFaceMatrix(JNIEnv* env, jclass, jint handle, jint,
                                                                     jdoubleArray matrix) {
    OnObject(env, handle, [&](SkinedObj& object) {
        if (!CheckHostArray(env, matrix, 16, "SMesh.HookFaceMatrix")) return;
        // Mixing comes before the write, so if it raises, the host's array keeps its old contents.
        object.MixNow();
        WriteIdentity(env, matrix, "SMesh.HookFaceMatrix");
    });
}

// ---- Animations and slots ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_AddAnimation(JNIEnv* env, jclass, jint handle,
                                                                   jint animation, jint mode, jint percent) {
    // Returns the new slot's index in the list. That index is a position, not a lasting id: it
    // shifts when a slot is inserted ahead of it or an earlier one is deleted.
    return OnObject(env, handle, jint(0), [&](SkinedObj& object) -> jint {
        return object.AddAnimation(animation, mode, percent);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_AddAnimationSlot(JNIEnv* env, jclass, jint handle,
                                                                       jobject host) {
    OnObject(env, handle, [&](SkinedObj& object) {
        // Static, so the class and field lookup survives from call to call; GetAnimationSlot keeps
        // a separate copy of its own.
        static SlotFields fields;
        if (!fields.Ready(env, host, "AddAnimationSlot")) return;
        SkinAnimSlot slot;
        slot.id = env->GetIntField(host, fields.id);
        // Raises for an id outside the loaded animations, before the slot list has been changed.
        slot.animation.Assign(object.Animation(slot.id));
        slot.tmSt = env->GetIntField(host, fields.tmSt);
        slot.tmIn = env->GetIntField(host, fields.tmIn);
        slot.tmOu = env->GetIntField(host, fields.tmOu);
        slot.tmEn = env->GetIntField(host, fields.tmEn);
        // The cast keeps the low 8 bits: 256 becomes 0 and -1 becomes 255. The order of slots
        // relies on this range, since it combines the two as block * 256 + subblock.
        slot.block = static_cast<uint8_t>(env->GetIntField(host, fields.block));
        slot.subblock = static_cast<uint8_t>(env->GetIntField(host, fields.subblock));
        // The host gives whole percent and the slot keeps a fraction: 50 becomes 0.5.
        slot.weight = static_cast<float>(env->GetIntField(host, fields.perc) * 0.01);
        object.AddAnimationSlot(slot);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_DelAnimationSlot(JNIEnv* env, jclass, jint handle,
                                                                       jint index) {
    OnObject(env, handle, [&](SkinedObj& object) { object.DelAnimationSlot(index); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_GetNAnimationSlots(JNIEnv* env, jclass, jint handle) {
    return OnObject(env, handle, jint(0), [](SkinedObj& object) -> jint { return object.SlotCount(); });
}

// Copies a slot out into the host's object. The weight is cut to whole percent, so reading a slot
// and adding it again need not be exact: one added with 29 percent reads back as 28.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_SMesh_GetAnimationSlot(JNIEnv* env, jclass, jint handle,
                                                                       jint index, jobject host) {
    OnObject(env, handle, [&](SkinedObj& object) {
        // The index is checked before the host object, so a bad index raises first. The reference
        // points into the slot list and holds because nothing edits the list while the fields are
        // copied.
        const SkinAnimSlot& slot = object.Slot(index);
        static SlotFields fields;
        if (!fields.Ready(env, host, "GetAnimationSlot")) return;
        env->SetIntField(host, fields.id, slot.id);
        env->SetIntField(host, fields.tmSt, slot.tmSt);
        env->SetIntField(host, fields.tmIn, slot.tmIn);
        env->SetIntField(host, fields.tmOu, slot.tmOu);
        env->SetIntField(host, fields.tmEn, slot.tmEn);
        env->SetIntField(host, fields.block, slot.block);
        env->SetIntField(host, fields.subblock, slot.subblock);
        // In double: 0.29f x 100 gives 28, as the host expects.
        env->SetIntField(host, fields.perc, static_cast<jint>(static_cast<double>(slot.weight) * 100.0));
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_SMesh_GetAnimationLength(JNIEnv* env, jclass, jint handle,
                                                                         jint animation) {
    return OnObject(env, handle, jint(0), [&](SkinedObj& object) -> jint {
        // In the same unit as the slot times, since AddAnimation adds this length to the current
        // time to get a slot's end.
        return object.Animation(animation)->LastTime();
    });
}

// n anchor frames (position x, y, z, then the rotation x, y, z, w) and the
// frames per second.
JNIEXPORT jfloatArray JNICALL Java_com_qorvex_ux7_engine_SMesh_GetAnchorPosQuatFPS(JNIEnv* env, jclass, jint handle,
                                                                                 jint animation) {
    return OnObject(env, handle, jfloatArray(nullptr), [&](SkinedObj& object) -> jfloatArray {
        const SkelAnimation& a = *object.Animation(animation);
        const int n = a.anchorFrames.count;
        // Seven values per frame and one for the rate: 2 frames make 15 values, with the rate at
        // index 14. An animation without anchor frames yields an array holding just the rate.
        std::vector<jfloat> values(static_cast<size_t>(7 * n + 1));
        for (int i = 0; i < n; ++i) {
            const BoneKey& k = a.anchorFrames[i];
            const jfloat frame[7] = {k.position.x, k.position.y, k.position.z, k.rotation.x,
                                     k.rotation.y, k.rotation.z, k.rotation.w};
            std::copy(frame, frame + 7, values.begin() + 7 * i);
        }
        values[static_cast<size_t>(7 * n)] = a.fps;
        jfloatArray out = env->NewFloatArray(static_cast<jsize>(values.size()));
        // A failed allocation leaves a host exception pending, and the region copy must not be
        // called with one pending or with a null array.
        if (!out) return nullptr;
        env->SetFloatArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
        return out;
    });
}

}  // extern "C"

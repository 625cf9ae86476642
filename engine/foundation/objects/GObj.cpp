/*
 * Ties link-counted engine objects to their Java peers. Construction registers a handle, and a
 * peer is built around that handle on demand and held weakly. With linkLock at 1, AddRef and
 * Release also add and drop pins on a live peer, and the first pin turns into a global reference
 * that keeps the peer from being collected. The last Release destroys the object, which gives up
 * its handle and then its references.
 */
#include "foundation/objects/GObj.h"

#include "foundation/host/NativeCall.h"
#include "platform/Qmx.h"

CppClassRec::CppClassRec(const char* className) : name(className), hash(Finger_StrLong(className)) {}

// ---- JObj ----

JObj::JObj() : handle(RegisterHandle(this)) {}

JObj::JObj(const JObj&) : JObj() {}

JObj::~JObj() noexcept(false) {
    // The handle goes first, so that the host can no longer look up an object being torn down.
    // SafeDelete has already done this on its path; the zeroed handle makes the second call do
    // nothing.
    ForgetHandle();
    DropPeerReferences();
}

void JObj::ForgetHandle() {
    if (handle) UnregisterHandle(handle);
    handle = 0;
}

JavaClassRec* JObj::GetJavaClassRec() { return nullptr; }

bool JObj::IsGObj(const char* complaint) {
    if (dynamic_cast<GObj*>(this)) return true;
    ThrowJavaRuntimeException("%s", complaint);
    return false;
}

void JObj::DropPeerReferences() {
    JNIEnv* env = CurEnv;
    if (strongPeer) {
        if (env) env->DeleteGlobalRef(strongPeer);
        strongPeer = nullptr;
    }
    pinCount = 0;
    if (weakPeer) {
        if (env) env->DeleteWeakGlobalRef(weakPeer);
        weakPeer = nullptr;
    }
}

bool JObj::PeerAlive() {
    JNIEnv* env = CurEnv;
    // A weak reference to a collected object compares equal to null in JNI.
    if (weakPeer && env && env->IsSameObject(weakPeer, nullptr)) {
        env->DeleteWeakGlobalRef(weakPeer);
        weakPeer = nullptr;
    }
    return weakPeer != nullptr;
}

int JObj::HoldJava() {
    if (!IsGObj("Obj: cpp object is corrupted")) return 0;
    if (pinCount == 0) {
        if (!PeerAlive()) return 0;
        strongPeer = CurEnv->NewGlobalRef(weakPeer);
        // The peer can be collected between the test and the new reference; pinCount then stays 0,
        // matching the absent strongPeer.
        if (!strongPeer) return 0;
    }
    return ++pinCount;
}

int JObj::ReleaseJava() {
    if (!IsGObj("Obj: cpp object is corrupted")) return 0;
    if (pinCount > 0 && --pinCount == 0) {
        if (CurEnv) CurEnv->DeleteGlobalRef(strongPeer);
        strongPeer = nullptr;
    }
    return pinCount;
}

void JObj::SetJavaObject(jobject peer) {
    if (!IsGObj("JObj: cpp object is corrupted")) return;
    DropPeerReferences();
    if (peer && CurEnv) weakPeer = CurEnv->NewWeakGlobalRef(peer);
}

jobject JObj::FindJavaObject() {
    if (!IsGObj("Obj: cpp object is corrupted")) return nullptr;
    // This is the global reference itself, not a new one: the caller must not delete it, and it
    // ends with the last pin.
    if (strongPeer) return strongPeer;
    if (PeerAlive()) return CurEnv->NewLocalRef(weakPeer);
    return nullptr;
}

jobject JObj::MakeJavaObject() {
    if (!IsGObj("Obj: cpp object is corrupted")) return nullptr;
    if (jobject found = FindJavaObject()) return found;
    JavaClassRec* rec = GetJavaClassRec();
    JNIEnv* env = CurEnv;
    if (!rec || !rec->classPath || !env) return nullptr;
    if (!rec->peerClass) {
        jclass found = env->FindClass(rec->classPath);
        if (!found) {
            ThrowJavaRuntimeException("JObj: class %s not found\n", rec->classPath);
            return nullptr;
        }
        // FindClass gives a local reference that ends with the native call. The cached class needs
        // a global one, which also keeps the cached constructor ID valid.
        rec->peerClass = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
        if (!rec->peerClass) return nullptr;
    }
    if (!rec->peerConstructor) {
        rec->peerConstructor = env->GetMethodID(rec->peerClass, "<init>", "(I)V");
        if (!rec->peerConstructor) {
            ThrowJavaRuntimeException("JObj: constructor ...(int) in class %s not found\n", rec->classPath);
            return nullptr;
        }
    }
    jobject peer = env->NewObject(rec->peerClass, rec->peerConstructor, handle);
    if (!peer) {
        ThrowJavaRuntimeException("JObj: object of class %s not created\n", rec->classPath);
        return nullptr;
    }
    weakPeer = env->NewWeakGlobalRef(peer);
    return peer;
}

// ---- GObj ----

GObj::~GObj() noexcept(false) = default;

JavaClassRec* GObj::GetJavaClassRec() { return nullptr; }

CppClassRec* GObj::GetCppClassRec() { return nullptr; }

GObj* GObj::Clone() { return nullptr; }

jweak GObj::GetJavaRef() {
    PeerAlive();
    return weakPeer;
}

jobject GObj::PeerWithLink() {
    if (PeerAlive()) return FindJavaObject();
    const int links = linkCount;
    jobject peer = MakeJavaObject();
    if (!peer) return nullptr;
    // One link is added for the new peer. With 2 links and the lock on, linkCount becomes 3 and
    // the loop below sets pinCount to 2, one for each link besides the peer's.
    linkCount = links + 1;
    if (linkLock == 1) {
        for (int i = 0; i < links; ++i) HoldJava();
    }
    return peer;
}

jobject GObj::PeerReleasingLink() {
    jobject peer = PeerWithLink();
    // With linkCount 2 and pinCount 1, the Release below deletes the global reference, so the
    // local one must be made before it.
    if (peer && peer == strongPeer) peer = CurEnv->NewLocalRef(peer);
    Release();
    return peer;
}

GObj* GObj::AddRef() {
    ++linkCount;
    // A sole link counts as the peer's own and pins nothing.
    if (linkLock == 1 && linkCount > 1 && PeerAlive()) HoldJava();
    return this;
}

int GObj::Release() {
    if (linkCount == 0) return 0;
    // Kept in a local, since the object's members are gone once SafeDelete returns.
    const int count = --linkCount;
    if (count == 0) {
        SafeDelete(this);
    } else if (linkLock == 1 && PeerAlive()) {
        // Mirrors the pin taken in AddRef: going from 3 links to 2 takes pinCount from 2 to 1.
        ReleaseJava();
    }
    return count;
}

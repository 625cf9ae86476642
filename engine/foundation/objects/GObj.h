// Engine objects that the host can see.
//
// JObj: an object that may have a host peer. It holds the peer through a weak
// global reference, plus one global reference while the peer is pinned
// (pinCount > 0). Every JObj has a handle in the handle table from
// construction to destruction; the host knows it by that handle only.
//
// GObj: a shared, link-counted JObj. It comes into being with one link (its
// creator's); a live peer holds one link; Release at 0 destroys it at once.
// With the link lock on, every link beyond the peer's own pins the peer, so
// the host cannot collect a peer that the engine still uses elsewhere.
//
// Objects are destroyed only on the engine thread. The host's finalizer
// thread only queues them (QueueDelete); DeleteQueued releases them.
//
// Destructors may raise engine errors: SafeDelete turns them into a warning.
#pragma once

#include "foundation/host/ErrorReport.h"

#include <jni.h>

#include <cstdint>

// The class record every engine class carries: its name and the name's hash.
struct CppClassRec {
    explicit CppClassRec(const char* className);

    const char* name;
    int64_t hash;  // Finger_StrLong(name)
};

// The host peer class of an engine class, bound on first use.
struct JavaClassRec {
    explicit JavaClassRec(const char* path) : classPath(path) {}

    const char* classPath;          // "com/qorvex/ux7/engine/Mat"
    jclass peerClass = nullptr;     // global reference
    jmethodID peerConstructor = nullptr;  // "<init>" "(I)V"
};

class JObj {
public:
    JObj();
    // A copy is a new object: its own handle, no peer.
    JObj(const JObj&);
    JObj& operator=(const JObj&) = delete;
    virtual ~JObj() noexcept(false);

    virtual JavaClassRec* GetJavaClassRec();

    // The handle the host knows this object by (never its address).
    jint Handle() const { return handle; }

    // Peer alive test: a weak reference whose peer the host has collected is
    // deleted here. True when a peer is still referenced.
    bool PeerAlive();

    // One more strong hold on the peer (made on the first); 0 without a live
    // peer. Returns pinCount.
    int HoldJava();
    // One strong hold less (dropped at 0). Returns pinCount.
    int ReleaseJava();
    // Drops both references and binds 'peer' (null binds nothing).
    void SetJavaObject(jobject peer);
    // The pinned peer, else a new local reference to a live peer, else null.
    jobject FindJavaObject();
    // FindJavaObject, or a new peer made through the class's "<init>" "(I)V"
    // with this object's handle. The caller adds the peer's link.
    jobject MakeJavaObject();

    jweak weakPeer = nullptr;
    jobject strongPeer = nullptr;
    int32_t pinCount = 0;

private:
    friend class GObj;
    bool IsGObj(const char* complaint);
    void DropPeerReferences();
    // Leaves the handle table (the first step of destruction).
    void ForgetHandle();

    jint handle = 0;
};

class GObj : public JObj {
public:
    GObj() = default;
    GObj(const GObj& other) : JObj(other) {}
    ~GObj() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;
    virtual CppClassRec* GetCppClassRec();
    // A new object of the same kind with link count 1, or null.
    virtual GObj* Clone();

    // Peer alive test, then the weak reference (null without a live peer).
    jweak GetJavaRef();
    // The live peer, or a new one made through MakeJavaObject: a new peer
    // takes its link and, with the link lock on, pins itself once for every
    // other link. Null when no peer can be made.
    jobject PeerWithLink();
    // PeerWithLink, then one link less (the caller's): the peer is handed out
    // as a local reference when it is the pinned one, which the release may
    // drop. An object left without links is destroyed and gives null.
    jobject PeerReleasingLink();
    // One link more (pins the peer once more when link-locked). Returns this.
    GObj* AddRef();
    // One link less; at 0 the object is destroyed. Returns the new count
    // (0 and nothing done when it was 0 already).
    int Release();

    // Deletes through the virtual destructor; an exception becomes the warning
    // "GObj: delete object - Exception !!!". Null does nothing.
    static void SafeDelete(GObj* object);
    // Finalizer thread: drops the weak reference with 'env' and queues the
    // handle for DeleteQueued (40,960 at most; later ones are not queued).
    static void QueueDelete(JNIEnv* env, jint handle);
    // Engine thread: releases one link of each queued object still alive.
    static void DeleteQueued();

    int32_t linkLock = 0;
    int32_t linkCount = 1;
};

// Capacity of the deletion queue.
constexpr int kGObjDeleteQueueSize = 0xA000;

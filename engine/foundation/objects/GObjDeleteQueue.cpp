// Deferred deletion of objects whose peers the host has finalised.
//
// The host's finalizer thread queues handles (GObj.Finalize); the engine
// thread releases them (GObj.DeleteCppObjects), under the engine core's only
// critical section. The queue holds handles, not addresses: an object that
// the engine destroyed between the two calls is skipped.
//
// SafeDelete takes the handle out of the table under the same lock before it
// destroys, so the finalizer thread never finds an object in destruction.
#include "foundation/objects/GObj.h"

#include "foundation/host/NativeCall.h"
#include "platform/Win32.h"

#include <atomic>

namespace {

struct GObjDeleteQueue {
    GObjDeleteQueue() { InitializeCriticalSection(&lock); }

    CRITICAL_SECTION lock;
    std::atomic<int32_t> count{0};
    jint handles[kGObjDeleteQueueSize];
};

// Lives from load to unload; never destroyed, so objects released by static
// destructors still find it.
GObjDeleteQueue& Queue() {
    static GObjDeleteQueue* queue = new GObjDeleteQueue;
    return *queue;
}

// The lock is made by a static initialiser at load.
[[maybe_unused]] const bool queueReady = (Queue(), true);

class QueueLock {
public:
    QueueLock() { EnterCriticalSection(&Queue().lock); }
    ~QueueLock() { LeaveCriticalSection(&Queue().lock); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
};

}  // namespace

void GObj::SafeDelete(GObj* object) {
    if (!object) return;
    {
        QueueLock guard;
        object->ForgetHandle();
    }
    try {
        delete object;
    } catch (...) {
        ErrWarning("GObj: delete object - Exception !!!");
    }
}

void GObj::QueueDelete(JNIEnv* env, jint handle) {
    GObjDeleteQueue& queue = Queue();
    jweak weak = nullptr;
    {
        QueueLock guard;
        GObj* object = HandleAs<GObj>(handle);
        if (!object) return;
        weak = object->weakPeer;
        object->weakPeer = nullptr;
        const int32_t n = queue.count.load(std::memory_order_relaxed);
        // A full queue drops the object: it keeps the peer's link.
        if (n < kGObjDeleteQueueSize) {
            queue.handles[n] = handle;
            queue.count.store(n + 1, std::memory_order_release);
        }
    }
    if (weak && env) env->DeleteWeakGlobalRef(weak);
}

void GObj::DeleteQueued() {
    GObjDeleteQueue& queue = Queue();
    if (queue.count.load(std::memory_order_acquire) == 0) return;
    QueueLock guard;
    const int32_t n = queue.count.load(std::memory_order_relaxed);
    queue.count.store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < n; ++i) {
        try {
            GObj* object = HandleAs<GObj>(queue.handles[i]);
            if (object && object->linkCount != 0) object->Release();
        } catch (...) {
            ErrWarning("GObj: delete objects - Exception !!!");
        }
    }
}

// The object model without a host: link counting, handles, holders and the
// deletion queue.
#include "foundation/host/NativeCall.h"
#include "foundation/objects/GObj.h"
#include "foundation/objects/GObjRef.h"
#include "platform/Qmx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int alive = 0;

class Counted : public GObj {
public:
    Counted() { ++alive; }
    Counted(const Counted& other) : GObj(other) { ++alive; }
    ~Counted() noexcept(false) override { --alive; }
};

class OtherCounted : public Counted {};

class Throwing : public GObj {
public:
    ~Throwing() noexcept(false) override { throw 42; }
};

class PlainJObj : public JObj {};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        CurEnv = nullptr;
        alive = 0;
    }
    void TearDown() override {
        GObj::DeleteQueued();
        EXPECT_EQ(alive, 0) << "objects left behind";
    }
};

}  // namespace

TEST_F(ObjectModel, LinkCountingDestroysAtZero) {
    auto* object = new Counted;
    const jint handle = object->Handle();
    EXPECT_EQ(object->linkCount, 1);
    EXPECT_EQ(object->linkLock, 0);
    EXPECT_EQ(object->AddRef(), object);
    EXPECT_EQ(object->linkCount, 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(FindHandle(handle), object);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(FindHandle(handle), nullptr);
}

TEST_F(ObjectModel, ReleaseAtZeroDoesNothing) {
    auto* object = new Counted;
    object->linkCount = 0;
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(alive, 1);
    GObj::SafeDelete(object);
    EXPECT_EQ(alive, 0);
}

TEST_F(ObjectModel, HandlesFindOnlyLiveObjectsOfTheAskedClass) {
    auto* counted = new Counted;
    auto* other = new OtherCounted;
    PlainJObj plain;
    const jint h = counted->Handle();
    EXPECT_NE(h, 0);
    EXPECT_NE(h, other->Handle());

    EXPECT_EQ(HandleAs<GObj>(h), counted);
    EXPECT_EQ(HandleAs<Counted>(other->Handle()), other);
    EXPECT_EQ(HandleAs<OtherCounted>(h), nullptr);  // wrong class
    EXPECT_EQ(HandleAs<GObj>(plain.Handle()), nullptr);
    EXPECT_EQ(HandleAs<JObj>(plain.Handle()), &plain);

    const jint forged[] = {0, -1, h + 1000, h ^ (1 << 20), 0x7fffffff, static_cast<jint>(0x80000001u)};
    for (jint f : forged) EXPECT_EQ(FindHandle(f), nullptr) << f;

    // A copy is a new object with a handle of its own and no peer.
    auto* copy = new Counted(*counted);
    EXPECT_NE(copy->Handle(), h);
    EXPECT_EQ(copy->linkCount, 1);
    copy->Release();

    counted->Release();
    other->Release();
    EXPECT_EQ(HandleAs<GObj>(h), nullptr);  // stale
}

TEST_F(ObjectModel, DestructorExceptionBecomesAWarning) {
    auto* object = new Throwing;
    const jint handle = object->Handle();
    testing::internal::CaptureStderr();
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: GObj: delete object - Exception !!!\n");
    EXPECT_EQ(FindHandle(handle), nullptr);
}

TEST_F(ObjectModel, HolderKeepsOneLink) {
    auto* a = new Counted;
    auto* b = new Counted;
    {
        GObjRef<Counted> first(a);
        GObjRef<Counted> second(b);
        EXPECT_EQ(a->linkCount, 2);
        a->Release();  // the holders keep the objects now
        b->Release();

        first.Assign(first);  // self-assignment keeps the only link
        EXPECT_EQ(a->linkCount, 1);
        GObjRef<Counted>& same = first;
        first = same;  // the operator's self-assignment too
        EXPECT_EQ(alive, 2);

        GObjRef<Counted> third(second);
        EXPECT_EQ(b->linkCount, 2);
        first.Assign(second);  // a loses its last link
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(first.Get(), b);
        EXPECT_EQ(b->linkCount, 3);

        third.Reset();
        EXPECT_FALSE(third);
        EXPECT_EQ(b->linkCount, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(ObjectModel, QueuedObjectsLoseOneLink) {
    auto* once = new Counted;   // only the queue's link
    auto* twice = new Counted;  // one more holder
    twice->AddRef();
    GObj::QueueDelete(nullptr, once->Handle());
    GObj::QueueDelete(nullptr, twice->Handle());
    EXPECT_EQ(alive, 2);  // nothing happens before the engine thread's call
    GObj::DeleteQueued();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(twice->linkCount, 1);
    GObj::DeleteQueued();  // the queue is empty again
    EXPECT_EQ(twice->linkCount, 1);
    twice->Release();
}

TEST_F(ObjectModel, ObjectDestroyedWhileQueuedIsSkipped) {
    auto* gone = new Counted;
    const jint handle = gone->Handle();
    GObj::QueueDelete(nullptr, handle);
    GObj::QueueDelete(nullptr, handle);  // queued twice by a confused host
    gone->Release();                     // destroyed on the engine thread first

    std::vector<Counted*> fresh;
    for (int i = 0; i < 10; ++i) fresh.push_back(new Counted);
    GObj::DeleteQueued();
    for (Counted* object : fresh) {
        EXPECT_EQ(object->linkCount, 1);
        object->Release();
    }
}

// The host's finalizer thread queues handles while the engine thread makes
// objects, drops its own second links to some of them and drains the queue.
// Every object is destroyed once, by whichever link goes last. (Run under ThreadSanitizer in CI.)
TEST_F(ObjectModel, FinalizerThreadQueuesWhileTheEngineWorks) {
    constexpr int kObjects = 3000;
    std::mutex handOver;
    std::vector<jint> finalizable;
    std::atomic<bool> allMade{false};
    std::thread finalizer([&] {
        for (;;) {
            std::vector<jint> batch;
            bool last;
            {
                std::lock_guard<std::mutex> guard(handOver);
                batch.swap(finalizable);
                last = allMade;
            }
            for (jint handle : batch) GObj::QueueDelete(nullptr, handle);
            if (last && batch.empty()) return;
            std::this_thread::yield();
        }
    });
    std::vector<Counted*> held;  // a second link the engine drops later
    for (int i = 0; i < kObjects; ++i) {
        auto* object = new Counted;
        if (i % 3 == 0) held.push_back(static_cast<Counted*>(object->AddRef()));
        {
            std::lock_guard<std::mutex> guard(handOver);
            finalizable.push_back(object->Handle());
        }
        if (i % 5 == 0) GObj::DeleteQueued();
        if (i % 7 == 0 && !held.empty()) {
            held.back()->Release();
            held.pop_back();
        }
    }
    allMade = true;
    for (Counted* object : held) object->Release();
    finalizer.join();
    GObj::DeleteQueued();
    EXPECT_EQ(alive, 0);
}

TEST_F(ObjectModel, DefaultsOfTheBaseClass) {
    auto* object = new Counted;
    EXPECT_EQ(object->GetJavaClassRec(), nullptr);
    EXPECT_EQ(object->GetCppClassRec(), nullptr);
    EXPECT_EQ(object->Clone(), nullptr);
    EXPECT_EQ(object->GetJavaRef(), nullptr);
    object->Release();
}

TEST_F(ObjectModel, ClassRecordHashesItsName) {
    CppClassRec rec("TMaterial");
    EXPECT_STREQ(rec.name, "TMaterial");
    EXPECT_EQ(rec.hash, Finger_StrLong("TMaterial"));
    EXPECT_NE(rec.hash, CppClassRec("TTexture2D").hash);
}

// The natives of GObj called through a real JVM, with engine objects of the
// test's own classes.
#include "foundation/host/NativeCall.h"
#include "foundation/objects/GObj.h"

#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each record names a Java peer class for one way that making a peer can go: it works, the class
// is not there, it has no constructor taking an int, or its object cannot be created.
JavaClassRec testPeerRec("com/qorvex/test/TestPeer");
JavaClassRec finalizingPeerRec("com/qorvex/test/FinalizingPeer");
JavaClassRec missingPeerRec("com/qorvex/test/Missing");
JavaClassRec noHandlePeerRec("com/qorvex/test/NoHandlePeer");
JavaClassRec refusingPeerRec("com/qorvex/test/RefusingPeer");
CppClassRec testObjRec("TestObj");
// Four bytes, the last above 127, for the case that checks how a class name becomes a Java string.
CppClassRec accentedRec("Caf\xE9");

// Raised by both constructors of TestObj and lowered by its destructor, so a case can tell
// destruction from a merely stale handle.
int alive = 0;

// A GObj whose answers to the engine are plain fields: a case sets the peer class, the class name
// or the ability to be cloned, and the natives meet these through the virtual methods.
class TestObj : public GObj {
public:
    TestObj() { ++alive; }
    // Takes over the two peer records only; classRec and cloneable begin with their defaults in
    // the copy.
    TestObj(const TestObj& other) : GObj(other), peerRec(other.peerRec), cloneRec(other.cloneRec) { ++alive; }
    ~TestObj() noexcept(false) override { --alive; }

    JavaClassRec* GetJavaClassRec() override { return peerRec; }
    CppClassRec* GetCppClassRec() override { return classRec; }
    GObj* Clone() override {
        if (!cloneable) return nullptr;
        auto* copy = new TestObj(*this);
        // The copy can get another peer class than its original, so a case can make the clone's
        // peer fail while the original stays usable.
        copy->peerRec = cloneRec;
        return copy;
    }

    JavaClassRec* peerRec = &testPeerRec;
    JavaClassRec* cloneRec = &testPeerRec;
    CppClassRec* classRec = &testObjRec;
    bool cloneable = true;
};

class ThrowingObj : public GObj {
public:
    // The destructor is declared as one that may throw, so that the error can reach the code that
    // deletes the object; leaving a noexcept destructor would end the process.
    ~ThrowingObj() noexcept(false) override { ErrGeneral("cannot go"); }
};

// Has a handle like other engine objects but is no GObj, so the natives must turn it down by type.
class PlainJObj : public JObj {};

// Calls GObj's natives by name and signature through the JVM, passing integer handles, while the
// cases also look at the C++ object directly. A direct look is allowed only while the object still
// has a link; after the last one only the handle may be used.
class GObjNatives : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::LoadLibrary(UX7_LIB_UX7_CORE);
        env = testhost::Env();
        CurEnv = env;
        gobj = testhost::Class("com/qorvex/ux7/engine/GObj");
        testhost::TakePrintedLines();
        // Starts each case at zero, so objects left by a failed case are not counted against the
        // next.
        alive = 0;
    }
    void TearDown() override {
        EXPECT_EQ(testhost::TakeException(), "");
        EXPECT_EQ(alive, 0) << "objects left behind";
    }

    jmethodID Static(const char* name, const char* signature) {
        jmethodID id = env->GetStaticMethodID(gobj, name, signature);
        EXPECT_NE(id, nullptr) << name;
        return id;
    }
    // A call's result, after the check for a host exception that the JVM
    // asks for (the exception stays pending for the test to read).
    template <class T>
    T Checked(T result) {
        env->ExceptionCheck();
        return result;
    }
    // The form for natives without a result: the check comes after the call and leaves the
    // exception pending.
    void Checked() { env->ExceptionCheck(); }

    jint Version() { return Checked(env->CallStaticIntMethod(gobj, Static("version", "()I"))); }
    jint LinkCount(jint h) { return Checked(env->CallStaticIntMethod(gobj, Static("LinkCount", "(I)I"), h)); }
    void Unlink(jint h) {
        env->CallStaticVoidMethod(gobj, Static("Unlink", "(I)V"), h);
        Checked();
    }
    bool LinkLock(jint h) { return Checked(env->CallStaticBooleanMethod(gobj, Static("LinkLock", "(I)Z"), h)); }
    void SetLinkLock(jint h, bool on) {
        env->CallStaticVoidMethod(gobj, Static("SetLinkLock", "(IZ)V"), h, on ? JNI_TRUE : JNI_FALSE);
        Checked();
    }
    jobject GetJavaObject(jint h) {
        return Checked(env->CallStaticObjectMethod(gobj, Static("getJavaObject", "(I)Ljava/lang/Object;"), h));
    }
    jobject Clone(jint h) {
        return Checked(env->CallStaticObjectMethod(gobj, Static("Clone", "(I)Ljava/lang/Object;"), h));
    }
    jstring ClassName(jint h) {
        return static_cast<jstring>(
            Checked(env->CallStaticObjectMethod(gobj, Static("getCppClassName", "(I)Ljava/lang/String;"), h)));
    }
    void Finalize(jint h) {
        env->CallStaticVoidMethod(gobj, Static("Finalize", "(I)V"), h);
        Checked();
    }
    void DeleteCppObjects() {
        env->CallStaticVoidMethod(gobj, Static("DeleteCppObjects", "()V"));
        Checked();
    }

    // GObj.Finalize for each handle on a second Java thread, as the host's
    // finalizer thread calls it.
    void FinalizeOnOtherThread(const std::vector<jint>& handles) {
        jclass other = testhost::Class("com/qorvex/test/OtherThread");
        jmethodID call =
            env->GetStaticMethodID(other, "callStaticInt", "(Ljava/lang/Class;Ljava/lang/String;[I)V");
        jintArray array = env->NewIntArray(static_cast<jsize>(handles.size()));
        env->SetIntArrayRegion(array, 0, static_cast<jsize>(handles.size()), handles.data());
        jstring name = env->NewStringUTF("Finalize");
        env->CallStaticVoidMethod(other, call, gobj, name, array);
        // The cases read link counts straight after this helper, so the Java method must be
        // finished with all handles when it returns.
        ASSERT_EQ(testhost::TakeException(), "");
        // No local frame surrounds a case in this fixture, so these references would otherwise
        // pile up on the test thread.
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(array);
        env->DeleteLocalRef(other);
    }

    // The handle field of a TestPeer.
    jint PeerHandle(jobject peer) {
        jclass cls = env->GetObjectClass(peer);
        jint h = env->GetIntField(peer, env->GetFieldID(cls, "handle", "I"));
        env->DeleteLocalRef(cls);
        return h;
    }

    // Collects until the weak reference's peer is gone.
    bool CollectPeer(jweak weak) {
        jclass system = env->FindClass("java/lang/System");
        jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
        // System.gc is only a request, hence the repeated tries. A weak reference compares equal
        // to null once its object is collected; a false result means that the peer survived all
        // 50.
        for (int i = 0; i < 50 && !env->IsSameObject(weak, nullptr); ++i) {
            env->CallStaticVoidMethod(system, gc);
            Checked();
        }
        env->DeleteLocalRef(system);
        return env->IsSameObject(weak, nullptr);
    }

    JNIEnv* env = nullptr;
    jclass gobj = nullptr;
};

}  // namespace

TEST_F(GObjNatives, VersionIs131072AndKeepsTheStoredEnv) {
    // The stored env is cleared to see which native sets it: version leaves it null, while
    // LinkCount stores it even for handle 0.
    CurEnv = nullptr;
    EXPECT_EQ(Version(), 131072);
    EXPECT_EQ(CurEnv, nullptr);
    LinkCount(0);
    EXPECT_EQ(CurEnv, env);
}

TEST_F(GObjNatives, PeerIsMadeThroughItsHandleConstructor) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    jobject peer = GetJavaObject(h);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(env->IsInstanceOf(peer, testhost::Class("com/qorvex/test/TestPeer")));
    EXPECT_EQ(PeerHandle(peer), h);
    EXPECT_EQ(LinkCount(h), 2);  // the creator's and the peer's
    EXPECT_EQ(object->pinCount, 0);

    jobject again = GetJavaObject(h);  // the same peer, no new link
    EXPECT_TRUE(env->IsSameObject(peer, again));
    EXPECT_EQ(LinkCount(h), 2);

    // The two calls release the creator's link and the peer's. The local reference to the peer
    // does not keep the C++ object alive.
    Unlink(h);
    Unlink(h);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(LinkCount(h), 0);
}

TEST_F(GObjNatives, LinkLockPinsEveryLinkBeyondThePeers) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    // With the creator's link this makes three. The peer adds a fourth, and the pins are the links
    // other than the peer's, 4 - 1 = 3.
    object->AddRef();
    object->AddRef();
    SetLinkLock(h, true);
    EXPECT_TRUE(LinkLock(h));
    EXPECT_EQ(object->pinCount, 0);  // no peer yet

    jobject peer = GetJavaObject(h);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(LinkCount(h), 4);
    EXPECT_EQ(object->pinCount, 3);
    EXPECT_NE(object->strongPeer, nullptr);

    // Links and pins move together: 3 and 2 after this call, 4 and 3 after the AddRef.
    Unlink(h);
    EXPECT_EQ(object->pinCount, 2);
    object->AddRef();
    EXPECT_EQ(object->pinCount, 3);

    // Clearing the lock drops all pins and the strong reference at once, whatever the link count.
    // Setting it again works the pins out anew from the 4 links.
    SetLinkLock(h, false);
    EXPECT_FALSE(LinkLock(h));
    EXPECT_EQ(object->pinCount, 0);
    EXPECT_EQ(object->strongPeer, nullptr);
    SetLinkLock(h, true);
    EXPECT_EQ(object->pinCount, 3);
    SetLinkLock(h, true);  // unchanged flag: nothing
    EXPECT_EQ(object->pinCount, 3);

    while (LinkCount(h) > 0) Unlink(h);
    EXPECT_EQ(alive, 0);
}

TEST_F(GObjNatives, LinkLockWithOneLinkMakesNoHold) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    ASSERT_NE(GetJavaObject(h), nullptr);
    object->Release();  // only the peer's link is left
    // One link minus the peer's own leaves nothing to pin, so the lock takes no strong reference
    // and the peer may still be collected.
    SetLinkLock(h, true);
    EXPECT_EQ(object->pinCount, 0);
    SetLinkLock(h, false);
    EXPECT_EQ(object->pinCount, 0);
    EXPECT_EQ(object->strongPeer, nullptr);
    Unlink(h);
}

TEST_F(GObjNatives, PinnedPeerOutlivesTheHostsReferences) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    object->AddRef();
    SetLinkLock(h, true);
    jobject peer = GetJavaObject(h);
    ASSERT_EQ(object->pinCount, 2);
    jweak watch = env->NewWeakGlobalRef(peer);
    // The local reference would keep the peer alive by itself; without it only the engine's strong
    // reference can.
    env->DeleteLocalRef(peer);
    EXPECT_FALSE(CollectPeer(watch));  // held by the engine

    // Clearing the lock leaves the engine with a weak reference, so the collector may now take the
    // peer.
    SetLinkLock(h, false);
    EXPECT_TRUE(CollectPeer(watch));
    // The dead peer's reference is dropped when looked at; a new peer is made
    // with a link of its own.
    EXPECT_EQ(object->GetJavaRef(), nullptr);
    jobject fresh = GetJavaObject(h);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(PeerHandle(fresh), h);
    // The dead peer's link was never released: two from this case, one from the old peer and one
    // from the new make four.
    EXPECT_EQ(LinkCount(h), 4);
    env->DeleteWeakGlobalRef(watch);
    while (LinkCount(h) > 0) Unlink(h);
}

TEST_F(GObjNatives, UnlinkToZeroDestroysEvenWithALivePeer) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    jobject peer = GetJavaObject(h);
    // The count alone decides: the second call destroys the object although the host still holds
    // its peer.
    Unlink(h);
    Unlink(h);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(PeerHandle(peer), h);  // the host's object stays, with a stale handle
    EXPECT_EQ(LinkCount(h), 0);
    Unlink(h);  // nothing left to release
}

TEST_F(GObjNatives, FinalizeOnTheFinalizerThreadThenDeleteCppObjects) {
    auto* onlyPeer = new TestObj;
    auto* shared = new TestObj;
    const jint a = onlyPeer->Handle();
    const jint b = shared->Handle();
    ASSERT_NE(GetJavaObject(a), nullptr);
    ASSERT_NE(GetJavaObject(b), nullptr);
    onlyPeer->Release();  // a: the peer's link only; b: the creator's too

    // Finalize drops the weak reference and queues the handle, but releases no link on that
    // thread.
    FinalizeOnOtherThread({a, b});
    EXPECT_EQ(CurEnv, env);  // the finalizer thread does not store its env
    EXPECT_EQ(onlyPeer->weakPeer, nullptr);
    EXPECT_EQ(shared->weakPeer, nullptr);
    EXPECT_EQ(LinkCount(a), 1);  // only queued so far
    EXPECT_EQ(alive, 2);

    // Releases one link for each queued handle: a goes from 1 to 0 and is destroyed, b goes from 2
    // to 1.
    DeleteCppObjects();
    EXPECT_EQ(LinkCount(a), 0);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(LinkCount(b), 1);
    // The queue was emptied by the first call, so b does not lose its last link here.
    DeleteCppObjects();
    EXPECT_EQ(LinkCount(b), 1);
    Unlink(b);
}

TEST_F(GObjNatives, ObjectDestroyedBetweenFinalizeAndDeleteIsSkipped) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    FinalizeOnOtherThread({h});
    Unlink(h);  // destroyed on the engine thread first
    EXPECT_EQ(alive, 0);
    // The queue still holds the handle of the destroyed object. The new object made before the
    // queue is worked off must not lose its link through that entry.
    auto* next = new TestObj;
    DeleteCppObjects();
    EXPECT_EQ(next->linkCount, 1);
    next->Release();
}

TEST_F(GObjNatives, FullQueueLeavesTheLastObjectAlive) {
    std::vector<jint> handles;
    // One object more than the queue has places. Index 39 below 41,000 would prove little, so the
    // checks take the first handle, index 40959 as the last that fits, and the one after it.
    for (int i = 0; i < kGObjDeleteQueueSize + 1; ++i) handles.push_back((new TestObj)->Handle());
    ASSERT_EQ(kGObjDeleteQueueSize, 40960);
    FinalizeOnOtherThread(handles);
    DeleteCppObjects();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(LinkCount(handles.front()), 0);
    EXPECT_EQ(LinkCount(handles[40959]), 0);
    EXPECT_EQ(LinkCount(handles.back()), 1);  // its link is never released
    DeleteCppObjects();
    EXPECT_EQ(LinkCount(handles.back()), 1);
    // The handle that found no room was dropped, not kept for later, so the case has to release
    // that object itself.
    Unlink(handles.back());
}

TEST_F(GObjNatives, RealCollectorFinalizesThePeer) {
    jclass finalizing = testhost::Class("com/qorvex/test/FinalizingPeer");
    // The count of finalised peers lives as long as the JVM: this case waits
    // for one more than there were.
    jobject counter = env->GetStaticObjectField(
        finalizing, env->GetStaticFieldID(finalizing, "finalized", "Ljava/util/concurrent/atomic/AtomicInteger;"));
    ASSERT_NE(counter, nullptr);
    const jint before = env->CallIntMethod(counter, env->GetMethodID(env->GetObjectClass(counter), "get", "()I"));
    auto* object = new TestObj;
    object->peerRec = &finalizingPeerRec;
    const jint h = object->Handle();
    jobject peer = GetJavaObject(h);
    ASSERT_NE(peer, nullptr);
    // Leaves the peer's link as the only one, so the finalizer's release will be the last.
    object->Release();
    // As long as this local reference exists the collector cannot finalise the peer.
    env->DeleteLocalRef(peer);

    jmethodID collect = env->GetStaticMethodID(finalizing, "collectUntil", "(II)Z");
    ASSERT_TRUE(Checked(env->CallStaticBooleanMethod(finalizing, collect, before + 1, 50)));
    EXPECT_EQ(alive, 1);  // queued by the finalizer thread, not destroyed there
    DeleteCppObjects();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(LinkCount(h), 0);
}

TEST_F(GObjNatives, BadHandlesGiveNeutralResults) {
    auto* witness = new TestObj;
    // The witness is a live object whose handle is changed slightly below; at the end its link
    // count and lock flag show that no bad handle reached it.
    const jint w = witness->Handle();
    auto* gone = new TestObj;
    const jint stale = gone->Handle();
    gone->Release();
    PlainJObj plain;  // an engine object that is not a GObj

    // Zero, a negative number, a handle whose object is gone, one of the wrong type, two near
    // misses of the live handle, and both ends of the int range.
    const jint handles[] = {0, -1, stale, plain.Handle(), w ^ (1 << 20), w + 7, 0x7fffffff,
                            static_cast<jint>(0x80000000u)};
    for (jint h : handles) {
        SCOPED_TRACE(h);
        EXPECT_EQ(LinkCount(h), 0);
        EXPECT_FALSE(LinkLock(h));
        SetLinkLock(h, true);
        EXPECT_EQ(ClassName(h), nullptr);
        EXPECT_EQ(GetJavaObject(h), nullptr);
        EXPECT_EQ(Clone(h), nullptr);
        Unlink(h);
        Finalize(h);
        EXPECT_EQ(testhost::TakeException(), "");
    }
    // Queuing is tried from the other thread too, because a bad handle must also do no harm when
    // the queue is worked off.
    FinalizeOnOtherThread({0, stale, plain.Handle()});
    DeleteCppObjects();
    EXPECT_EQ(witness->linkCount, 1);
    EXPECT_EQ(witness->linkLock, 0);
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
    Unlink(w);
}

TEST_F(GObjNatives, ClassNameWidensEachByte) {
    auto* object = new TestObj;
    const jint h = object->Handle();
    jstring name = ClassName(h);
    ASSERT_NE(name, nullptr);
    const char* utf = env->GetStringUTFChars(name, nullptr);
    EXPECT_STREQ(utf, "TestObj");
    env->ReleaseStringUTFChars(name, utf);

    object->classRec = &accentedRec;
    name = ClassName(h);
    // One UTF-16 unit for each byte gives length 4. The last is read as a jchar, since the UTF-8
    // form of 0xE9 would take two bytes.
    ASSERT_EQ(env->GetStringLength(name), 4);
    jchar last = 0;
    env->GetStringRegion(name, 3, 1, &last);
    EXPECT_EQ(last, 0xE9);

    // An object without a class record has no name, and the native gives null without an
    // exception.
    object->classRec = nullptr;
    EXPECT_EQ(ClassName(h), nullptr);
    Unlink(h);
}

TEST_F(GObjNatives, CloneCases) {
    auto* original = new TestObj;
    const jint h = original->Handle();

    original->cloneable = false;
    // When Clone returns null there is nothing to make a peer for, and the original is left as it
    // was.
    EXPECT_EQ(Clone(h), nullptr);
    EXPECT_EQ(alive, 1);

    original->cloneable = true;
    jobject peer = Clone(h);
    ASSERT_NE(peer, nullptr);
    const jint copy = PeerHandle(peer);
    EXPECT_NE(copy, h);
    EXPECT_EQ(LinkCount(copy), 1);  // the peer's link only
    EXPECT_EQ(LinkCount(h), 1);
    EXPECT_EQ(alive, 2);
    // The peer's link is the copy's only one, so a single call destroys it.
    Unlink(copy);

    // A clone whose peer cannot be made is deleted before the native returns.
    original->cloneRec = &missingPeerRec;
    testing::internal::CaptureStderr();  // the host's own exception is described there
    EXPECT_EQ(Clone(h), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: JObj: class com/qorvex/test/Missing not found\n");
    // Only the original is left: the copy is gone together with its failed peer.
    EXPECT_EQ(alive, 1);
    Unlink(h);
}

TEST_F(GObjNatives, PeerThatCannotBeMade) {
    struct Case {
        JavaClassRec* rec;
        std::string exception;
    };
    const Case cases[] = {
        {&missingPeerRec, "java.lang.RuntimeException: JObj: class com/qorvex/test/Missing not found\n"},
        {&noHandlePeerRec,
         "java.lang.RuntimeException: JObj: constructor ...(int) in class com/qorvex/test/NoHandlePeer not found\n"},
        {&refusingPeerRec, "java.lang.RuntimeException: JObj: object of class com/qorvex/test/RefusingPeer not created\n"},
        {nullptr, ""},  // a class without a peer class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exception);
        auto* object = new TestObj;
        object->peerRec = c.rec;
        const jint h = object->Handle();
        testing::internal::CaptureStderr();  // the host's own exception is described there
        EXPECT_EQ(GetJavaObject(h), nullptr);
        testing::internal::GetCapturedStderr();
        // The expected text is the engine's own exception, which takes the place of the one raised
        // by the JVM. Without a peer class there is no exception at all, just null.
        EXPECT_EQ(testhost::TakeException(), c.exception);
        // A peer that was not made must not leave a link behind, or the Unlink below would not
        // destroy the object.
        EXPECT_EQ(LinkCount(h), 1);
        Unlink(h);
    }
}

TEST_F(GObjNatives, PeerOperationsOnAnObjectThatIsNoGObj) {
    // The peer methods exist on JObj, but the object has no GObj part to keep peer references in.
    // Each call therefore gives its neutral result and raises an exception, taken before the next
    // call so that each is checked by itself.
    PlainJObj plain;
    EXPECT_EQ(plain.HoldJava(), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Obj: cpp object is corrupted");
    EXPECT_EQ(plain.ReleaseJava(), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Obj: cpp object is corrupted");
    EXPECT_EQ(plain.FindJavaObject(), nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Obj: cpp object is corrupted");
    EXPECT_EQ(plain.MakeJavaObject(), nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Obj: cpp object is corrupted");
    plain.SetJavaObject(nullptr);
    // The text begins with JObj here, while the four calls above report Obj.
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: JObj: cpp object is corrupted");
}

TEST_F(GObjNatives, BindingAnExistingHostObject) {
    jclass peerClass = testhost::Class("com/qorvex/test/TestPeer");
    auto* object = new TestObj;
    // The Java object is made first, with the handle passed to its constructor, and SetJavaObject
    // then ties it to the C++ object. GetJavaObject must afterwards return this one and make no
    // other.
    jobject own = Checked(env->NewObject(peerClass, env->GetMethodID(peerClass, "<init>", "(I)V"), object->Handle()));
    object->SetJavaObject(own);
    ASSERT_NE(object->GetJavaRef(), nullptr);
    jobject found = object->FindJavaObject();
    EXPECT_TRUE(env->IsSameObject(found, own));
    EXPECT_TRUE(env->IsSameObject(GetJavaObject(object->Handle()), own));
    // A peer made by GetJavaObject brings a link of its own, so whoever binds a peer by hand has
    // to account for that link.
    EXPECT_EQ(object->linkCount, 1);  // binding adds no link by itself
    object->Release();
}

TEST_F(GObjNatives, DestructorErrorBecomesAWarning) {
    auto* object = new ThrowingObj;
    const jint h = object->Handle();
    Unlink(h);
    // The handle is stale although the destructor threw, and Unlink returned normally: the error
    // appears as two printed lines, not as a Java exception.
    EXPECT_EQ(LinkCount(h), 0);
    EXPECT_EQ(testhost::TakePrintedLines(),
              (std::vector<std::string>{"ERROR: cannot go\n", "WARNING: GObj: delete object - Exception !!!\n"}));
}

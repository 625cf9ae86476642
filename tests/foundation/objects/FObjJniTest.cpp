// The natives of FObj called through a real JVM, with the test classes'
// factories on the engine's factory list.
#include "foundation/host/NativeCall.h"
#include "foundation/objects/FObj.h"
#include "platform/Qmx.h"

#include "JvmHost.h"
#include "TempDir.h"
#include "TestFObjClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Calls the static natives of FObj and GObj through JNI by name and signature, so their
// registration and argument conversion are tested too. Objects are known to the cases by integer
// handle. A case must release each link it obtained, because TearDown expects no test object to be
// alive.
class FObjNatives : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::LoadLibrary(UX7_LIB_UX7_CORE);
        env = testhost::Env();
        CurEnv = env;
        fobj = testhost::Class("com/qorvex/ux7/engine/FObj");
        gobj = testhost::Class("com/qorvex/ux7/engine/GObj");
        std::filesystem::create_directories(dir / "data");
        QMX_SetDataRoot((dir / "data").c_str());
        // The table outlives a single case, so it is emptied here; the first insertion of a case
        // then has to allocate it anew.
        ASSERT_EQ(FObjHashTable_ResetEmpty(), 1);
        // Drops lines printed earlier, so that a case comparing the printed lines sees its own
        // only.
        testhost::TakePrintedLines();
        // Room for the strings and results of one case, freed at its end.
        ASSERT_EQ(env->PushLocalFrame(1024), 0);
    }
    void TearDown() override {
        // An exception nobody took fails the case that caused it and is cleared before the next
        // one starts.
        EXPECT_EQ(testhost::TakeException(), "");
        env->PopLocalFrame(nullptr);
        EXPECT_EQ(testfobj::Alive(), 0) << "objects left behind";
        QMX_SetDataRoot("");
    }

    jmethodID Static(jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        EXPECT_NE(id, nullptr) << name << signature;
        return id;
    }
    // The JVM asks for a check after every call; the exception stays pending
    // for the test to read.
    template <class T>
    T Checked(T result) {
        env->ExceptionCheck();
        return result;
    }
    // The new string is a local reference, freed when TearDown pops the frame. A null text is
    // passed on as a Java null.
    jstring Text(const char* text) { return text ? env->NewStringUTF(text) : nullptr; }
    std::string String(jstring text) {
        // A null result becomes a text of its own, so that it can be compared and is not mistaken
        // for an empty name.
        if (!text) return "(null)";
        const char* utf = env->GetStringUTFChars(text, nullptr);
        std::string result = utf;
        env->ReleaseStringUTFChars(text, utf);
        return result;
    }

    jint GetFObj(const char* name) {
        return Checked(env->CallStaticIntMethod(fobj, Static(fobj, "GetFObj", "(Ljava/lang/String;)I"), Text(name)));
    }
    jint GetFObj(const char* parent, const char* sub) {
        return Checked(env->CallStaticIntMethod(
            fobj, Static(fobj, "GetFObj", "(Ljava/lang/String;Ljava/lang/String;)I"), Text(parent), Text(sub)));
    }
    jint GetFObj(jlong hash) { return Checked(env->CallStaticIntMethod(fobj, Static(fobj, "GetFObj", "(J)I"), hash)); }
    jlong Hash(jint h) { return Checked(env->CallStaticLongMethod(fobj, Static(fobj, "Hash", "(I)J"), h)); }
    jint ReLoad(jint h) { return Checked(env->CallStaticIntMethod(fobj, Static(fobj, "ReLoad", "(I)I"), h)); }
    std::string Name(jint h) {
        return String(static_cast<jstring>(
            Checked(env->CallStaticObjectMethod(fobj, Static(fobj, "Name", "(I)Ljava/lang/String;"), h))));
    }
    void Rename(jint h, const char* name) {
        env->CallStaticVoidMethod(fobj, Static(fobj, "Rename", "(ILjava/lang/String;)V"), h, Text(name));
        env->ExceptionCheck();
    }
    bool Exist(const char* name) {
        return Checked(env->CallStaticBooleanMethod(fobj, Static(fobj, "Exist", "(Ljava/lang/String;)Z"), Text(name)));
    }
    bool Exist(jlong hash) { return Checked(env->CallStaticBooleanMethod(fobj, Static(fobj, "Exist", "(J)Z"), hash)); }
    jint NextFObj(jint h) { return Checked(env->CallStaticIntMethod(fobj, Static(fobj, "NextFObj", "(I)I"), h)); }

    jint LinkCount(jint h) { return Checked(env->CallStaticIntMethod(gobj, Static(gobj, "LinkCount", "(I)I"), h)); }
    void Unlink(jint h) {
        env->CallStaticVoidMethod(gobj, Static(gobj, "Unlink", "(I)V"), h);
        env->ExceptionCheck();
    }
    std::string ClassName(jint h) {
        return String(static_cast<jstring>(Checked(
            env->CallStaticObjectMethod(gobj, Static(gobj, "getCppClassName", "(I)Ljava/lang/String;"), h))));
    }
    // Works on the handle alone: once the last link is gone the handle is stale, LinkCount gives 0
    // for it and the loop ends without touching the destroyed object.
    void UnlinkAll(jint h) {
        while (LinkCount(h) > 0) Unlink(h);
    }

    testhost::TempDir dir;
    JNIEnv* env = nullptr;
    jclass fobj = nullptr;
    jclass gobj = nullptr;
};

TEST_F(FObjNatives, SharedByNameInAnyCase) {
    const jint h = GetFObj("tex/a.TSX");
    ASSERT_NE(h, 0);
    // The second request finds the object of the first and adds a link. The request by hash below
    // adds the third, while Exist, Name and Hash leave the count as it is.
    EXPECT_EQ(GetFObj("TEX/A.tsx"), h);
    EXPECT_EQ(LinkCount(h), 2);
    EXPECT_EQ(Name(h), "tex/a.TSX");
    const jlong hash = Hash(h);
    EXPECT_EQ(hash, Finger_StrNoCaseLong("Tex/A.Tsx"));
    EXPECT_TRUE(Exist("tex/A.tsx"));
    EXPECT_TRUE(Exist(hash));
    EXPECT_EQ(LinkCount(h), 2);
    EXPECT_EQ(GetFObj(hash), h);
    EXPECT_EQ(LinkCount(h), 3);
    EXPECT_EQ(ReLoad(h), 1);

    // Releases all three links, after which neither name nor hash may lead to the object.
    UnlinkAll(h);
    EXPECT_FALSE(Exist("tex/a.tsx"));
    EXPECT_FALSE(Exist(hash));
    EXPECT_EQ(GetFObj(hash), 0);
    // The stale handle finds nothing.
    EXPECT_EQ(Hash(h), 0);
    EXPECT_EQ(Name(h), "(null)");
    EXPECT_EQ(ReLoad(h), 0);
}

TEST_F(FObjNatives, FactoryByBraceExtensionAndFirstWord) {
    dir.Write("data/plain", "  { TestSniffed and the rest");
    // Saved with a UTF-8 byte-order mark, which reads as nothing.
    dir.Write("data/marked", "\xEF\xBB\xBF{ TestSniffed");
    dir.Write("data/marked.eff", "\xEF\xBB\xBF[ClassInfo]\r\nClassName TestFObj\r\n");
    struct Case {
        const char* name;
        const char* cls;
    };
    const Case cases[] = {
        {"{TestSniffed foo}", "TestSniffed"},
        {"x.tsx", "TestFObj"},
        {"plain", "TestSniffed"},
        {"marked", "TestSniffed"},
        {"marked.eff", "TestFObj"},
    };
    // The whole text stays the object's name, even where only its first word, its extension or the
    // file's content chose the class.
    for (const Case& c : cases) {
        const jint h = GetFObj(c.name);
        ASSERT_NE(h, 0) << c.name;
        EXPECT_EQ(ClassName(h), c.cls);
        EXPECT_EQ(Name(h), c.name);
        EXPECT_EQ(LinkCount(h), 1);  // the caller's link; no peer is made
        UnlinkAll(h);
    }
    EXPECT_EQ(testhost::TakePrintedLines(), std::vector<std::string>{});
}

TEST_F(FObjNatives, FailuresWarnAndGiveZero) {
    EXPECT_EQ(GetFObj("{Nope x}"), 0);
    EXPECT_EQ(GetFObj("noload.tsx"), 0);
    // A null name gives zero silently, which is why only two warnings are expected below for three
    // failures.
    EXPECT_EQ(GetFObj(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(testhost::TakePrintedLines(),
              (std::vector<std::string>{"WARNING: for object '{Nope x}' class not found\n",
                                        "WARNING: object 'noload.tsx' of class 'TestFObj' not loaded\n"}));
}

TEST_F(FObjNatives, FailedInsertionRaisesAHostException) {
    // The table is empty at this point, so the insertion must allocate it, and that allocation is
    // made to fail. The object already built has to be released again.
    FObjHashTable_FailAllocations(1);
    EXPECT_EQ(GetFObj("a.tsx"), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: FObj: object 'a.tsx' of class 'TestFObj' not added to heap");
    EXPECT_EQ(testfobj::Alive(), 0);
}

TEST_F(FObjNatives, RelativeNames) {
    // The parent loses its file name, leaving maps/x/, and the leading ../ takes away x/, which
    // gives maps/z.tsx. Asking for that name directly finds the same object and adds a second
    // link.
    const jint h = GetFObj("maps/x/y.mat", "../z.tsx");
    ASSERT_NE(h, 0);
    EXPECT_EQ(Name(h), "maps/z.tsx");
    EXPECT_EQ(GetFObj("maps/z.TSX"), h);
    UnlinkAll(h);

    EXPECT_EQ(GetFObj(nullptr, "z.tsx"), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: FObj: bad input parameters in method FObj::MakeFullName");
    // The slash and 300 letters make 301 characters, too long for a full name; the message repeats
    // them all.
    const std::string longSub = "/" + std::string(300, 's');
    EXPECT_EQ(GetFObj("a.mat", longSub.c_str()), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: FObj: sub object '" + longSub +
                                             "' is very big name or out buffer is small");
    // Once the leading ./ is taken off, no file name is left. This gives a printed warning, not an
    // exception as in the two failures above.
    EXPECT_EQ(GetFObj("a/b.mat", "./"), 0);
    EXPECT_EQ(testhost::TakePrintedLines(), std::vector<std::string>{"WARNING: sub object './' is bad file name\n"});
}

TEST_F(FObjNatives, RenameAndIteration) {
    EXPECT_EQ(NextFObj(0), 0);  // an empty engine
    std::set<jint> made;
    for (const char* name : {"a.tsx", "b.tsx", "{TestFObj c}"}) made.insert(GetFObj(name));
    std::set<jint> seen;
    // Zero starts the iteration and also ends it. A handle that comes up twice would fail the
    // insertion into the set.
    for (jint h = NextFObj(0); h != 0; h = NextFObj(h)) EXPECT_TRUE(seen.insert(h).second);
    EXPECT_EQ(seen, made);

    // The set is ordered by handle, so this may be any of the three objects; the checks below do
    // not depend on which.
    const jint a = *made.begin();
    Rename(a, "Other.tsx");
    EXPECT_TRUE(Exist("other.TSX"));
    EXPECT_EQ(Name(a), "Other.tsx");
    // The object loses its place in the table but not its link, so it is missing from the
    // iteration and still has to be unlinked at the end.
    Rename(a, nullptr);  // unlisted and nameless
    EXPECT_EQ(Hash(a), 0);
    EXPECT_EQ(Name(a), "(null)");
    EXPECT_FALSE(Exist("other.tsx"));
    seen.clear();
    for (jint h = NextFObj(0); h != 0; h = NextFObj(h)) seen.insert(h);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count(a), 0u);

    // Handles that are no FObj: the neutral value, no message.
    class Plain : public GObj {};
    // A live GObj with a valid handle that is not an FObj, followed below by a number that belongs
    // to no object of the case.
    auto* plain = new Plain;
    EXPECT_EQ(NextFObj(plain->Handle()), 0);
    EXPECT_EQ(Hash(plain->Handle()), 0);
    Rename(plain->Handle(), "x.tsx");
    EXPECT_FALSE(Exist("x.tsx"));
    plain->Release();
    EXPECT_EQ(NextFObj(987654), 0);
    EXPECT_EQ(testhost::TakePrintedLines(), std::vector<std::string>{});

    for (jint h : made) UnlinkAll(h);
}

}  // namespace

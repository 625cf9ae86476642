// Named objects without a host: relative names, the factory choice, the
// table and its growth, renaming. Warnings go to standard error.
#include "foundation/objects/FObj.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

#include "TempDir.h"
#include "TestFObjClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs FObj without a JVM: CurEnv is null, so warnings can be read from standard error. Get
// collects each object it obtains in held, and TearDown releases these before it checks that
// neither objects nor table entries are left.
class NamedObjects : public ::testing::Test {
protected:
    void SetUp() override {
        CurEnv = nullptr;
        std::filesystem::create_directories(dir / "data");
        QMX_SetDataRoot((dir / "data").c_str());
        testfobj::Loads().clear();
        // A fresh table for every case.
        ASSERT_EQ(FObjHashTable_ResetEmpty(), 1) << "objects left by an earlier case";
    }
    void TearDown() override {
        // An object obtained twice is in the list twice, one entry for each link, so each entry is
        // released once.
        for (FObj* object : held) object->Release();
        EXPECT_EQ(testfobj::Alive(), 0) << "objects left behind";
        EXPECT_EQ(FObjHashTable::Count(), 0);
        QMX_SetDataRoot("");
    }
    void Put(const std::string& name, const std::string& content) { dir.Write("data/" + name, content); }

    // Get, keeping the object for release at the end; 'printed' receives
    // what went to standard error.
    FObj* Get(const char* name, std::string* printed = nullptr) {
        // Google Test allows one capture of standard error at a time, so a case must not call Get
        // while it is capturing itself.
        testing::internal::CaptureStderr();
        FObj* object = FObj::Get(name);
        const std::string text = testing::internal::GetCapturedStderr();
        if (printed) *printed = text;
        if (object) held.push_back(object);
        return object;
    }
    static std::string ClassOf(FObj* object) { return object ? object->GetCppClassRec()->name : "(none)"; }

    testhost::TempDir dir;
    std::vector<FObj*> held;
};

TEST(MakeFullName, RelativeNames) {
    struct Case {
        const char* parent;
        const char* sub;
        const char* result;
    };
    // The parent's file name is dropped, each leading ../ takes one more directory, and
    // backslashes come out as slashes. With parent a/b/c.mat and ../../d.tga the first step leaves
    // a/; the second finds no slash before it to climb to, so ./d.tga is appended and the result
    // is a/./d.tga.
    const Case cases[] = {
        {"maps/x/y.mat", "../z.tga", "maps/z.tga"},
        {"y.mat", "z.tga", "z.tga"},
        {"a\\b.mat", "c.tga", "a/c.tga"},
        {"m/a.mat", "/t/c.tga", "/t/c.tga"},   // absolute: taken as it is
        {"m/a.mat", "\\t\\c.tga", "/t/c.tga"},
        {"a/b/c.mat", "./d/./e.tga", "a/b/d/./e.tga"},  // only the leading "./" go
        {"a/b/c.mat", "..\\d.tga", "a/d.tga"},
        {"a/b/c.mat", "../../d.tga", "a/./d.tga"},  // a ".." that cannot climb stays from its second dot
        {"a/c.mat", "../d.tga", "a/./d.tga"},
        {"c.mat", "../d.tga", "./d.tga"},
        {"a/c.mat", ".x", "a/.x"},
        {"a/c.mat", "..x/y", "a/..x/y"},
        {"a/c.mat", "\x01\x85tex.tga", "a/tex.tga"},  // bytes below 32 (signed) are skipped
    };
    for (const Case& c : cases) {
        char out[256];
        ASSERT_EQ(FObj::MakeFullName(c.parent, c.sub, out, sizeof out), 1) << c.parent << " + " << c.sub;
        EXPECT_STREQ(out, c.result) << c.parent << " + " << c.sub;
    }
}

TEST(MakeFullName, Failures) {
    CurEnv = nullptr;
    char out[16];
    EXPECT_EQ(FObj::MakeFullName(nullptr, "a", out, sizeof out), 0);
    EXPECT_EQ(FObj::MakeFullName("a", nullptr, out, sizeof out), 0);
    EXPECT_EQ(FObj::MakeFullName("a", "", out, sizeof out), 0);
    // 17 characters cannot fit into 16 bytes, even though an absolute name needs nothing from the
    // parent.
    EXPECT_EQ(FObj::MakeFullName("a", "/0123456789abcdef", out, sizeof out), 0);
    // The result would be just a, yet the call fails: the parent must fit into the buffer as a
    // whole, its file name included, before that name is cut off.
    EXPECT_EQ(FObj::MakeFullName("0123456789abcdef", "a", out, sizeof out), 0);
    // Here the parent fits with 15 characters, but dir/ and the 13 of the sub name make 17. The
    // next call has 4 + 11 = 15.
    EXPECT_EQ(FObj::MakeFullName("dir/0123456.mat", "x23456789.tga", out, sizeof out), 0);
    EXPECT_EQ(FObj::MakeFullName("dir/0123456.mat", "x234567.tga", out, sizeof out), 1);  // 15 and the zero
    testing::internal::CaptureStderr();
    EXPECT_EQ(FObj::MakeFullName("a/b.mat", "./", out, sizeof out), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: sub object './' is bad file name\n");
}

TEST_F(NamedObjects, SharedByNameInAnyCase) {
    FObj* first = Get("tex/a.TSX");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name(), "tex/a.TSX");
    EXPECT_EQ(first->nameHash, Finger_StrNoCaseLong("TEX/A.tsx"));
    FObj* second = Get("TEX/A.tsx");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->linkCount, 2);
    // The second request, in other letter case, must be met from the table without a second load,
    // and the first spelling stays the name.
    EXPECT_EQ(testfobj::Loads(), (std::vector<std::string>{"tex/a.TSX"}));  // loaded once
    EXPECT_TRUE(FObj::Exist("tex/A.tsx"));
    EXPECT_FALSE(FObj::Exist("tex/b.tsx"));
    EXPECT_TRUE(FObj::ExistHash(first->nameHash));
    EXPECT_EQ(first->linkCount, 2);  // Exist adds nothing
    FObj* byHash = FObj::GetByHash(first->nameHash);
    EXPECT_EQ(byHash, first);
    // GetByHash hands out a link like Get does, so it is listed for release; the object is now in
    // held three times.
    held.push_back(byHash);
    EXPECT_EQ(FObj::GetByHash(12345), nullptr);
}

TEST_F(NamedObjects, ClassChosenByBraceExtensionOrFirstWord) {
    // The class name may follow blanks and an opening brace or stand at the very start of the
    // file; what comes after the first word does not matter.
    Put("plain", "  { TestSniffed rest of the file");
    Put("a.b/c", "TestSniffed");
    Put("d.unknown", "TestFObj");
    struct Case {
        const char* name;
        const char* cls;
    };
    const Case cases[] = {
        {"{TestSniffed foo}", "TestSniffed"},   // the class after the brace
        {"  {  TestSniffed", "TestSniffed"},
        {"x.tsx", "TestFObj"},                  // by extension, without a file
        {"x.TS2 extra words", "TestFObj"},     // the first word is the file name
        {"plain", "TestSniffed"},               // sniffed: blanks, a brace, the class
        {"a.b/c", "TestSniffed"},               // its last dot lies before a slash
        {"d.unknown", "TestFObj"},              // an extension without a factory: sniffed
    };
    // Class choice and identity are separate: x.TS2 extra words is created by the extension of its
    // first word, but is named and hashed with all three.
    for (const Case& c : cases) {
        FObj* object = Get(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(ClassOf(object), c.cls) << c.name;
        EXPECT_STREQ(object->Name(), c.name);  // name and hash of the whole text
        EXPECT_EQ(object->nameHash, Finger_StrNoCaseLong(c.name));
    }
}

TEST_F(NamedObjects, WarningsAndNullResults) {
    Put("empty", "   ");
    Put("brace", " {  ");
    Put("stranger", "NoSuchClass here");
    struct Case {
        const char* name;
        const char* printed;
    };
    // An empty text means a silent null: no word was found that could name a class or a file. Once
    // there is a word, the warning tells how far the request came: class not found, object not
    // created, or object not loaded.
    const Case cases[] = {
        {"   ", ""},
        {"{  ", ""},
        {"{NoSuchClass x", "WARNING: for object '{NoSuchClass x' class not found\n"},
        {"missing", "WARNING: for object 'missing' class not found\n"},
        {"../outside", "WARNING: for object '../outside' class not found\n"},
        {"empty", ""},
        {"brace", ""},
        {"stranger", "WARNING: for object 'stranger' class not found\n"},
        {"a.nul", "WARNING: object 'a.nul' of class 'TestRefused' not created\n"},
        {"a.thr", "WARNING: object 'a.thr' of class 'TestThrowing' not created\n"},
        {"noload.tsx", "WARNING: object 'noload.tsx' of class 'TestFObj' not loaded\n"},
        {"throw.tsx", "ERROR: cannot load throw.tsx\nWARNING: object 'throw.tsx' of class 'TestFObj' not loaded\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        // Get would keep an object for release, so a null result also means that nothing was added
        // to held.
        EXPECT_EQ(Get(c.name, &printed), nullptr) << c.name;
        EXPECT_EQ(printed, c.printed) << c.name;
    }
    EXPECT_EQ(FObj::Get(nullptr), nullptr);
    // An object that failed to load must not stay in the table, where a later request would find
    // it.
    EXPECT_EQ(FObjHashTable::Count(), 0);
}

TEST_F(NamedObjects, SectionFilesNameTheirClass) {
    Put("fx/a.eff", "[ClassInfo]\nClassName TestSniffed ; comment\n");
    // The file names FObjSect itself as its class, which must end in a refusal and not in a
    // further lookup of the same file.
    Put("fx/self.font", "[ClassInfo]\nClassName FObjSect\n");
    Put("fx/none.txa", "[Other]\n");
    FObj* object = Get("fx/a.eff");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ClassOf(object), "TestSniffed");
    std::string printed;
    EXPECT_EQ(Get("fx/self.font", &printed), nullptr);
    // Several messages are printed here, so each is searched for instead of comparing the whole
    // output.
    EXPECT_NE(printed.find("WARNING: object 'fx/self.font' of class 'FObjSect' not created\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Class: FObjSect from section file fx/self.font not found"), std::string::npos);
    EXPECT_EQ(Get("fx/none.txa", &printed), nullptr);
    EXPECT_NE(printed.find("Can't find '[ClassInfo]' in file 'fx/none.txa'"), std::string::npos);
}

TEST_F(NamedObjects, TableGrowsAtTheSeventySixthObject) {
    // 75 objects just reach the threshold of 101 buckets, three quarters rounded down. The next
    // insertion grows the table to 2 * 101 + 1 = 203 buckets with a threshold of 152.
    for (int i = 0; i < 75; ++i) ASSERT_NE(Get(("{TestFObj " + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(FObjHashTable::BucketCount(), 101);
    EXPECT_EQ(FObjHashTable::Threshold(), 75);
    ASSERT_NE(Get("{TestFObj 75}"), nullptr);
    EXPECT_EQ(FObjHashTable::BucketCount(), 203);
    EXPECT_EQ(FObjHashTable::Threshold(), 152);
    EXPECT_EQ(FObjHashTable::Count(), 76);
    // Every object is still found, and iteration visits each once.
    std::set<FObj*> seen;
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
        EXPECT_TRUE(seen.insert(object).second);
    }
    EXPECT_EQ(seen.size(), 76u);
    // Growth moves the entries to other buckets, so each object is looked up again by its hash.
    for (FObj* object : held) EXPECT_EQ(FObjHashTable::Find(object->nameHash), object);
}

TEST_F(NamedObjects, FailedGrowthKeepsTheTable) {
    for (int i = 0; i < 75; ++i) ASSERT_NE(Get(("{TestFObj " + std::to_string(i)).c_str()), nullptr);
    // Only the allocation for the larger table fails. The 76th object still goes into the old 101
    // buckets, above the threshold, and the 77th insertion tries to grow again.
    FObjHashTable_FailAllocations(1);
    std::string printed;
    ASSERT_NE(Get("{TestFObj 75}", &printed), nullptr);
    EXPECT_EQ(printed, "WARNING: hash table realocate: out of memory\n");
    EXPECT_EQ(FObjHashTable::BucketCount(), 101);
    EXPECT_EQ(FObjHashTable::Count(), 76);
    ASSERT_NE(Get("{TestFObj 76}"), nullptr);  // grows now
    EXPECT_EQ(FObjHashTable::BucketCount(), 203);
}

TEST_F(NamedObjects, FailedInsertionReleasesTheObject) {
    // With an empty table the failing allocation is the one for the first buckets, so there is
    // nowhere to put the object: it is destroyed, and the bucket count stays 0.
    FObjHashTable_FailAllocations(1);
    std::string printed;
    EXPECT_EQ(Get("a.tsx", &printed), nullptr);
    EXPECT_EQ(printed, "");  // the text goes to the host as an exception
    EXPECT_EQ(testfobj::Alive(), 0);
    EXPECT_EQ(FObjHashTable::BucketCount(), 0);
    EXPECT_NE(Get("a.tsx"), nullptr);  // the table is made on the next insertion
}

TEST_F(NamedObjects, RenameAndPrivateNames) {
    FObj* object = Get("old.tsx");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->Rename("New.tsx"), 1);
    EXPECT_FALSE(FObj::Exist("old.tsx"));
    EXPECT_EQ(FObj::GetByHash(Finger_StrNoCaseLong("new.TSX")), object);
    // Gives back the link that GetByHash added two lines above; the one from Get keeps the object
    // alive for the rest of the case.
    object->Release();
    EXPECT_STREQ(object->Name(), "New.tsx");
    // Several objects may share a name: the latest is found first.
    FObj* other = Get("{TestFObj other}");
    // Both objects now have the same hash and both stay listed, hence the count of 2.
    ASSERT_EQ(other->Rename("new.tsx"), 1);
    EXPECT_EQ(FObjHashTable::Find(Finger_StrNoCaseLong("new.tsx")), other);
    EXPECT_EQ(FObjHashTable::Count(), 2);

    ASSERT_EQ(other->Rename(nullptr), 1);
    EXPECT_EQ(other->Name(), nullptr);
    EXPECT_EQ(other->nameHash, 0);
    // With the later object unlisted, the earlier one of the same name comes to light again.
    EXPECT_EQ(FObjHashTable::Find(Finger_StrNoCaseLong("new.tsx")), object);
    EXPECT_EQ(FObjHashTable::Next(other), nullptr);  // unlisted: nothing follows

    // Unlike Rename(nullptr) this keeps a readable name, but the hash becomes 0 and the object
    // leaves the table. The other object left it before, so the count is 0.
    object->SetPrivateName("private");
    EXPECT_STREQ(object->Name(), "private");
    EXPECT_EQ(object->nameHash, 0);
    EXPECT_FALSE(FObj::Exist("private"));
    EXPECT_EQ(FObjHashTable::Count(), 0);
}

TEST_F(NamedObjects, ReleasedObjectsLeaveTheTable) {
    FObj* a = Get("a.tsx");
    FObj* b = Get("b.tsx");
    ASSERT_TRUE(a && b);
    // The case releases both objects itself; left in the list they would be released a second time
    // in TearDown.
    held.clear();
    // Releasing the last link takes the object out of the table, and the other entry must stay
    // reachable.
    a->Release();
    EXPECT_FALSE(FObj::Exist("a.tsx"));
    EXPECT_TRUE(FObj::Exist("b.tsx"));
    b->Release();
    EXPECT_EQ(FObjHashTable::Next(nullptr), nullptr);
}

}  // namespace

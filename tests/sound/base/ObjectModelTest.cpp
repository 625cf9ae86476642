/*
 * Exercises the base layer of the sound library: object names and comparison, owner-linked child
 * lists, growing arrays, the hashed name table, the recursive lock and integer handles. Most tests
 * build small objects on the stack, drive one container through its public calls, and check both
 * the result and the links or counts left behind. Named, names() and linksAgree() serve the list
 * tests, which compare order and back links after a change. Text reported by a refused list call
 * is read through drainAll(), while errors raised by the arrays are caught through raisedText().
 * The name table and the handle count are shared by the whole process, so tests on them compare
 * with a value taken at their start or look up names of their own.
 */
#include "base/BaseObject.h"
#include "base/CriticalSection.h"
#include "base/FastArray.h"
#include "base/FastList.h"
#include "base/GlobName.h"
#include "base/ILock.h"
#include "base/ListObject.h"
#include "base/SoundHandles.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace snd;
using soundtest::raisedText;

namespace {

class ObjectModelTest : public soundtest::SoundFolder {};

// A list element with a name; counts its destructions.
class Named : public ListObject {
public:
    explicit Named(std::string name, int* deaths = nullptr) : name_(std::move(name)), deaths_(deaths) {}
    ~Named() override {
        // The counter is written at destruction, so it has to outlive the element; tests declare
        // it before the objects that use it.
        if (deaths_) ++*deaths_;
    }
    const char* getName() const override { return name_.c_str(); }

private:
    std::string name_;
    int* deaths_;
};

// Names come through the virtual getName() in list order with their letter case kept, so an
// expected vector can tell "A" from "a".
std::vector<std::string> names(const ListObject& list) {
    std::vector<std::string> out;
    for (ListObject* child = list.first(); child; child = child->next()) out.push_back(child->getName());
    return out;
}

// The previous links agree with the next links.
bool linksAgree(const ListObject& list) {
    // Starting from null also demands that the first child has no previous link. An empty list
    // agrees trivially.
    ListObject* previous = nullptr;
    for (ListObject* child = list.first(); child; child = child->next()) {
        if (child->previous() != previous || child->owner() != &list) return false;
        previous = child;
    }
    return true;
}

}  // namespace

TEST(BaseObjectTest, RootClassAnswers) {
    BaseObject object;
    Named alpha("Alpha");
    EXPECT_EQ(object.kind(), 0);
    EXPECT_EQ(object.subKind(), 0);
    EXPECT_STREQ(object.getName(), "noname");
    EXPECT_TRUE(object.isNamed("NoName"));
    // A null name matches nothing, not even an object that still has the default name.
    EXPECT_FALSE(object.isNamed(nullptr));
    // compareName goes through the overridden getName on both sides.
    EXPECT_LT(alpha.compareName(&object), 0);
    EXPECT_GT(object.compareName(&alpha), 0);
    EXPECT_TRUE(alpha.isNamed("ALPHA"));
}

// Each row gives only the sign of the result. Null counts as an empty string, and a longer text
// follows its own prefix. The byte 0xE9 is 233 unsigned and so sorts after 'a' (97); read as
// signed it would be -23 and sort before.
TEST(BaseObjectTest, CompareNoCaseFoldsToLowerCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"ab", "a", 1},
        {"A", "_", 1},  // folded to lower case: 'a' (0x61) after '_' (0x5F)
        {"", nullptr, 0},
        {"\xe9", "a", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        int result = compareNoCase(c.a, c.b);
        // Reduces any result to -1, 0 or 1, since the size of a nonzero result is not part of the
        // contract: 5 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a;
    }
}

TEST_F(ObjectModelTest, InsertFirstAndAppendOrderTheList) {
    ListObject list;
    Named a("a"), b("b"), c("c");
    list.append(&a);
    list.insertFirst(&b);
    list.append(&c);
    // Null is ignored at both ends. The order grows as a, then b a, then b a c.
    list.insertFirst(nullptr);
    list.append(nullptr);
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(linksAgree(list));
    EXPECT_TRUE(list.contains(&a));
    EXPECT_FALSE(list.contains(nullptr));
    EXPECT_EQ(a.membershipCount(), 1);
}

TEST_F(ObjectModelTest, InsertingTwiceIsReportedAndChangesNothing) {
    ListObject list;
    Named a("a"), b("b");
    list.append(&a);
    list.append(&b);
    // Both calls name an element that is already at the other end, so a silent move would show up
    // as a changed order.
    list.insertFirst(&b);
    list.append(&a);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.membershipCount(), 1);
    EXPECT_EQ(drainAll(), "An attempt to insert object twice\nAn attempt to insert object twice\n");
}

TEST_F(ObjectModelTest, InsertingIntoAnotherListMovesTheElement) {
    ListObject first, second;
    Named a("a"), b("b");
    first.append(&a);
    first.append(&b);
    second.insertFirst(&a);
    EXPECT_EQ(names(first), (std::vector<std::string>{"b"}));
    EXPECT_EQ(names(second), (std::vector<std::string>{"a"}));
    EXPECT_EQ(a.owner(), &second);
    EXPECT_EQ(a.membershipCount(), 1);  // one removal, one insertion
    EXPECT_TRUE(linksAgree(first));
    // Taking an element from another list is a normal move and reports nothing, unlike a second
    // insertion into the same list.
    EXPECT_EQ(drainAll(), "");
}

TEST_F(ObjectModelTest, RemoveUnlinksAndReturnsTheFollower) {
    ListObject list, other;
    Named a("a"), b("b"), c("c"), stranger("s");
    list.append(&a);
    list.append(&b);
    list.append(&c);
    // The return value is the element that followed the removed one, which lets a loop remove
    // while it walks. Null is ambiguous: it comes back for the last element, for a null argument
    // and for an element of another list.
    EXPECT_EQ(list.remove(&b), &c);
    EXPECT_EQ(list.remove(&c), nullptr);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a"}));
    EXPECT_EQ(b.owner(), nullptr);
    // The removed element's own link is cleared too, so it does not lead back into the list it
    // left.
    EXPECT_EQ(b.next(), nullptr);
    EXPECT_EQ(b.membershipCount(), 0);
    EXPECT_EQ(list.remove(nullptr), nullptr);

    // Not in this list: null, a report, nothing changed.
    other.append(&stranger);
    EXPECT_EQ(list.remove(&stranger), nullptr);
    EXPECT_EQ(stranger.owner(), &other);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a"}));
    // With start position 0, rfind can match only at the beginning, so this is a prefix test and
    // leaves the rest of the message open.
    EXPECT_EQ(drainAll().rfind("Invalid remove() ", 0), 0u);
}

TEST_F(ObjectModelTest, DestructionLeavesTheOwnerAndFreesTheChildren) {
    ListObject list;
    Named a("a"), c("c");
    auto b = std::make_unique<Named>("b");
    list.append(&a);
    list.append(b.get());
    list.append(&c);
    // The element unlinks itself from its owner in its destructor. The owner must join a and c
    // across the gap, or the walk below would step through freed memory.
    b.reset();
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(linksAgree(list));

    Named child("child");
    {
        Named parent("parent");
        // The parent dies first here. Its destructor releases the child without deleting it, which
        // matters because the child lives on the stack.
        parent.append(&child);
    }
    EXPECT_EQ(child.owner(), nullptr);
    EXPECT_EQ(child.membershipCount(), 0);
}

TEST_F(ObjectModelTest, UnlinkAllKeepsChildrenAndDeleteAllDestroysThem) {
    // Declared first so that it is still alive when kept is destroyed at the end of the test and
    // counts itself.
    int deaths = 0;
    ListObject list;
    Named kept("kept", &deaths);
    list.append(&kept);
    list.unlinkAll();
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(kept.owner(), nullptr);
    EXPECT_EQ(deaths, 0);

    // These elements must come from new because deleteAll() destroys them. The stack object kept
    // was unlinked before and is not among the three deaths.
    for (const char* name : {"x", "y", "z"}) list.append(new Named(name, &deaths));
    list.deleteAll();
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(deaths, 3);
}

TEST_F(ObjectModelTest, FindByNameIgnoresCaseAndTakesTheFirst) {
    ListObject list;
    Named a("Engine"), b("engine"), c("Gun");
    list.append(&a);
    list.append(&b);
    list.append(&c);
    // Both "Engine" and "engine" match, and the one nearer the front wins.
    EXPECT_EQ(list.findByName("ENGINE"), &a);
    EXPECT_EQ(list.findByName("gun"), &c);
    EXPECT_EQ(list.findByName("gear"), nullptr);
    EXPECT_EQ(list.findByName(nullptr), nullptr);
}

// Names that differ only in letter case count as equal and keep their order of insertion: from b,
// A, a the result is A, a, b, and X1 stays ahead of x1.
TEST_F(ObjectModelTest, SortByNameIsAscendingAndStable) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {{}, {}},
        {{"one"}, {"one"}},
        {{"b", "A", "a"}, {"A", "a", "b"}},
        {{"d", "c", "b", "a"}, {"a", "b", "c", "d"}},
        {{"x2", "X1", "x1", "w", "X2"}, {"w", "X1", "x1", "x2", "X2"}},
    };
    for (const Case& c : cases) {
        ListObject list;
        // Owns the elements, and is destroyed before the list because it is declared later; each
        // element then leaves a list that still exists.
        std::vector<std::unique_ptr<Named>> items;
        for (const std::string& name : c.in) {
            items.push_back(std::make_unique<Named>(name));
            list.append(items.back().get());
        }
        list.sortByName();
        EXPECT_EQ(names(list), c.out);
        EXPECT_TRUE(linksAgree(list));
    }
}

TEST_F(ObjectModelTest, SortByNameMatchesAStableSortOnALongList) {
    // 301 one-letter names in mixed case: many equal names whose order must hold.
    ListObject list;
    std::vector<std::unique_ptr<Named>> items;
    uint32_t seed = 12345;
    for (int i = 0; i < 301; ++i) {
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same names on each
        // run.
        seed = seed * 1103515245u + 12345u;
        // Bit 8 picks the case and the upper half picks one of seven letters, a to g. The first
        // seed becomes 3554416254: bit 8 is 0 and 54236 % 7 is 0, giving 'a'.
        char letter = static_cast<char>(((seed >> 8) & 1 ? 'A' : 'a') + (seed >> 16) % 7);
        items.push_back(std::make_unique<Named>(std::string(1, letter)));
        list.append(items.back().get());
    }
    // Taken in insertion order before the list is sorted, so that std::stable_sort starts from the
    // same sequence.
    std::vector<Named*> expected;
    for (auto& item : items) expected.push_back(item.get());
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Named* x, const Named* y) { return x->compareName(y) < 0; });
    list.sortByName();
    // Compares pointers rather than names, since two elements both named "a" could be swapped
    // without the names showing it.
    std::vector<ListObject*> order;
    for (ListObject* child = list.first(); child; child = child->next()) order.push_back(child);
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], expected[i]) << i;
    EXPECT_TRUE(linksAgree(list));
}

TEST_F(ObjectModelTest, FastArrayGrowsByItsStep) {
    FastArray<int> array(16, 16);
    EXPECT_EQ(array.capacity(), 16u);
    for (int i = 0; i < 16; ++i) array.append(i);
    EXPECT_EQ(array.capacity(), 16u);
    // The seventeenth element is the first that does not fit, and adds one step of 16.
    array.append(16);
    EXPECT_EQ(array.capacity(), 32u);
    EXPECT_EQ(array.count(), 17u);
    for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(array[i], static_cast<int>(i));

    FastArray<int> single(1);
    for (int i = 0; i < 5; ++i) single.append(i);
    // Growth is by one element at a time; doubling would have ended at 8.
    EXPECT_EQ(single.capacity(), 5u);

    // Appending one of its own elements while it grows.
    FastArray<int> self(1, 1);
    self.append(42);
    // The array is full at one element, so this append must grow while its argument is an element
    // of the storage being replaced. The 42 has to survive that.
    self.append(self[0]);
    EXPECT_EQ(self[1], 42);
}

TEST_F(ObjectModelTest, FastArrayIndexPastTheCountRaises) {
    FastArray<int> array;
    array.append(1);
    // Index 1 equals the count, and valid indices end at count - 1. The message carries its own
    // line break.
    EXPECT_EQ(raisedText([&] { array[1]; }), "Array index out of range.\n");
    EXPECT_EQ(raisedText([&] { array.removeSwapLast(3); }), "Array index out of range.\n");
    EXPECT_EQ(array.count(), 1u);
}

TEST_F(ObjectModelTest, FastArrayRemoveMovesTheLastIntoTheGap) {
    FastArray<int> array;
    for (int i : {10, 20, 30, 40}) array.append(i);
    // Fills the gap with the last element instead of shifting: 10 20 30 40 becomes 10 40 30. Order
    // is not kept, and the index of the former last element changes.
    array.removeSwapLast(1);
    EXPECT_EQ(array.count(), 3u);
    EXPECT_EQ(array[0], 10);
    EXPECT_EQ(array[1], 40);
    EXPECT_EQ(array[2], 30);
    // Drops the contents and leaves room for exactly the number asked for.
    array.reserveEmpty(9);
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.capacity(), 9u);
}

namespace {
struct Entry : FastListEntry {
    int value = 0;
};
}  // namespace

TEST_F(ObjectModelTest, FastListElementsKnowTheirIndex) {
    // The entries live outside the list's scope so that their indices can be read after the list
    // is gone.
    Entry a, b, c;
    {
        FastList<Entry> list(2);
        list.append(&a);
        list.append(&b);
        list.append(&c);
        // The third element exceeds a capacity of 2, and one step of 2 makes it 4.
        EXPECT_EQ(list.capacity(), 4u);
        EXPECT_EQ(a.fastListIndex, 0);
        EXPECT_EQ(c.fastListIndex, 2);
        EXPECT_EQ(list[1], &b);
        // There is room for index 3, but the check goes by the count of 3, not by the capacity.
        EXPECT_EQ(raisedText([&] { list[3]; }), "Array index out of range.\n");
        EXPECT_EQ(raisedText([&] { list.append(nullptr); }), "Null pointer not allowed.\n");
    }
    // Destroying the list marks its elements as unlisted with -1 and does not delete them.
    EXPECT_EQ(a.fastListIndex, -1);
    EXPECT_EQ(b.fastListIndex, -1);
    EXPECT_EQ(c.fastListIndex, -1);
}

// Starting at 0, each byte does hash = hash * 31 + byte, wrapping at 32 bits: "ab" gives 97 * 31 +
// 98 = 3105. The byte 0xFF counts as -1, hence 0xFFFFFFFF. The literal "\x80" "a" is split because
// 'a' is a hex digit and would otherwise join the escape.
TEST(GlobNameTest, HashIsTimes31OverSignedBytes) {
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 31 + 98},
        {"\xff", 0xFFFFFFFFu},
        {"\x80" "a", static_cast<uint32_t>(-128) * 31u + 97u},
    };
    for (const Case& c : cases) EXPECT_EQ(GlobName::hashName(c.text), c.hash) << c.text;
}

TEST(GlobNameTest, FindNeedsNameAndKey) {
    BaseObject engine, gun;
    GlobName engineName(&engine, 0), gunName(&gun, 7);
    EXPECT_EQ(engineName.setName("engine_loop"), 1);
    gunName.setName("gun");
    EXPECT_EQ(findSourceByName("engine_loop"), &engine);
    EXPECT_EQ(globNameFind("gun", 7), &gun);
    // The name exists but under key 7, so key 0 does not find it.
    EXPECT_EQ(globNameFind("gun", 0), nullptr);
    EXPECT_EQ(findSourceByName("missing"), nullptr);
    EXPECT_EQ(findSourceByName(nullptr), nullptr);
    EXPECT_STREQ(engineName.getName(), "engine_loop");
}

TEST(GlobNameTest, LetterCaseMatchesOnlyWithinABucket) {
    BaseObject a, b;
    GlobName first(&a, 0), second(&b, 0);
    first.setName("EngineHigh");
    // Another case of the name usually hashes to another bucket.
    ASSERT_NE(GlobName::bucketOf(GlobName::hashName("enginehigh")), GlobName::bucketOf(first.hash()));
    EXPECT_EQ(findSourceByName("enginehigh"), nullptr);
    EXPECT_EQ(findSourceByName("EngineHigh"), &a);

    // Case changes four characters apart cancel out modulo 4,096 (31^4 = 1
    // mod 128), so these two share a bucket and find each other.
    second.setName("Aaaaa");
    // The case gap is 32, weighted by 31^4 at the first character and by 1 at the last. The hashes
    // differ by 32 * 923520 = 29552640, which is 7215 * 4096, so the bucket is the same.
    ASSERT_EQ(GlobName::bucketOf(GlobName::hashName("aaaaA")), GlobName::bucketOf(second.hash()));
    ASSERT_NE(GlobName::hashName("aaaaA"), second.hash());
    EXPECT_EQ(findSourceByName("aaaaA"), &b);
}

TEST(GlobNameTest, RenamingAndRemoving) {
    // Names made for the library's life (the net phone's preset) may be in
    // the table already.
    GlobName* const before = GlobName::firstNamed();
    BaseObject object;
    {
        GlobName entry(&object, 0);
        entry.setName("Wind");
        // Returns 0 when the new name equals the current one without regard to case, and 1 when
        // the name really changes.
        EXPECT_EQ(entry.setName("WIND"), 0);  // the same name keeps its letter case
        EXPECT_STREQ(entry.name(), "Wind");
        EXPECT_EQ(entry.setName("Rain"), 1);
        EXPECT_EQ(findSourceByName("Wind"), nullptr);
        EXPECT_EQ(findSourceByName("Rain"), &object);
        // The entry named most recently stands at the head of the chain of named entries.
        EXPECT_EQ(GlobName::firstNamed(), &entry);
        // A null name takes the entry out of the table while the entry itself lives on.
        entry.setName(nullptr);
        EXPECT_EQ(entry.name(), nullptr);
        EXPECT_EQ(findSourceByName("Rain"), nullptr);
        // Named again so that the destructor has a table entry to remove.
        entry.setName("Snow");
    }
    // A destroyed entry leaves the table.
    EXPECT_EQ(findSourceByName("Snow"), nullptr);
    EXPECT_EQ(GlobName::firstNamed(), before);
}

TEST(GlobNameTest, ChainsSurviveRemovalFromTheMiddle) {
    int namedBefore = 0;  // names made for the library's life
    for (GlobName* e = GlobName::firstNamed(); e; e = e->nextNamed()) ++namedBefore;
    BaseObject objects[3];
    std::vector<std::unique_ptr<GlobName>> entries;
    // The same name with three keys shares one bucket chain.
    for (int32_t key = 0; key < 3; ++key) {
        entries.push_back(std::make_unique<GlobName>(&objects[key], key));
        entries.back()->setName("shared");
    }
    // Removes the middle entry of the three, so both neighbours must stay reachable in the bucket
    // chain and in the chain of all named entries.
    entries[1].reset();
    EXPECT_EQ(globNameFind("shared", 0), &objects[0]);
    EXPECT_EQ(globNameFind("shared", 1), nullptr);
    EXPECT_EQ(globNameFind("shared", 2), &objects[2]);
    int named = 0;
    for (GlobName* e = GlobName::firstNamed(); e; e = e->nextNamed()) ++named;
    EXPECT_EQ(named, namedBefore + 2);
}

TEST(CriticalSectionTest, SerialisesThreadsAndMayBeEnteredAgain) {
    CriticalSection section;
    section.enter();
    // The same thread enters twice without blocking. Each enter needs its own leave, or the worker
    // threads below would wait forever.
    section.enter();
    section.leave();
    section.leave();

    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // Holds the section for one pass of the loop. The counter is a plain long, so
                // unguarded increments from four threads could overwrite each other and end below
                // 4 * 20000.
                CriticalRegion region(section);
                ++counter;
            }
        });
    }
    // Joining before the read ensures that the increments are finished and visible here.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(LockRegionTest, EmptyWhenBothPartsAreEmpty) {
    char ring[8];
    LockRegion region;
    EXPECT_TRUE(region.isEmpty());
    // One filled part is enough to make the region nonempty; the second part stays empty
    // throughout.
    region.first = ring;
    region.firstBytes = 8;
    EXPECT_FALSE(region.isEmpty());
    region.clear();
    EXPECT_TRUE(region.isEmpty());
    EXPECT_EQ(region.first, nullptr);
}

namespace {
class FakeSampler : public BaseObject {
public:
    int kind() const override { return 3; }
};
// Adds nothing to its base; it exists as a separate type so that a sampler's handle can fail the
// type test.
class FakeMixer : public BaseObject {};
}  // namespace

TEST(SoundHandlesTest, HandlesNameLiveObjectsOfTheirClass) {
    // Other objects in the process may hold handles, so the test measures the difference from this
    // count.
    uint32_t before = liveHandleCount();
    auto sampler = std::make_unique<FakeSampler>();
    int32_t handle = sampler->hostHandle();
    EXPECT_GT(handle, 0);
    // Asking again returns the same handle and does not add another to the count.
    EXPECT_EQ(sampler->hostHandle(), handle);
    EXPECT_EQ(liveHandleCount(), before + 1);
    EXPECT_EQ(handleAs<FakeSampler>(handle), sampler.get());
    EXPECT_EQ(handleAs<BaseObject>(handle), sampler.get());
    EXPECT_EQ(handleAs<FakeMixer>(handle), nullptr);  // wrong class: the failed type test
    EXPECT_EQ(findHandle(0), nullptr);
    EXPECT_EQ(findHandle(handle + 1), nullptr);
    EXPECT_EQ(findHandle(-handle), nullptr);

    sampler.reset();
    EXPECT_EQ(findHandle(handle), nullptr);  // stale after the object is gone
    EXPECT_EQ(liveHandleCount(), before);

    // A copy is another object with no handle yet.
    FakeMixer original;
    int32_t originalHandle = original.hostHandle();
    FakeMixer copy(original);
    // Were the handle copied along with the object, one number would name two objects, and the end
    // of either would make the other's handle stale.
    EXPECT_NE(copy.hostHandle(), originalHandle);
}

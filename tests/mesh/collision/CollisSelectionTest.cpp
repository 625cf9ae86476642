// Collision selections: entries, masks and the two part lists.
#include "mesh/collision/CollisSelection.h"

#include "mesh/collision/CollisMesh.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A block of n parts (only their count matters to a selection).
struct PartsBlock {
    CollisMesh mesh;
    explicit PartsBlock(int parts, float radius = 5.0f) {
        mesh.parts.SetSize(parts);
        // A block without parts has radius -1, the same value EntryRadius gives for an entry with
        // no block.
        mesh.radius = parts > 0 ? radius : -1.0f;
    }
};

// Copies list k, finding its length by walking it: a leading entry count, then for each entry its
// index, its part count and that many part numbers. For {2, 0, 2, 0, 2, 3, 1, 1} the size goes 1,
// 5, 8. PartList fills stale lists first.
std::vector<int> List(CollisSelection& selection, int k) {
    const uint8_t* list = selection.PartList(k);
    int size = 1;
    for (int e = 0; e < list[0]; ++e) size += 2 + list[size + 1];
    return std::vector<int>(list, list + size);
}

// parts is the room reserved for part numbers over all entries; a total below what the masks
// select makes the fill raise an error.
void Entries(CollisSelection& selection, std::vector<CollisSelectionEntry> entries, int parts) {
    selection.entries.SetSize(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) selection.entries[static_cast<int>(i)] = entries[i];
    selection.Alloc(static_cast<int>(entries.size()), parts);
}

TEST(CollisSelection, MasksPickThePartsOfEachList) {
    PartsBlock three(3), two(2);
    CollisSelection s;
    Entries(s,
            {{&three.mesh, 0, 128 + 1 + 4, 128 + 2},
             {&two.mesh, 0, 128, 128 + 1 + 2},       // single mask 128: left out of list 0
             {&two.mesh, 0, 1 + 2, 1 + 2},           // bit 7 clear: in neither list
             {&two.mesh, 0, 128 + 2 + 64, 128 + 1}}, // bit 6 beyond the block's parts
            3 + 2 + 2 + 2);
    // Worst case for one list: 9 part numbers, an index and a part count for each of 4 entries,
    // and the leading entry count, 18 bytes.
    EXPECT_EQ(s.listOffset, 9 + 2 * 4 + 1);
    EXPECT_TRUE(s.Stale());
    EXPECT_EQ(List(s, 0), (std::vector<int>{2, 0, 2, 0, 2, 3, 1, 1}));
    EXPECT_FALSE(s.Stale());
    EXPECT_EQ(List(s, 1), (std::vector<int>{3, 0, 1, 1, 1, 2, 0, 1, 3, 1, 0}));
}

TEST(CollisSelection, DisablingAnEntryTakesItOutOfBothLists) {
    PartsBlock three(3);
    CollisSelection s;
    Entries(s, {{&three.mesh, 0, 128 + 7, 128 + 7}, {&three.mesh, 1, 128 + 1, 128 + 1}}, 6);
    EXPECT_EQ(List(s, 0)[0], 2);
    s.SetEntryEnabled(0, 0);
    EXPECT_TRUE(s.Stale());
    EXPECT_EQ(List(s, 0), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(List(s, 1), (std::vector<int>{1, 1, 1, 0}));
    // The part bits outlive the disabling, so setting the entry on again brings back its old
    // parts.
    s.SetEntryEnabled(0, 1);
    EXPECT_EQ(List(s, 0)[0], 2);

    // Flags with a stride: entry i is on unless its byte has the bit.
    const uint8_t flags[] = {0x04, 0xFF, 0x01, 0x00};
    s.EnableByFlags(flags, 2, 0x01);  // bytes 0x04 and 0x01
    EXPECT_EQ(s.entries[0].singleMask, 128 + 7);
    // Only bit 7 is cleared: 128 + 1 becomes 1.
    EXPECT_EQ(s.entries[1].multiMask, 1);
    EXPECT_EQ(List(s, 0), (std::vector<int>{1, 0, 3, 0, 1, 2}));
}

TEST(CollisSelection, EntriesTakeTheirMasksFromThePartTypes) {
    PartsBlock block(4);
    block.mesh.parts[0].type = kCollisExternal;
    block.mesh.parts[1].type = kCollisInternal;
    block.mesh.parts[2].type = kCollisBoth;
    block.mesh.parts[3].type = kCollisInternal;
    const CollisSelectionEntry entry = CollisSelection::EntryFor(&block.mesh, 3);
    EXPECT_EQ(entry.block, &block.mesh);
    EXPECT_EQ(entry.frame, 3);
    // External parts set bits in the single mask, internal ones in the multi mask, and part 2,
    // being both, adds 4 to each.
    EXPECT_EQ(entry.singleMask, 128 + 1 + 4);
    EXPECT_EQ(entry.multiMask, 128 + 2 + 4 + 8);
    EXPECT_EQ(CollisSelection::EntryFor(nullptr, 0).singleMask, 128);
}

TEST(CollisSelection, EntryRadiusAndClear) {
    PartsBlock three(3, 2.5f), empty(0);
    CollisSelection s;
    // Differs from -1 so that the reset by Clear shows.
    s.radius = 4.0f;
    Entries(s, {{&three.mesh, 0, 128, 128}, {&empty.mesh, 0, 128, 128}, {nullptr, 0, 128, 128}}, 3);
    EXPECT_EQ(s.EntryRadius(0), 2.5f);
    EXPECT_EQ(s.EntryRadius(1), -1.0f);
    EXPECT_EQ(s.EntryRadius(2), -1.0f);
    s.Clear();
    EXPECT_EQ(s.radius, -1.0f);
    EXPECT_EQ(s.entries.count, 0);
    EXPECT_EQ(s.lists, nullptr);
    EXPECT_TRUE(s.Stale());
}

TEST(CollisSelection, AnEntryWithoutBlockFailsTheFillAndStaysStale) {
    PartsBlock two(2);
    CollisSelection s;
    Entries(s, {{&two.mesh, 0, 128 + 1, 128 + 1}, {nullptr, 0, 128 + 1, 128}}, 2);
    EXPECT_EQ(CaptureRaised([&] { s.Fill(); }).thrown, "ERROR: Fill: Collis block is 0\n");
    // A failed fill must leave the lists stale, or the next PartList would hand out half-written
    // data.
    EXPECT_TRUE(s.Stale());
    // With bit 7 alone the entry selects no part, so its null block no longer matters.
    s.entries[1].singleMask = 128;  // no longer listed
    EXPECT_EQ(List(s, 0), (std::vector<int>{1, 0, 1, 0}));
}

TEST(CollisSelection, ListsSizedTooSmallAreNeverOverrun) {
    PartsBlock three(3);
    CollisSelection s;
    // Room for 1 part gives 1 + 2 + 1 = 4 bytes a list, but three selected parts need 6.
    Entries(s, {{&three.mesh, 0, 128 + 7, 128 + 7}}, 1);  // the block has 3 parts
    EXPECT_EQ(CaptureRaised([&] { s.Fill(); }).thrown, "ERROR: Fill: Collis lists are too small\n");
    CollisSelection none;
    // Alloc is skipped, so there is no list storage at all; PartList meets the same error through
    // its own fill.
    none.entries.SetSize(1);
    none.entries[0] = CollisSelectionEntry{&three.mesh, 0, 128 + 1, 128};
    EXPECT_EQ(CaptureRaised([&] { none.PartList(0); }).thrown, "ERROR: Fill: Collis lists are too small\n");
}

}  // namespace

// The named tree: depth-first order, file order, descendants, the name
// index, the CRC, and its refusals.
#include "mesh/hierarchy/Hierarchy.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call of Hierarchy::Add. The index in the vector is the node's file index, and the strings
// are borrowed, so they must outlive the Build that reads them.
struct Added {
    const char* name;
    const char* parent;
};

// Init fixes the number of nodes, and the Add with the last index also sorts the tree, so
// positions, links and the CRC are to be read after Build returns. A lastChildFirst of 1 puts the
// newest sibling first, 0 keeps the order of adding.
void Build(Hierarchy& h, int lastChildFirst, const std::vector<Added>& nodes) {
    h.Init(static_cast<int>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) h.Add(lastChildFirst, static_cast<int>(i), nodes[i].name, nodes[i].parent);
}

std::vector<std::string> Names(const Hierarchy& h) {
    std::vector<std::string> names;
    for (int p = 0; p < h.count; ++p) names.push_back(h.Name(p));
    return names;
}

// Parents are spelled in another case than the nodes they name ("_root_", "a"), so a
// case-sensitive search would fail to build this tree.
const std::vector<Added> kRootABC = {{"_ROOT_", ""}, {"A", "_ROOT_"}, {"B", "_root_"}, {"C", "a"}};

TEST(Hierarchy, NewestChildFirst) {
    Hierarchy h;
    Build(h, 1, kRootABC);
    EXPECT_EQ(Names(h), (std::vector<std::string>{"_ROOT_", "B", "A", "C"}));
    // A and B trade places 1 and 2. Such a swap is its own inverse, so this check would not notice
    // if the table were read in the opposite direction.
    EXPECT_EQ(std::vector<int>(h.fileOrder.data, h.fileOrder.data + 4), (std::vector<int>{0, 2, 1, 3}));
    const HierNode& root = h.nodes[0];
    EXPECT_EQ(root.parent, -1);
    // Links are positions in the sorted order, not file indices, and -1 means there is none. The
    // descendants count covers the whole subtree without the node itself: B, A and C give 3.
    EXPECT_EQ(root.firstChild, 1);
    EXPECT_EQ(root.descendants, 3);
    EXPECT_EQ(h.nodes[1].nextBrother, 2);  // B, then A
    EXPECT_EQ(h.nodes[2].firstChild, 3);
    EXPECT_EQ(h.nodes[2].descendants, 1);
    EXPECT_EQ(h.nodes[3].parent, 2);
    EXPECT_EQ(h.nodes[3].nextBrother, -1);
    EXPECT_EQ(h.Find("c"), 3);
    EXPECT_EQ(h.Find("_root_"), 0);
    EXPECT_EQ(h.Find("D"), -1);
}

TEST(Hierarchy, ChildrenInTheOrderAdded) {
    Hierarchy h;
    Build(h, 0, kRootABC);
    EXPECT_EQ(Names(h), (std::vector<std::string>{"_ROOT_", "A", "C", "B"}));
    EXPECT_EQ(std::vector<int>(h.fileOrder.data, h.fileOrder.data + 4), (std::vector<int>{0, 1, 3, 2}));
    // A's brother B stands after A's subtree: position 1, plus one descendant, plus one gives 3.
    EXPECT_EQ(h.nodes[1].nextBrother, 3);
    EXPECT_EQ(h.nodes[1].descendants, 1);
}

TEST(Hierarchy, EveryNodeBeforeItsSubtree) {
    // A deeper tree: each subtree is p .. p + descendants.
    Hierarchy h;
    // Nodes are added level by level, so the depth-first order has to come from the sort and not
    // from the order of adding.
    Build(h, 0,
          {{"r", ""}, {"a", "r"}, {"b", "r"}, {"a1", "a"}, {"a2", "a"}, {"a11", "a1"}, {"b1", "b"}, {"a21", "a2"}});
    EXPECT_EQ(Names(h), (std::vector<std::string>{"r", "a", "a1", "a11", "a2", "a21", "b", "b1"}));
    for (int p = 0; p < h.count; ++p) {
        for (int q = p + 1; q <= p + h.nodes[p].descendants; ++q) {
            // Parents stand at lower positions, so the climb ends at p exactly when q is below it.
            // For p = 1 (a, 4 descendants) and q = 5 (a21), it goes 5, 4 (a2), 1.
            int up = q;
            while (up > p) up = h.nodes[up].parent;
            EXPECT_EQ(up, p) << q << " lies in the subtree of " << p;
        }
    }
}

TEST(Hierarchy, TheCrcFollowsTheShapeNotTheCase) {
    // b differs from a in case alone. In c the node C hangs under B, and in d it is renamed to D;
    // either change must alter the CRC.
    Hierarchy a, b, c, d;
    Build(a, 1, kRootABC);
    Build(b, 1, {{"_root_", ""}, {"a", "_ROOT_"}, {"b", "_ROOT_"}, {"c", "A"}});
    Build(c, 1, {{"_ROOT_", ""}, {"A", "_ROOT_"}, {"B", "_ROOT_"}, {"C", "B"}});
    Build(d, 1, {{"_ROOT_", ""}, {"A", "_ROOT_"}, {"B", "_ROOT_"}, {"D", "A"}});
    EXPECT_NE(a.crc, 0u);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_NE(a.crc, c.crc);
    EXPECT_NE(a.crc, d.crc);
}

TEST(Hierarchy, Refusals) {
    // Similar names are reported with the newcomer first. The comparison stops at a blank, so
    // "Gear L" and "Gear R" clash.
    struct Case {
        const char* why;
        std::vector<Added> nodes;
        const char* message;
    } cases[] = {
        {"a parent added later", {{"r", ""}, {"a", "b"}, {"b", "r"}}, "INTERNAL ERROR: Hierarchy: Unknown parent node: 'b'\n"},
        {"no such parent", {{"r", ""}, {"a", ""}}, "INTERNAL ERROR: Hierarchy: Unknown parent node: ''\n"},
        {"names alike but for case", {{"r", ""}, {"Gear", "r"}, {"GEAR", "r"}},
         "ERROR: Hierarchy: Similar node names: 'GEAR' and 'Gear'\n"},
        {"names alike up to a blank", {{"r", ""}, {"Gear L", "r"}, {"Gear R", "r"}},
         "ERROR: Hierarchy: Similar node names: 'Gear R' and 'Gear L'\n"},
        {"32 characters", {{"r", ""}, {"abcdefghijklmnopqrstuvwxyz012345", "r"}},
         "INTERNAL ERROR: Hierarchy: Too long node name: 'abcdefghijklmnopqrstuvwxyz012345'\n"},
    };
    for (const Case& c : cases) {
        Hierarchy h;
        EXPECT_EQ(CaptureRaised([&] { Build(h, 1, c.nodes); }).thrown, c.message) << c.why;
    }
    Hierarchy h;
    Build(h, 1, {{"r", ""}, {"abcdefghijklmnopqrstuvwxyz01234", "r"}});  // 31 characters
    EXPECT_EQ(h.count, 2);

    std::vector<Added> many(250, Added{"", "r"});
    std::vector<std::string> names;
    for (int i = 0; i < 251; ++i) names.push_back("n" + std::to_string(i));
    many[0] = Added{"r", ""};
    // The pointers are taken after the names vector is full; growing it later could move the
    // strings and leave them dangling.
    for (int i = 1; i < 250; ++i) many[i].name = names[i].c_str();
    Build(h, 1, many);
    EXPECT_EQ(h.count, 250);
    EXPECT_EQ(h.nodes[0].descendants, 249);
    // Init itself refuses the count, before any node is added. The Init(2) below shows that the
    // object can be used again after that.
    EXPECT_EQ(CaptureRaised([&] { h.Init(251); }).thrown, "INTERNAL ERROR: Hierarchy: Too many nodes (251)\n");

    h.Init(2);
    // With two nodes the valid indices are 0 and 1, so both 2 and -1 are refused by index.
    EXPECT_EQ(CaptureRaised([&] { h.Add(1, 2, "x", "r"); }).thrown, "ERROR: Hierarchy: add(2)\n");
    EXPECT_EQ(CaptureRaised([&] { h.Add(1, -1, "x", "r"); }).thrown, "ERROR: Hierarchy: add(-1)\n");
}

TEST(Hierarchy, BrokenAddingOrdersEndInAnErrorNotAHang) {
    // A node never added leaves the walk short.
    Hierarchy h;
    h.Init(3);
    h.Add(1, 0, "r", "");
    // Index 2 is the last of three and starts the sort although index 1 was left out. The walk
    // then reaches two nodes where three are expected.
    EXPECT_EQ(CaptureRaised([&] { h.Add(1, 2, "b", "r"); }).thrown, "ERROR: Hierarchy: wrong #sort nodes\n");
    // A node added twice links its brother chain into a ring.
    for (int lastChildFirst : {1, 0}) {
        Hierarchy ring;
        ring.Init(3);
        ring.Add(lastChildFirst, 0, "r", "");
        ring.Add(lastChildFirst, 1, "a", "r");
        ring.Add(lastChildFirst, 1, "a", "r");
        // The error surfaces at the last Add, when the ring is walked, and not at the repeated
        // one. The text is left open; what counts is that the walk ends, for both sibling orders.
        EXPECT_NE(CaptureRaised([&] { ring.Add(lastChildFirst, 2, "b", "r"); }).thrown, "") << lastChildFirst;
    }
}

}  // namespace

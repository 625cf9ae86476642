// The engine's general named tree (hierarchy files, skeletons): at most 250
// nodes with parent, first-child and next-brother links, names of at most
// 31 characters, a case-insensitive name index and a CRC of the shape.
//
// Nodes are added by index 0, 1, ..., n - 1 (node 0 the root, the others
// naming an earlier parent). Adding the last node puts the tree in
// depth-first order: position 0 is the root, a node comes before its
// children and the subtree of node p is positions p .. p + descendants; every
// parent position is lower and every child and brother position higher than
// the node's own. fileOrder tells under which index each position was added.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/containers/IHash.h"

#include <cstdint>

struct HierNode {
    int32_t parent;       // -1 for none
    int32_t firstChild;   // -1 for none
    int32_t nextBrother;  // -1 for none
    int32_t descendants;  // nodes in the subtree, the node not counted
};

struct HierName {
    char text[32];  // at most 31 characters
};

constexpr int kHierarchyMaxNodes = 250;

class Hierarchy {
public:
    Array<HierNode> nodes;
    int32_t count = 0;
    Array<HierName> names;
    int32_t nameCount = 0;
    IHash nameIndex;  // Str_HashNoCase (name, 0) & 0x7FFFFFFF -> position
    uint32_t crc = 0;
    Array<int32_t> fileOrder;  // per position, the index it was added under

    // Sizes for n nodes ("%s: Too many nodes (%i)" above 250).
    void Init(int n);
    // Adds node i under the earlier node named parentName (ignoring case);
    // node 0 has no parent. Adding node n - 1 finishes the tree: children in
    // the reverse order of their adding when lastChildFirst, else in it.
    void Add(int lastChildFirst, int i, const char* name, const char* parentName);
    // Empties the tree.
    void Clear();

    // The position of a name (ignoring case), or -1.
    int Find(const char* name) const;
    const char* Name(int position) const { return names[position].text; }

private:
    void Finish(int lastChildFirst);
};

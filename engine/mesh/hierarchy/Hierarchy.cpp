/*
 * Builds a named tree in two stages. Nodes are first linked under the index they are added with;
 * adding the last index then renumbers everything into depth-first positions, checks the links,
 * and computes the CRC and the name index. Init must therefore come first, the nodes must follow
 * in ascending order, and positions and name lookups mean something only once the last node is in.
 */
#include "mesh/hierarchy/Hierarchy.h"

#include "foundation/containers/KeySort.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Crc32.h"
#include "foundation/text/Str.h"

#include <cstring>

namespace {

const char kWho[] = "Hierarchy";

// Splits the value into bytes by shifts, lowest first, so the CRC does not depend on the machine's
// byte order.
uint32_t CrcInt(int32_t value, uint32_t crc) {
    const uint32_t u = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return Crc32_Update(bytes, 4, crc);
}

int32_t NameHash(const char* name) { return static_cast<int32_t>(Str_HashNoCase(name, 0) & 0x7FFFFFFFu); }

}  // namespace

void Hierarchy::Clear() {
    nodes.Clear();
    names.Clear();
    fileOrder.Clear();
    count = 0;
    nameCount = 0;
    crc = 0;
    nameIndex.SetSize(0);
}

void Hierarchy::Init(int n) {
    if (n > kHierarchyMaxNodes) ErrInternal("%s: Too many nodes (%i)", kWho, n);
    if (n < 0) n = 0;
    nodes.SetSize(n);
    names.SetSize(n);
    fileOrder.SetSize(n);
    count = n;
    nameCount = n;
    crc = 0;
    nameIndex.SetSize(n);
}

void Hierarchy::Add(int lastChildFirst, int i, const char* name, const char* parentName) {
    if (i < 0 || i >= count) ErrGeneral("%s: add(%i)", kWho, i);
    const size_t length = std::strlen(name);
    // One of the 32 characters is kept for the terminator, which the copy below includes.
    if (length > sizeof names[i].text - 1) ErrInternal("%s: Too long node name: '%s'", kWho, name);
    std::memcpy(names[i].text, name, length + 1);

    int parent = -1;
    if (i > 0) {
        // Searches only the nodes before i, so a parent must be added before its children.
        for (int j = 0; j < i && parent < 0; ++j) {
            if (Str_EqualNoCase(names[j].text, parentName)) parent = j;
        }
        if (parent < 0) ErrInternal("%s: Unknown parent node: '%s'", kWho, parentName);
    }
    nodes[i] = HierNode{parent, -1, -1, 0};
    if (parent >= 0) {
        // Puts the node at the front of its parent's child list, so adding A, B, C leaves the
        // chain C, B, A.
        nodes[i].nextBrother = nodes[parent].firstChild;
        nodes[parent].firstChild = i;
    }
    // Triggered by the index, not by a count of calls, so all other nodes must be in by now.
    if (i == count - 1) Finish(lastChildFirst);
}

void Hierarchy::Finish(int lastChildFirst) {
    // Every walk below is bounded by the node count: a node added twice can
    // have linked its chain into a ring.
    if (!lastChildFirst) {
        // Reverses each brother chain in place, turning C, B, A back into the order of adding.
        for (int p = 0; p < count; ++p) {
            int previous = -1;
            int node = nodes[p].firstChild;
            for (int steps = 0; node >= 0 && steps < count; ++steps) {
                const int next = nodes[node].nextBrother;
                nodes[node].nextBrother = previous;
                previous = node;
                node = next;
            }
            nodes[p].firstChild = previous;
        }
    }

    // Depth-first positions, counting each node in its ancestors' subtrees.
    Array<int32_t> position;
    position.SetSize(count);
    for (int i = 0; i < count; ++i) {
        position[i] = -1;
        nodes[i].descendants = 0;
    }
    int visited = 0;
    int node = count > 0 ? 0 : -1;
    while (node >= 0 && visited < count) {
        if (position[node] >= 0) break;  // a ring
        position[node] = visited++;
        int depth = 0;
        // Adds the node to the count of every ancestor. In a chain root, A, B the root ends with
        // 2, A with 1 and B with 0.
        for (int up = nodes[node].parent; up >= 0 && depth < count; up = nodes[up].parent, ++depth)
            ++nodes[up].descendants;
        if (nodes[node].firstChild >= 0) {
            node = nodes[node].firstChild;
            continue;
        }
        // From a node without children, climbs to the nearest node that has a next brother and
        // goes on there. Climbing past the root gives -1 and ends the walk.
        int climb = node;
        int guard = 0;
        while (climb >= 0 && nodes[climb].nextBrother < 0 && guard++ < count) climb = nodes[climb].parent;
        node = climb >= 0 ? nodes[climb].nextBrother : -1;
    }
    // Fewer visits than nodes means that some node cannot be reached from the root. Past this
    // check every entry of position is set, which the translation below relies on.
    if (visited < count) ErrGeneral("%s: wrong #sort nodes", kWho);

    // Links by position, then the records in position order.
    auto at = [&](int32_t index) { return index < 0 ? -1 : position[index]; };
    Array<IntKeyPair> order;
    order.SetSize(count);
    for (int i = 0; i < count; ++i) {
        nodes[i].parent = at(nodes[i].parent);
        nodes[i].firstChild = at(nodes[i].firstChild);
        nodes[i].nextBrother = at(nodes[i].nextBrother);
        order[i] = IntKeyPair{position[i], i};
    }
    // Sorting by position leaves the old index as the value. Positions 0, 2, 1 for indices 0, 1, 2
    // become the pairs (0,0), (1,2), (2,1), so fileOrder reads 0, 2, 1.
    SortIntKeyPairs(order.data, count);
    if (count > 0 && order[0].value != 0) ErrGeneral("%s: wrong root (A)", kWho);
    Array<HierNode> sortedNodes;
    Array<HierName> sortedNames;
    sortedNodes.SetSize(count);
    sortedNames.SetSize(count);
    for (int p = 0; p < count; ++p) {
        fileOrder[p] = order[p].value;
        sortedNodes[p] = nodes[order[p].value];
        sortedNames[p] = names[order[p].value];
    }
    nodes.Swap(sortedNodes);
    names.Swap(sortedNames);

    for (int p = 0; p < count; ++p) {
        const HierNode& n = nodes[p];
        // With parents always at lower positions, a single forward loop over the nodes meets each
        // parent before its children.
        if (n.parent >= p) ErrGeneral("%s: wrong parent %i", kWho, p);
        if (n.firstChild >= 0 && n.firstChild <= p) ErrGeneral("%s: wrong child %i", kWho, p);
        if (n.nextBrother >= 0 && n.nextBrother <= p) ErrGeneral("%s: wrong brother %i", kWho, p);
    }

    // Covers the count, the links and subtree sizes and, further down, the name hashes, all in
    // position order. Names that differ only in case give the same value, and fileOrder is left
    // out.
    crc = CrcInt(count, 0);
    for (int p = 0; p < count; ++p) {
        const HierNode& n = nodes[p];
        crc = CrcInt(n.parent, crc);
        crc = CrcInt(n.firstChild, crc);
        crc = CrcInt(n.nextBrother, crc);
        crc = CrcInt(n.descendants, crc);
    }
    nameIndex.SetSize(count);
    for (int p = 0; p < count; ++p) {
        const int32_t h = NameHash(names[p].text);
        int found = 0;
        int32_t* slot = nameIndex.FindOrInsert(h, found);
        // The index is keyed by hash alone, so two names are refused whenever their hashes agree,
        // not just when they are spelled alike.
        if (found) ErrGeneral("%s: Similar node names: '%s' and '%s'", kWho, names[*slot].text, names[p].text);
        *slot = p;
        crc = CrcInt(h, crc);
    }
}

int Hierarchy::Find(const char* name) const {
    const int32_t* p = nameIndex.Find(NameHash(name));
    return p ? *p : -1;
}

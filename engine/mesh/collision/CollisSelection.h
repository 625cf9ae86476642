// The collision blocks that an object (a mesh, a hierarchical mesh, a
// skinned object) exposes to the queries: one entry per block with its
// frame and two part masks, and the two part lists built from the masks.
//
// Masks: bit 7 = the entry takes part, bits 0 to 6 = parts 0 to 6 of its
// block; the single mask serves the single-answer queries and the all-hits
// quadrilateral query, the multi mask the all-hits segment query.
//
// Part lists (list 0 from the single masks, list 1 from the multi masks,
// both in one buffer, list 1 at the list offset): the number of listed
// entries, then per listed entry its index, its number n of listed parts and
// the n part indices ascending. Each list has room for total parts + 2 x
// entries + 1 bytes. A first byte of 255 in list 0 marks both lists stale:
// the next query rebuilds them (Fill) before walking them.
#pragma once

#include "foundation/containers/Array.h"

#include <cstdint>

struct CollisMesh;

struct CollisSelectionEntry {
    CollisMesh* block;
    uint16_t frame;
    uint8_t singleMask;
    uint8_t multiMask;
};

class CollisSelection {
public:
    static constexpr uint8_t kEntryOn = 0x80;
    static constexpr uint8_t kStale = 255;

    float radius = -1.0f;  // of the whole object about its origin; -1 for none
    Array<CollisSelectionEntry> entries;
    uint8_t* lists = nullptr;  // owned; list 0, then list 1 at listOffset
    int32_t listOffset = 0;

    CollisSelection() = default;
    ~CollisSelection() { Clear(); }
    CollisSelection(const CollisSelection&) = delete;
    CollisSelection& operator=(const CollisSelection&) = delete;

    // The entry of a block in a frame as owners make it: both masks 128,
    // then bit k of the single mask for every part k whose type has bit 0
    // (external or not given) and of the multi mask for every part whose
    // type has bit 1 (internal or not given). A null block gives masks 128.
    static CollisSelectionEntry EntryFor(CollisMesh* block, int frame);

    // Radius -1, no entries, the part lists freed.
    void Clear();
    // Both part lists for 'entryCount' entries of 'partCount' parts in all,
    // stale ("Personal collision" when they cannot be allocated).
    void Alloc(int entryCount, int partCount);
    // Entry i is enabled when the byte at flags + i * stride lacks 'bit'.
    void EnableByFlags(const uint8_t* flags, int stride, uint8_t bit);
    void SetEntryEnabled(int i, int on);
    // The radius of entry i's block when it has parts, else -1.
    float EntryRadius(int i) const;

    // Rebuilds both part lists from the entries ("Fill: Collis block is 0"
    // for a listed entry without block).
    void Fill();
    bool Stale() const { return !lists || lists[0] == kStale; }
    void MarkStale() {
        if (lists) lists[0] = kStale;
    }
    // List k (0 or 1), rebuilt first when stale.
    const uint8_t* PartList(int k);
    // Rebuilds stale lists; whether either lists an entry.
    int Refresh();
    // 1 when a mask of entry i enables the entry and a part.
    int EntryHasParts(int i) const;

private:
    // Writes one list from the single (0) or multi (1) masks into 'room'
    // bytes; returns its byte count.
    int FillList(uint8_t* out, int room, int mask);
};

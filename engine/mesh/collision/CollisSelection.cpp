/*
 * Turns the part masks of the entries into the two byte lists that queries walk. Enabling or
 * disabling an entry only marks the lists stale; PartList and Refresh rebuild them on demand, so
 * many edits cost one rebuild. Alloc must run before the first Fill, and its size is the room that
 * FillList checks against. Code that edits the entries directly has to call MarkStale itself.
 */
#include "mesh/collision/CollisSelection.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"

#include <cstddef>
#include <new>

CollisSelectionEntry CollisSelection::EntryFor(CollisMesh* block, int frame) {
    CollisSelectionEntry entry{block, static_cast<uint16_t>(frame), kEntryOn, kEntryOn};
    // A type of 3 sets the part's bit in both masks: parts of types 1, 3 and 2 give a single mask
    // of 0x83 and a multi mask of 0x86.
    for (int k = 0; block && k < block->parts.count && k < kCollisMaxParts; ++k) {
        const int32_t type = block->parts[k].type;
        if (type & 1) entry.singleMask |= static_cast<uint8_t>(1u << k);
        if (type & 2) entry.multiMask |= static_cast<uint8_t>(1u << k);
    }
    return entry;
}

void CollisSelection::Clear() {
    radius = -1.0f;
    entries.Clear();
    delete[] lists;
    lists = nullptr;
    listOffset = 0;
}

void CollisSelection::Alloc(int entryCount, int partCount) {
    delete[] lists;
    lists = nullptr;
    listOffset = 0;
    // Summed in 64 bits so that large counts cannot overflow before the check. Two entries with 5
    // parts need 5 + 4 + 1 = 10 bytes per list.
    const int64_t size = int64_t{partCount} + 2 * int64_t{entryCount} + 1;
    if (entryCount < 0 || partCount < 0 || size > INT32_MAX / 2) ErrNoMemory("Personal collision");
    lists = new (std::nothrow) uint8_t[static_cast<size_t>(size) * 2];
    if (!lists) ErrNoMemory("Personal collision");
    listOffset = static_cast<int32_t>(size);
    lists[0] = kStale;
    lists[listOffset] = 0;
}

void CollisSelection::EnableByFlags(const uint8_t* flags, int stride, uint8_t bit) {
    for (int i = 0; i < entries.count; ++i) SetEntryEnabled(i, (flags[static_cast<ptrdiff_t>(i) * stride] & bit) == 0);
    MarkStale();
}

void CollisSelection::SetEntryEnabled(int i, int on) {
    CollisSelectionEntry& entry = entries[i];
    if (on) {
        entry.singleMask |= kEntryOn;
        entry.multiMask |= kEntryOn;
    } else {
        // The part bits stay, so enabling the entry again brings back the same parts.
        entry.singleMask &= static_cast<uint8_t>(~kEntryOn);
        entry.multiMask &= static_cast<uint8_t>(~kEntryOn);
    }
    MarkStale();
}

float CollisSelection::EntryRadius(int i) const {
    const CollisMesh* block = entries[i].block;
    return block && block->parts.count > 0 ? block->radius : -1.0f;
}

int CollisSelection::FillList(uint8_t* out, int room, int mask) {
    int at = 1;
    int listed = 0;
    for (int i = 0; i < entries.count; ++i) {
        const CollisSelectionEntry& entry = entries[i];
        const uint8_t bits = mask == 0 ? entry.singleMask : entry.multiMask;
        // One comparison skips disabled entries (below 0x80) and enabled ones without parts
        // (exactly 0x80).
        if (bits <= kEntryOn) continue;
        if (!entry.block) ErrGeneral("Fill: Collis block is 0");
        // Counted ahead because n precedes the part indices. Mask 0x85 on entry 0 with three parts
        // writes 0, 2, 0, 2.
        int n = 0;
        for (int k = 0; k < kCollisMaxParts && k < entry.block->parts.count; ++k) n += (bits >> k) & 1;
        // The owner sized the lists for its entries and parts: never write
        // past them.
        if (at + 2 + n > room) ErrGeneral("Fill: Collis lists are too small");
        out[at++] = static_cast<uint8_t>(i);
        out[at++] = static_cast<uint8_t>(n);
        for (int k = 0; k < kCollisMaxParts && k < entry.block->parts.count; ++k) {
            if ((bits >> k) & 1) out[at++] = static_cast<uint8_t>(k);
        }
        ++listed;
    }
    // The count goes in last: list 0 keeps its stale mark until it is whole.
    out[0] = static_cast<uint8_t>(listed);
    return at;
}

void CollisSelection::Fill() {
    if (!lists) ErrGeneral("Fill: Collis lists are too small");
    // List 0 goes last because its first byte is the stale mark for both lists.
    FillList(lists + listOffset, listOffset, 1);
    FillList(lists, listOffset, 0);
}

const uint8_t* CollisSelection::PartList(int k) {
    if (Stale()) Fill();
    return k == 0 ? lists : lists + listOffset;
}

int CollisSelection::Refresh() {
    if (!lists) return 0;
    if (Stale()) Fill();
    return lists[0] > 0 || lists[listOffset] > 0 ? 1 : 0;
}

int CollisSelection::EntryHasParts(int i) const {
    if (i < 0 || i >= entries.count) return 0;
    return entries[i].singleMask > kEntryOn || entries[i].multiMask > kEntryOn ? 1 : 0;
}

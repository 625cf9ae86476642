// Sound pressure level records: how loud a preset's sounds are, per acoustic
// environment, in dB; and the evaluator that picks a sound object's record
// and turns its level into a linear factor.
//
// The reference for loud is 85 dB, whose factor is G = 10^(85 x 0.05). A
// level of exactly 0 dB counts as no level (factor 0.0).
#pragma once

#include "base/BaseObject.h"
#include "base/FastList.h"

#include <cstdint>

namespace snd {

// 10^(dB x 0.05) in double precision with 0.05 as a single-precision
// constant, held at the largest float; exactly 0 dB gives 0.0.
float levelFromDb(float decibels);

// The reference level (85 dB when the library loads) and its factor G.
float splReferenceLevel();
float splReferenceScale();
void setSplReferenceLevel(float decibels);

class SplInfo : public BaseObject, public FastListEntry {
public:
    SplInfo(float level, float secondLevel, uint32_t environmentMask)
        : level(level), secondLevel(secondLevel), environmentMask(environmentMask) {}

    float level;
    float secondLevel;  // held, not used by the scene
    uint32_t environmentMask;
    // The record's place in its list; fastListIndex, -1 while in none.
    int32_t index() const { return fastListIndex; }
};

// A preset's records in the host's order. It does not delete them.
class SplList : public FastList<SplInfo> {
public:
    SplList() : FastList<SplInfo>(1) {}
    // Appends a new record. When the list cannot grow it is emptied and
    // "Out of memory.\n" raised.
    SplInfo* add(float level, float secondLevel, uint32_t environmentMask);
    // Empties the list, then deletes the records it held.
    void deleteAll();
};

class Spl : public BaseObject {
public:
    // Keeps the current record while it still serves the environment mask;
    // otherwise takes the first record that does (none when none does) and
    // marks the level for recomputation.
    void choose(const SplList& list, uint32_t environmentMask);
    // Sets the level: 100.0 while occluded (and the record is chosen again
    // afterwards), G without a record (false), the record's factor when it
    // changed. True when a record applies.
    bool update(bool occluded);

    const SplInfo* current() const { return current_; }
    bool dirty() const { return dirty_ != 0; }
    // The level is computed again at the next update.
    void markDirty() { dirty_ = 1; }
    float level() const { return level_; }

private:
    const SplInfo* current_ = nullptr;
    uint8_t dirty_ = 0;
    float level_ = 0.0f;
    [[maybe_unused]] float blendWeight_ = 0.0f;  // held, never changed
};

}  // namespace snd

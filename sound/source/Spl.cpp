/*
 * Turns decibel levels into linear factors and keeps one file-wide reference level, whose factor
 * stands in when a sound has no matching record. choose picks a record by environment mask and
 * marks the level dirty; update then converts that record's decibels once and reuses the result
 * until it is marked again.
 */
#include "source/Spl.h"

#include "base/HeldFloats.h"

#include <cmath>
#include <memory>
#include <vector>

namespace snd {

namespace {

float referenceLevel = 85.0f;
float referenceScale = levelFromDb(85.0f);

}  // namespace

float levelFromDb(float decibels) {
    if (decibels == 0.0f) return 0.0f;
    // Every 20 dB is a factor of ten: 20 dB gives about 10, and 85 dB about 17783.
    return heldFloat(std::pow(10.0, static_cast<double>(decibels) * static_cast<double>(0.05f)));
}

float splReferenceLevel() { return referenceLevel; }

float splReferenceScale() { return referenceScale; }

void setSplReferenceLevel(float decibels) {
    referenceLevel = decibels;
    referenceScale = levelFromDb(decibels);
}

SplInfo* SplList::add(float level, float secondLevel, uint32_t environmentMask) {
    std::unique_ptr<SplInfo> record(new SplInfo(level, secondLevel, environmentMask));
    append(record.get());
    return record.release();
}

void SplList::deleteAll() {
    // The pointers are copied first because the list no longer holds them after unlinkAll.
    std::vector<SplInfo*> held;
    for (uint32_t i = 0; i < count(); ++i) held.push_back((*this)[i]);
    unlinkAll();
    for (SplInfo* record : held) delete record;
}

void Spl::choose(const SplList& list, uint32_t environmentMask) {
    if (list.count() == 0) {
        current_ = nullptr;
        return;
    }
    if (current_ && (current_->environmentMask & environmentMask)) return;
    current_ = nullptr;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->environmentMask & environmentMask) {
            current_ = list[i];
            break;
        }
    }
    dirty_ = 1;
}

bool Spl::update(bool occluded) {
    if (occluded) {
        level_ = 100.0f;
        // The cached factor was just overwritten, so the next unoccluded update must convert the
        // record again.
        dirty_ = 1;
        return true;
    }
    if (!current_) {
        level_ = splReferenceScale();
        return false;
    }
    if (!dirty_) return true;
    level_ = levelFromDb(current_->level);
    dirty_ = 0;
    return true;
}

}  // namespace snd

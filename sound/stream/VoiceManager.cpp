/*
 * Keeps a growable array of the streams that want to be heard, and writes each stream's position
 * back into the stream as its voice index. That index lets remove find an entry without a search.
 * Adding and removing disturb the loudness order, so ranks are meaningful only after sort.
 */
#include "stream/VoiceManager.h"

#include "base/SoundError.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace snd {

namespace {

// Descending by the key read as a signed 32-bit integer: for loudness
// values that are not negative this is the order of the values.
int compareKeys(const void* a, const void* b) {
    // As signed numbers, keys with the top bit set are negative and go last: 0x80000000 sorts
    // after 0. Comparing instead of subtracting avoids overflow between keys far apart.
    const int32_t ka = static_cast<int32_t>(static_cast<const VoiceEntry*>(a)->key);
    const int32_t kb = static_cast<int32_t>(static_cast<const VoiceEntry*>(b)->key);
    return ka < kb ? 1 : (ka > kb ? -1 : 0);
}

}  // namespace

VoiceManager::VoiceManager(int32_t capacity, int32_t step)
    : initialCapacity_(capacity == 0 ? 1024 : capacity), step_(step) {
    if (initialCapacity_ < 0) raiseError(this, "VoiceManager resize error: %d %d\n", initialCapacity_, 0);
    resize(initialCapacity_);
}

VoiceManager::~VoiceManager() {
    for (int32_t i = 0; i < count_; ++i) entries_[i].stream->setVoiceIndex(-1);
    count_ = 0;
    std::free(entries_);
}

VoiceManager& VoiceManager::voices() {
    static VoiceManager* instance = new VoiceManager(4096, 4096);
    return *instance;
}

void VoiceManager::resize(int32_t capacity) {
    if (capacity < count_) raiseError(this, "VoiceManager resize error: %d %d\n", capacity, count_);
    void* block = capacity > 0 ? std::malloc(static_cast<size_t>(capacity) * sizeof(VoiceEntry)) : nullptr;
    if (capacity > 0 && !block) raiseError(this, "VoiceManager - out of memory: %d\n", capacity);
    // On the first call there is no old block to copy from, and the count of 0 skips the copy.
    if (count_) std::memcpy(block, entries_, static_cast<size_t>(count_) * sizeof(VoiceEntry));
    std::free(entries_);
    entries_ = static_cast<VoiceEntry*>(block);
    capacity_ = capacity;
}

int32_t VoiceManager::add(StreamBase* stream) {
    if (count_ >= capacity_) {
        // With a step of 4096 a full table of 4096 grows to 8192; with a step of 0 a table of 1024
        // grows to 2048. The sum is taken in 64 bits and held at INT32_MAX, so a table already
        // that large fails the next check.
        int64_t grown = step_ ? int64_t{capacity_} + step_ : int64_t{capacity_} * 2;
        if (grown > INT32_MAX) grown = INT32_MAX;
        if (grown <= capacity_) raiseError(this, "VoiceManager - out of memory: %d\n", static_cast<int32_t>(grown));
        resize(static_cast<int32_t>(grown));
    }
    stream->setVoiceIndex(count_);
    entries_[count_].stream = stream;
    return ++count_;
}

void VoiceManager::remove(StreamBase* stream) {
    const int32_t index = stream->voiceIndex();
    if (index < 0 || index >= count_ || entries_[index].stream != stream) {
        stream->setVoiceIndex(-1);
        return;
    }
    --count_;
    // Removing index 1 of 5 moves entry 4 into place 1 and renumbers that stream. When the last
    // entry itself is removed, lowering the count is enough.
    if (index != count_) {
        entries_[index] = entries_[count_];
        entries_[index].stream->setVoiceIndex(index);
    }
    stream->setVoiceIndex(-1);
}

int32_t VoiceManager::sort() {
    // Keys are read once up front, so the comparisons work on fixed values. Equal keys may end up
    // in either order, as qsort is not stable.
    for (int32_t i = 0; i < count_; ++i) entries_[i].key = entries_[i].stream->sortKey();
    if (count_ > 1) std::qsort(entries_, static_cast<size_t>(count_), sizeof(VoiceEntry), compareKeys);
    for (int32_t i = 0; i < count_; ++i) entries_[i].stream->setVoiceIndex(i);
    return count_;
}

}  // namespace snd

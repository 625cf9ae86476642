// The voice manager: the table of the sound objects that currently want to
// be heard. The flush adds an object when it starts playing, removes it when
// it ends or is cancelled, and once per flush sorts the table by loudness,
// loudest first; each voice learns its rank through its voice index.
//
// Invariant: entry i holds a stream whose voiceIndex is i; a stream in no
// table has voiceIndex -1. Removal swaps the last entry in. The table only
// grows.
//
// Reached only under the render lock (the flush, the stream service, the
// sound objects' play and cancel).
#pragma once

#include "base/BaseObject.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

struct VoiceEntry {
    uint32_t key;        // sortKey at the last sort
    StreamBase* stream;  // not owned
};

class VoiceManager : public BaseObject {
public:
    // Capacity 0 stands for 1,024; a step of 0 doubles. A negative capacity
    // raises "VoiceManager resize error: %d %d\n", a failed allocation
    // "VoiceManager - out of memory: %d\n".
    VoiceManager(int32_t capacity, int32_t step);
    VoiceManager(const VoiceManager&) = delete;
    VoiceManager& operator=(const VoiceManager&) = delete;
    // Every voice gets voiceIndex -1.
    ~VoiceManager() override;

    // Appends a stream that is not a voice yet (the caller checks); returns
    // the new count.
    int32_t add(StreamBase* stream);
    // Takes the stream out (the last entry moves into its place); nothing
    // for a stream that is not a voice.
    void remove(StreamBase* stream);
    // Orders the voices by their sortKey as signed 32-bit integers, highest
    // first, and renumbers them; returns the count.
    int32_t sort();

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    StreamBase* at(int32_t index) const { return entries_[index].stream; }
    uint32_t keyAt(int32_t index) const { return entries_[index].key; }

    // The voice limit of the flush.
    int32_t limit() const { return limit_; }
    void setLimit(int32_t limit) { limit_ = limit; }

    // The process-wide table: capacity 4,096, step 4,096.
    static VoiceManager& voices();

private:
    void resize(int32_t capacity);

    VoiceEntry* entries_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t initialCapacity_;
    int32_t step_;
    int32_t limit_ = 16;
};

}  // namespace snd

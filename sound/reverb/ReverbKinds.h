// The four reverb kinds and the listener records they keep, laid out as the
// interfaces' makers published them (every field 4 bytes, no padding).
#pragma once

#include "reverb/Reverb.h"

#include "platform/EaxRecords.h"

#include <cstdint>

namespace snd {

// EAX 1.0 reverb record (16 bytes).
struct Eax1Record {
    uint32_t environment;
    float volume;
    float decayTime;
    float damping;
};
// The record goes to the property set as raw bytes, so its size and field order must stay those of
// the interface; four 4-byte fields make 16.
static_assert(sizeof(Eax1Record) == 16, "EAX 1.0 record");

// EAX 2.0 listener record (56 bytes).
using Eax2Record = eax::Eax2Listener;

// EAX 3.0 listener record (112 bytes).
struct Eax3Record {
    uint32_t environment;
    float environmentSize;
    float environmentDiffusion;
    int32_t room;
    int32_t roomHF;
    int32_t roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int32_t reflections;
    float reflectionsDelay;
    float reflectionsPan[3];
    int32_t reverb;
    float reverbDelay;
    float reverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    uint32_t flags;
};
// 22 single fields and two pans of three floats make 28 x 4 = 112.
static_assert(sizeof(Eax3Record) == 112, "EAX 3.0 record");

// I3DL2 listener record (48 bytes).
struct I3dl2Record {
    int32_t room;
    int32_t roomHF;
    float roomRolloffFactor;
    float decayTime;
    float decayHFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay;
    float diffusion;
    float density;
    float hfReference;
};
static_assert(sizeof(I3dl2Record) == 48, "I3DL2 record");

// The lowest room level (millibels).
constexpr int32_t kRoomFloor = -10000;

// The one kind whose loudness is a linear volume from 0 to 1 instead of a room level in millibels,
// so its fades multiply.
class EAX1Reverb : public Reverb {
public:
    int32_t getType() const override { return static_cast<int32_t>(record_.environment); }
    // Stored unchecked: -1 becomes 4294967295 in the record, and getType() turns it back into -1.
    void setType(int32_t environment) override { record_.environment = static_cast<uint32_t>(environment); }
    float get(int32_t id) const override;
    bool set(int32_t id, float value) override;
    void setLevel(float x) override;
    void apply(bool silent, bool full) override;
    const Eax1Record& record() const { return record_; }

private:
    Eax1Record record_{0, 0.0f, 0.0f, 0.0f};
    // Host parameter 100, a factor on the volume as it is written. It is no part of the record,
    // and 1.0 leaves the volume as set.
    float level_ = 1.0f;
};

// EAX 2.0 and 3.0 share the host's parameter numbers.
template <class Record>
class EaxListenerReverb : public Reverb {
public:
    float get(int32_t id) const override;
    bool set(int32_t id, float value) override;
    void setLevel(float x) override;
    void apply(bool silent, bool full) override;
    const Record& record() const { return record_; }

protected:
    Record record_{};
    // Parameter 100 again, here added to the room through its logarithm; 0 or less gives the
    // floor.
    float level_ = 1.0f;
};

class EAX2Reverb : public EaxListenerReverb<Eax2Record> {
public:
    // No setter touches the flags, so this value stays for the life of the object.
    EAX2Reverb() { record_.flags = 0x3F; }
    int32_t getType() const override { return static_cast<int32_t>(record_.environment); }
    void setType(int32_t environment) override { record_.environment = static_cast<uint32_t>(environment); }
};

class EAX3Reverb : public EaxListenerReverb<Eax3Record> {
public:
    EAX3Reverb() { record_.flags = 0x3F; }
    // The environment number plays no part here: the record's stays 0, and set() alone shapes the
    // reverb.
    int32_t getType() const override { return 0; }
    void setType(int32_t) override {}
};

class IAL2Reverb : public Reverb {
public:
    IAL2Reverb();
    int32_t getType() const override { return environment_; }
    // 0..25 load that preset row; other numbers are ignored.
    void setType(int32_t environment) override;
    float get(int32_t id) const override;
    bool set(int32_t id, float value) override;
    void setLevel(float x) override;
    void apply(bool silent, bool full) override;
    const I3dl2Record& record() const { return record_; }

    // Also the bound that setType() checks. It must match the rows given, as missing ones would
    // compile and be left zeroed.
    static constexpr int32_t kPresetCount = 26;
    static const I3dl2Record kPresets[kPresetCount];

private:
    // Kept beside the record, as I3dl2Record has no environment field.
    int32_t environment_ = 0;
    I3dl2Record record_;
};

}  // namespace snd

// Group controllers: a gain modulation read step by step from a table file,
// one entry per stream-service tick. Two controllers of one source on one
// stream share their place in the table and move in opposite directions.
//
// The table file is nothing but signed 16-bit little-endian values: 32,767
// is a gain of almost 1.0, 0 silence.
#pragma once

#include "control/ControlList.h"
#include "stream/AudioStream.h"

#include <cstddef>
#include <vector>

namespace snd {

class GroupControlSource : public ControlSource {
public:
    GroupControlSource(ControlList* list, int32_t code);

    // Reads the whole file (virtual file system) as the table; 1 on success.
    // A null name changes nothing; a file that does not open keeps the old
    // table; an empty or unreadable one leaves none.
    int loadTable(const char* name, float a, float b);
    Controller* newController(AudioStream* stream) override;

    int32_t code() const { return code_; }
    int32_t tableLength() const { return static_cast<int32_t>(table_.size()); }
    int16_t entry(int32_t index) const { return table_[static_cast<std::size_t>(index)]; }
    float firstNumber() const { return a_; }
    float secondNumber() const { return b_; }

private:
    int32_t code_;
    float a_ = 0.3f;
    float b_ = 1.0f;
    std::vector<int16_t> table_;
};

// The place in the table shared by the group controllers of one source on
// one stream.
class GroupCommonData : public BaseObject {
public:
    int32_t users = 1;
    int32_t index = 0;
    uint32_t lastTick = 0;
    float cachedValue = 0.0f;
    GroupControlSource* source = nullptr;
};

class GroupController : public Controller {
public:
    // Shares the data of a group controller of the same source already on
    // the stream; its sequence number is the count of users then.
    GroupController(AudioStream* stream, GroupControlSource* source);
    ~GroupController() override;

    int kind() const override { return kKindGroupController; }
    bool setControl(int32_t, float) override { return true; }
    // Gain x value for an odd sequence number, x (1 - value) for an even one.
    void apply() override;
    void onRender(int32_t, const AudioFormat*) override {}

    int32_t sequence() const { return sequence_; }
    const GroupCommonData* data() const { return data_; }
    GroupControlSource* source() const { return source_; }

private:
    GroupControlSource* source_;
    GroupCommonData* data_;
    int32_t sequence_;
};

}  // namespace snd

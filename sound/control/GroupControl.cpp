/*
 * Loads a table of 16-bit values and steps through it to scale stream gains. Controllers of one
 * source on one stream share a GroupCommonData, found when they are constructed and counted by its
 * users field; apply() advances it once per service tick.
 */
#include "control/GroupControl.h"

#include "base/HeldFloats.h"
#include "base/RenderSwitches.h"
#include "io/BinaryFile.h"

#include <new>

namespace snd {

GroupControlSource::GroupControlSource(ControlList* list, int32_t code) : ControlSource(list), code_(code) {}

int GroupControlSource::loadTable(const char* name, float a, float b) {
    if (!name) return 0;
    // Both numbers are replaced even if the file then does not open.
    a_ = a;
    b_ = b;
    BinaryFile file;
    if (!file.open(name, kFileRead)) return 0;
    // An odd last byte is dropped: 5 bytes give 2 entries.
    uint32_t length = file.size() / 2;
    table_.clear();
    if (length == 0) return 0;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(std::size_t{length} * 2);
        table_.resize(length);
    } catch (const std::bad_alloc&) {
        table_.clear();
        return 0;
    }
    if (!file.readExact(bytes.data(), length * 2)) {
        table_.clear();
        return 0;
    }
    // Low byte first; the bytes 00 C0 make 0xC000, which is -16384 as a signed value.
    for (uint32_t i = 0; i < length; ++i)
        table_[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return 1;
}

Controller* GroupControlSource::newController(AudioStream* stream) { return new GroupController(stream, this); }

GroupController::GroupController(AudioStream* stream, GroupControlSource* source)
    : Controller(stream), source_(source), data_(nullptr) {
    for (Controller* other = stream ? stream->controllers() : nullptr; other; other = other->next()) {
        if (other == this || other->kind() != kKindGroupController) continue;
        GroupController* sibling = static_cast<GroupController*>(other);
        if (sibling->source_ == source_) {
            data_ = sibling->data_;
            ++data_->users;
            break;
        }
    }
    if (!data_) {
        data_ = new GroupCommonData;
        data_->source = source_;
    }
    // The first controller gets 1 and applies x, the second gets 2 and applies 1 - x. For an entry
    // of 8192, x is 0.25, so they scale by 0.25 and 0.75.
    sequence_ = data_->users;
}

GroupController::~GroupController() {
    if (--data_->users == 0) delete data_;
}

void GroupController::apply() {
    AudioStream* s = stream();
    const int32_t length = source_->tableLength();
    if (!s || length == 0) return;
    float x;
    uint32_t tick = serviceTickCount();
    // The first controller to run in a tick reads the entry and moves the index; the others reuse
    // the cached value, which keeps the pair complementary.
    if (tick != data_->lastTick) {
        // The table may have been loaded again, shorter.
        if (data_->index >= length) data_->index = 0;
        x = static_cast<float>(source_->entry(data_->index)) / 32768.0f;
        data_->cachedValue = x;
        data_->index = (data_->index + 1) % length;
        data_->lastTick = tick;
    } else {
        x = data_->cachedValue;
    }
    s->setGain(heldProduct(s->gain(), (sequence_ & 1) ? x : 1.0f - x));
}

}  // namespace snd

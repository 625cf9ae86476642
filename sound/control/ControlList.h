// Controller definitions: a control list holds controller sources, and every
// stream made from the list's sample (or every mixer of the list's preset)
// gets one controller from each source.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class AudioStream;
class Controller;
class ControlSource;

// Input codes that sound objects send to their streams' controllers.
enum ControlInput {
    kInputSpeed = 64,
    kInputAngle = 65,
    kInputDistance = 66,
    kInputEnvironment = 67
};

// Flags of a control list: which inputs its sources listen to.
enum ControlListFlags : uint32_t {
    kListensSpeed = 1,
    kListensAngle = 2,
    kListensDistance = 4,
    kListensEnvironment = 8
};

class ControlList : public BaseObject {
public:
    ControlList() = default;
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;
    // Destroys every source in it.
    ~ControlList() override;

    // A source of class 1 (bound), 2 (group) or 3 (environment) for the
    // input code; another class logs "Unknown controller class id : %d\n"
    // and gives null.
    ControlSource* createSource(int32_t inputCode, int32_t classId);
    // One controller of every source for the stream, newest source first.
    void attachTo(AudioStream* stream);

    int32_t count() const { return count_; }
    ControlSource* head() const { return head_; }
    uint32_t flags() const { return flags_; }
    void addFlags(uint32_t flags) { flags_ |= flags; }

private:
    friend class ControlSource;

    int32_t count_ = 0;
    ControlSource* head_ = nullptr;
    uint32_t flags_ = 0;
};

class ControlSource : public BaseObject {
public:
    // Becomes the head of the list.
    explicit ControlSource(ControlList* list);
    ControlSource(const ControlSource&) = delete;
    ControlSource& operator=(const ControlSource&) = delete;
    ~ControlSource() override;

    // This source's controller for the stream, or null.
    virtual Controller* newController(AudioStream* stream) = 0;

    ControlList* list() const { return list_; }
    ControlSource* next() const { return next_; }

private:
    ControlList* list_;
    ControlSource* next_ = nullptr;
};

}  // namespace snd

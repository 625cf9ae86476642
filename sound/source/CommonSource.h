// What the host can find by name and make sounds from: the sample data of a
// file (AudioSource) or a preset (SoundSource). Both register their names in
// the global name table with key 0.
#pragma once

#include "base/BaseObject.h"
#include "base/GlobName.h"

#include <cstdint>

namespace snd {

class StreamBase;

class CommonSource : public BaseObject {
public:
    explicit CommonSource(const char* name);
    CommonSource(const CommonSource&) = delete;
    CommonSource& operator=(const CommonSource&) = delete;
    // The name leaves the table.
    ~CommonSource() override = default;

    const char* getName() const override { return nameEntry_.getName(); }

    // A free stream or sound object made from this source, or null.
    virtual StreamBase* getFreeObject(uint32_t flags) = 0;
    // A new stream or sound object made from this source.
    virtual StreamBase* newObject(uint32_t flags) = 0;

    // Raised by samples, sound objects and the host's lookups; nothing frees
    // a source when it reaches 0.
    int32_t useCount() const { return useCount_; }
    void addUse() { ++useCount_; }
    void dropUse() { --useCount_; }

private:
    GlobName nameEntry_;
    int32_t useCount_ = 0;
};

}  // namespace snd

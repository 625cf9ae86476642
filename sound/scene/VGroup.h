// Volume groups: the host's volume sliders, a level out of a number of
// steps. The group made with id 0 is the master group, which scales
// everything.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class VGroup : public BaseObject {
public:
    // A group with id 0 becomes the master group (replacing an earlier one).
    VGroup(int32_t level, int32_t steps, int32_t id);
    // Clears the master group when it is this one, and every preset's
    // reference to it.
    ~VGroup() override;

    void setLevel(int32_t level) { level_ = level; }
    // level / (steps - 1); a group of fewer than two steps has no range and
    // gives 1.0.
    float gain() const;

    int32_t level() const { return level_; }
    int32_t steps() const { return steps_; }
    int32_t id() const { return id_; }

    // The master group, or null.
    static VGroup* master();

private:
    int32_t level_;
    int32_t steps_;
    int32_t id_;
};

}  // namespace snd

#include "scene/VGroup.h"

#include "source/SoundSource.h"

namespace snd {

namespace {

VGroup* masterGroup = nullptr;

}  // namespace

VGroup::VGroup(int32_t level, int32_t steps, int32_t id) : level_(level), steps_(steps), id_(id) {
    if (id == 0) masterGroup = this;
}

VGroup::~VGroup() {
    if (masterGroup == this) masterGroup = nullptr;
    // Presets do not own their group: none may keep a deleted one.
    SoundSource::forgetVGroup(this);
}

float VGroup::gain() const {
    if (steps_ < 2) return 1.0f;
    return static_cast<float>(level_) / static_cast<float>(steps_ - 1);
}

VGroup* VGroup::master() { return masterGroup; }

}  // namespace snd

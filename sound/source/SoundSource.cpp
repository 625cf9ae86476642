/*
 * Links each preset into one process-wide list and gathers in it what its sound objects share:
 * samples, control flags and controllers. The constructor puts the preset at the head and the
 * destructor takes it out, so forgetVGroup can walk the living presets to clear a group pointer.
 * New objects come from a single factory function shared by all presets, and newObject returns
 * null until one is installed.
 */
#include "source/SoundSource.h"

#include "control/EmitControl.h"
#include "mix/Mixer.h"

namespace snd {

namespace {

SoundObjectFactory objectFactory = nullptr;
SoundSource* presetsHead = nullptr;

}  // namespace

SoundSource::SoundSource(const char* name) : CommonSource(name) {
    next_ = presetsHead;
    if (presetsHead) presetsHead->previous_ = this;
    presetsHead = this;
}

SoundSource::~SoundSource() {
    if (previous_) previous_->next_ = next_;
    else if (presetsHead == this) presetsHead = next_;
    if (next_) next_->previous_ = previous_;
    // Out of the list before they go, so that the list's own end touches
    // none of them.
    spl_.deleteAll();
}

StreamBase* SoundSource::getFreeObject(uint32_t) { return static_cast<StreamBase*>(objects_.free); }

StreamBase* SoundSource::newObject(uint32_t flags) { return objectFactory ? objectFactory(*this, flags) : nullptr; }

void SoundSource::setObjectFactory(SoundObjectFactory factory) { objectFactory = factory; }

void SoundSource::setProperties(int32_t mode, uint32_t properties) {
    mode_ = mode;
    properties_ = properties;
}

void SoundSource::setEAX(const float (&values)[6]) {
    for (int i = 0; i < 6; ++i) eax_[i] = values[i];
}

void SoundSource::addSample(SourceInfo* sample) {
    if (!sample) return;
    // Flags only accumulate here, so the preset keeps them for as long as it lives.
    controlFlags_ |= sample->controls().flags();
    pool_.add(sample);
}

void SoundSource::forceControl(int32_t value) {
    if (value > 0) controlFlags_ |= kForceControl;
}

void SoundSource::attachControllers(Mixer* mixer, const SelectionMasks* masks) {
    controlFlags_ |= controls_.flags();
    for (ControlSource* source = controls_.head(); source; source = source->next()) {
        Controller* made = source->newController(mixer);
        // The kind check guards the cast, and a source that made no controller is skipped.
        if (made && source->kind() == kKindEmitSource) static_cast<EmitControl*>(made)->attach(masks, &pool_);
    }
}

void SoundSource::forgetVGroup(const VGroup* group) {
    for (SoundSource* preset = presetsHead; preset; preset = preset->next_) {
        if (preset->vgroup_ == group) preset->vgroup_ = nullptr;
    }
}

}  // namespace snd

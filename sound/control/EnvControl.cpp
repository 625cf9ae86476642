/*
 * Scales a stream's gain by one of its source's two gains, picked from the environment number last
 * received through setControl.
 */
#include "control/EnvControl.h"

#include "base/HeldFloats.h"

#include <cmath>

namespace snd {

EnvControlSource::EnvControlSource(ControlList* list, int32_t inputCode) : ControlSource(list), inputCode_(inputCode) {
    if (list) list->addFlags(kListensEnvironment);
}

int EnvControlSource::set(float lowGain, float highGain) {
    low_ = lowGain;
    high_ = highGain;
    return 1;
}

Controller* EnvControlSource::newController(AudioStream* stream) { return new EnvController(stream, this); }

bool EnvController::setControl(int32_t code, float value) {
    if (code != kInputEnvironment) return true;
    if (!std::isfinite(value)) return false;
    environment_ = value;
    return true;
}

void EnvController::apply() {
    if (!stream()) return;
    // Exactly 4 still takes the low gain, as does the initial 0 before a code 67 arrives.
    float factor = environment_ > 4.0f ? source_->highGain() : source_->lowGain();
    // Multiplies the gain the stream already has instead of replacing it.
    stream()->setGain(heldProduct(stream()->gain(), factor));
}

}  // namespace snd

#include "control/EnvControl.h"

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

void EnvController::setControl(int32_t code, float value) {
    if (code == kInputEnvironment) environment_ = value;
}

void EnvController::apply() {
    if (!stream()) return;
    float factor = environment_ > 4.0f ? source_->highGain() : source_->lowGain();
    stream()->setGain(stream()->gain() * factor);
}

}  // namespace snd

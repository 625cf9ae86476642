#include "control/BoundControl.h"

namespace snd {

BoundControlSource::BoundControlSource(ControlList* list, int32_t inputCode)
    : ControlSource(list), inputCode_(inputCode) {
    if (!list) return;
    if (inputCode == kInputSpeed) list->addFlags(kListensSpeed);
    else if (inputCode == kInputAngle) list->addFlags(kListensAngle);
    else if (inputCode == kInputDistance) list->addFlags(kListensDistance);
}

int BoundControlSource::set(const float (&parameters)[7]) {
    bool allZero = true;
    for (float p : parameters) allZero = allZero && p == 0.0f;
    if (allZero) return 0;
    for (int i = 0; i < 7; ++i) p_[i] = parameters[i];
    return 1;
}

Controller* BoundControlSource::newController(AudioStream* stream) { return new BoundController(stream, this); }

void BoundController::setControl(int32_t code, float value) {
    if (code == source_->inputCode()) input_ = value;
}

void BoundController::apply() {
    AudioStream* s = stream();
    if (!s) return;
    const float* p = source_->parameters();
    const float v = input_;
    if (source_->inputCode() == kInputAngle) {
        s->setGain(s->gain() * p[4] * (p[5] + v * (p[6] - p[5])));
        return;
    }
    if (v < p[0] || v >= p[3]) {
        s->setGain(s->gain() * 0.0f);
        return;
    }
    enum { kRising, kFlat, kFalling } part = v < p[1] ? kRising : (v <= p[2] ? kFlat : kFalling);
    float g = p[4];
    if (part == kRising) g = p[4] * (v - p[0]) / (p[1] - p[0]);
    else if (part == kFalling) g = p[4] * (p[3] - v) / (p[3] - p[2]);
    float m;
    if (p[5] < 0.0f) {
        m = v / p[6];
        if (m < 0.01f) m = 0.01f;
    } else if (p[5] > 0.0f && p[6] > 0.0f) {
        m = p[5] + (v - p[1]) * (p[6] - p[5]) / (p[2] - p[1]);
        if (part == kRising && m < 0.5f * p[5]) m = 0.5f * p[5];
    } else {
        m = part == kRising ? p[5] : (part == kFlat ? 1.0f : p[6]);
    }
    s->setGain(s->gain() * g);
    s->setEffectivePitch(s->effectivePitch() * m);
}

}  // namespace snd

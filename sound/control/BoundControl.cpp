/*
 * Turns one input value, a speed, an angle or a distance, into changes of a stream's gain and
 * pitch. The source holds the seven parameters and tells its list which input it listens to; each
 * controller it creates keeps the latest input for its stream. apply multiplies what the stream
 * already has, so its effect builds on the values set before it.
 */
#include "control/BoundControl.h"

#include "base/HeldFloats.h"

#include <cmath>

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
    // All zeros are refused and the earlier parameters stay.
    if (allZero) return 0;
    for (int i = 0; i < 7; ++i) p_[i] = parameters[i];
    return 1;
}

Controller* BoundControlSource::newController(AudioStream* stream) { return new BoundController(stream, this); }

bool BoundController::setControl(int32_t code, float value) {
    // Another input's code is not an error, so it is accepted and ignored; false is kept for a
    // non-finite value.
    if (code != source_->inputCode()) return true;
    if (!std::isfinite(value)) return false;
    input_ = value;
    return true;
}

void BoundController::apply() {
    AudioStream* s = stream();
    if (!s) return;
    const float* p = source_->parameters();
    const float v = input_;
    // The single-precision formulas, each step held.
    if (source_->inputCode() == kInputAngle) {
        // Runs from p[5] at input 0 to p[6] at input 1: with 1 and 0.5, an input of 0.5 gives
        // 0.75. The pitch is left alone.
        const float line = heldSum(p[5], heldProduct(v, heldDifference(p[6], p[5])));
        s->setGain(heldProduct(heldProduct(s->gain(), p[4]), line));
        return;
    }
    if (v < p[0] || v >= p[3]) {
        s->setGain(heldProduct(s->gain(), 0.0f));
        return;
    }
    enum { kRising, kFlat, kFalling } part = v < p[1] ? kRising : (v <= p[2] ? kFlat : kFalling);
    float g = p[4];
    // Rising means p[0] <= v < p[1], so the divisor is above zero; falling is alike. With p[0] =
    // 10, p[1] = 20 and p[4] = 0.8, an input of 15 gives 0.4.
    if (part == kRising) g = heldQuotient(heldProduct(p[4], heldDifference(v, p[0])), heldDifference(p[1], p[0]));
    else if (part == kFalling) g = heldQuotient(heldProduct(p[4], heldDifference(p[3], v)), heldDifference(p[3], p[2]));
    float m;
    if (p[5] < 0.0f) {
        m = heldQuotient(v, p[6]);
        if (m < 0.01f) m = 0.01f;
    } else if (p[5] > 0.0f && p[6] > 0.0f) {
        // The pitch factor goes from p[5] at p[1] to p[6] at p[2] and continues along that line
        // outside them. With p[1] = 20, p[2] = 40 and factors 1 and 2, an input of 30 gives 1.5.
        const float rise = heldProduct(heldDifference(v, p[1]), heldDifference(p[6], p[5]));
        m = heldSum(p[5], heldQuotient(rise, heldDifference(p[2], p[1])));
        // With those numbers an input of 5 would give 0.25 and is raised to 0.5.
        if (part == kRising && m < 0.5f * p[5]) m = 0.5f * p[5];
    } else {
        m = part == kRising ? p[5] : (part == kFlat ? 1.0f : p[6]);
    }
    s->setGain(heldProduct(s->gain(), g));
    s->setEffectivePitch(heldProduct(s->effectivePitch(), m));
}

}  // namespace snd

// Bound controllers: a trapezoid gain curve and a pitch line over one input
// (speed, distance or a host code), or a gain line over the listener angle.
#pragma once

#include "control/ControlList.h"
#include "stream/AudioStream.h"

namespace snd {

class BoundControlSource : public ControlSource {
public:
    // Codes 64, 65 and 66 set list flags 1, 2 and 4.
    BoundControlSource(ControlList* list, int32_t inputCode);

    // P0 to P6; all seven exactly 0.0 are refused (0), keeping the old ones.
    // The natives refuse non-finite ones before.
    int set(const float (&parameters)[7]);
    Controller* newController(AudioStream* stream) override;

    int32_t inputCode() const { return inputCode_; }
    const float* parameters() const { return p_; }

private:
    int32_t inputCode_;
    float p_[7] = {};
};

class BoundController : public Controller {
public:
    BoundController(AudioStream* stream, BoundControlSource* source) : Controller(stream), source_(source) {}

    int kind() const override { return kKindController; }
    // The source's code sets the input; a non-finite input is left out.
    bool setControl(int32_t code, float value) override;
    // Angle (code 65): gain x P4 x (P5 + v (P6 - P5)). Other codes: gain 0
    // outside [P0, P3), rising from P0 to P4 at P1, flat to P2, falling to
    // 0 at P3; pitch by the line through (P1, P5) and (P2, P6), or
    // proportional to v for P5 < 0. Products that overflow are held.
    void apply() override;
    void onRender(int32_t, const AudioFormat*) override {}

    float input() const { return input_; }

private:
    BoundControlSource* source_;
    float input_ = 0.0f;
};

}  // namespace snd

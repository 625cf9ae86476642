// Environment controllers: one of two gains, chosen by the environment
// number the sound object sends with code 67.
#pragma once

#include "control/ControlList.h"
#include "stream/AudioStream.h"

namespace snd {

class EnvControlSource : public ControlSource {
public:
    // Sets list flag 8; the code is kept.
    EnvControlSource(ControlList* list, int32_t inputCode);

    int set(float lowGain, float highGain);
    Controller* newController(AudioStream* stream) override;

    int32_t inputCode() const { return inputCode_; }
    float lowGain() const { return low_; }
    float highGain() const { return high_; }

private:
    int32_t inputCode_;
    float low_ = 0.0f;
    float high_ = 0.0f;
};

class EnvController : public Controller {
public:
    EnvController(AudioStream* stream, EnvControlSource* source) : Controller(stream), source_(source) {}

    int kind() const override { return kKindController; }
    // Code 67 sets the environment; a non-finite one is left out.
    bool setControl(int32_t code, float value) override;
    // The high gain above environment 4, else the low gain.
    void apply() override;
    void onRender(int32_t, const AudioFormat*) override {}

private:
    EnvControlSource* source_;
    float environment_ = 0.0f;
};

}  // namespace snd

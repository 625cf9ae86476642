// hv_snd's formulas: double precision, conversions truncate.
#include "mix/Sampler.h"
#include "variant/BuildVariant.h"

#include "base/HeldFloats.h"

namespace snd {

namespace {

// With an output rate of 0 the ratio falls back to 1, so only the pitch sets the step. A source at
// 22050 into an output at 44100 with pitch 1 gives 0.5, half of kUnityStep.
int32_t targetStep(uint32_t sourceRate, uint32_t outputRate, float pitch) {
    double ratio = outputRate ? static_cast<double>(sourceRate) / static_cast<double>(outputRate) : 1.0;
    double p = ratio * static_cast<double>(pitch);
    // NaN compares false with both limits and would pass the clamps below untouched, so it is
    // replaced first, here by the lowest pitch.
    if (std::isnan(p)) p = 0.01;
    if (p < 0.01) p = 0.01;
    if (p > 7.5) p = 7.5;
    return truncateToInt(p * static_cast<double>(kUnityStep));
}

int32_t targetGain(float gain) { return truncateToInt(static_cast<double>(gain) * kUnityGain); }

float emitVolume(double r1, float volumeSpread, float volumeScale) {
    // With r1 at 0 the volume is volumeScale itself; a spread of 0.5 and r1 of 1 halve it.
    return heldFloat((1.0 - volumeSpread * r1) * volumeScale);
}

float emitPitch(double r2, float pitchSpread) { return heldFloat(1.0 + pitchSpread * (r2 - 0.5)); }

int32_t emitInterval(uint32_t mixRate, double r3, float intervalSpread, float eventsPerSecond) {
    return truncateToInt(static_cast<double>(mixRate) * (1.0 + 1.8 * intervalSpread * (r3 - 0.5)) / eventsPerSecond);
}

int32_t hundredths(float decibels) { return truncateToInt(static_cast<double>(decibels) * 100.0); }

// The scale is linear in x: 1 gives 0, 0.5 gives 15000 and 0 gives 30000.
int32_t fadeMillibels(float x) { return truncateToInt((1.0 - static_cast<double>(x)) * 30000.0); }

constexpr BuildVariant kPlain{"hv_snd",  truncateToInt, targetStep, targetGain,   emitVolume,
                              emitPitch, emitInterval,  hundredths, fadeMillibels};

}  // namespace

const BuildVariant& plainVariant() { return kPlain; }

}  // namespace snd

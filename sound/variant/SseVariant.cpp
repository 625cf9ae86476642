// hv_snd_sse's formulas: single precision, conversions round to nearest.
#include "mix/Sampler.h"
#include "variant/BuildVariant.h"

#include "base/HeldFloats.h"

namespace snd {

namespace {

int32_t targetStep(uint32_t sourceRate, uint32_t outputRate, float pitch) {
    float ratio = outputRate ? static_cast<float>(sourceRate) / static_cast<float>(outputRate) : 1.0f;
    float p = heldProduct(ratio, pitch);
    // NaN goes to the upper limit here, while hv_snd's targetStep sends it to the lower one, 0.01.
    if (std::isnan(p)) p = 7.5f;
    if (p < 0.01f) p = 0.01f;
    if (p > 7.5f) p = 7.5f;
    // The upper limit keeps the product inside int32_t: 7.5 * 268435456 is 2013265920, below
    // 2147483647.
    return roundToInt(static_cast<double>(p * 268435456.0f));
}

// The factor lies 65536 below 2^31 and a float holds it exactly, so a gain of 1 still fits an
// int32_t.
int32_t targetGain(float gain) { return roundToInt(heldProduct(gain, 2147418112.0f)); }

float emitVolume(double r1, float volumeSpread, float volumeScale) {
    return heldProduct(1.0f - volumeSpread * static_cast<float>(r1), volumeScale);
}

float emitPitch(double r2, float pitchSpread) { return 1.0f + pitchSpread * (static_cast<float>(r2) - 0.5f); }

int32_t emitInterval(uint32_t mixRate, double r3, float intervalSpread, float eventsPerSecond) {
    // Each product held, as a float overflows.
    const float spread = heldProduct(heldProduct(1.8f, intervalSpread), static_cast<float>(r3) - 0.5f);
    // The spread is centred on r3 = 0.5, where the factor is 1: a mix rate of 44100 and 10 events
    // per second then give 4410 frames.
    const float frames = heldQuotient(heldProduct(static_cast<float>(mixRate), 1.0f + spread), eventsPerSecond);
    return roundToInt(frames);
}

// Rounding shows in the last unit: 6.0078125 gives 600.78125 and so 601, where hv_snd's truncation
// gives 600.
int32_t hundredths(float decibels) { return roundToInt(heldProduct(decibels, 100.0f)); }

int32_t fadeMillibels(float x) { return roundToInt((1.0f - x) * 30000.0f); }

constexpr BuildVariant kSse{"hv_snd_sse", roundToInt,   targetStep, targetGain,   emitVolume,
                            emitPitch,    emitInterval, hundredths, fadeMillibels};

}  // namespace

const BuildVariant& sseVariant() { return kSse; }

}  // namespace snd

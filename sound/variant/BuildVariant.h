// What differs between the two builds of the library, behind one table.
//
// hv_snd and hv_snd_sse are compiled from the same sources, hv_snd_sse with
// SSE code generation for the whole library (sound/CMakeLists.txt). Beyond
// code generation they differ only in the formulas of this table: hv_snd
// converts floats to integers by truncation and takes some products in double
// precision; hv_snd_sse rounds to the nearest integer and keeps those
// products in single precision.
//
// Both instances are in both libraries (PlainVariant.cpp, SseVariant.cpp),
// so either can be tested anywhere. buildVariant() is the one the library
// runs, chosen in one place (BuildVariant.cpp). Code that differs calls
// through buildVariant(); nothing else tests which build it is.
#pragma once

#include <cmath>
#include <cstdint>

namespace snd {

struct BuildVariant {
    // The library this variant makes: "hv_snd" or "hv_snd_sse".
    const char* library;

    // The build's conversion of a float to an integer (segment lengths and
    // marker offsets of AudioSource).
    int32_t (*toInt)(double v);

    // Sampler targets of a block: the 4.28 step for a source rate, an output
    // rate (0: no output format, ratio 1) and a pitch, clamped to 0.01..7.5;
    // and the gain (1.0 gives kUnityGain). hv_snd takes the ratio in double
    // precision and truncates, a NaN pitch giving 0.01; hv_snd_sse computes
    // in single precision and rounds, a NaN pitch giving 7.5.
    int32_t (*targetStep)(uint32_t sourceRate, uint32_t outputRate, float pitch);
    int32_t (*targetGain)(float gain);

    // An emitter event's values from the generator's draws r1, r2, r3 in
    // 0..1: volume, pitch and the interval to the next event in frames.
    // hv_snd works in double precision and truncates the interval;
    // hv_snd_sse works in single precision and rounds it. Volumes and
    // products that overflow a float are held at the largest one.
    float (*emitVolume)(double r1, float volumeSpread, float volumeScale);
    float (*emitPitch)(double r2, float pitchSpread);
    int32_t (*emitInterval)(uint32_t mixRate, double r3, float intervalSpread, float eventsPerSecond);

    // A level in decibels as the hundredths an EAX property takes
    // (occlusion, obstruction): hv_snd truncates value x 100, hv_snd_sse
    // rounds it.
    int32_t (*hundredths)(float decibels);

    // The I3DL2 reverb's room attenuation at cross-fade level x, in
    // millibels: (1 - x) x 30000, truncated in double precision by hv_snd,
    // rounded in single precision by hv_snd_sse.
    int32_t (*fadeMillibels)(float x);
};

// The two instances.
const BuildVariant& plainVariant();
const BuildVariant& sseVariant();

// The one this library runs.
const BuildVariant& buildVariant();

// The conversions the variants are made of. Both saturate at the 32-bit
// range; NaN gives 0.
inline int32_t saturateToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
inline int32_t truncateToInt(double v) { return saturateToInt(v); }
inline int32_t roundToInt(double v) { return saturateToInt(std::nearbyint(v)); }

}  // namespace snd

// The material of the mixing benchmarks: 64 looping mono samples of 44.1 kHz
// (two seconds of a tone each, a different pitch per source), written as
// WAVE files into a fresh folder that becomes the data root and the working
// folder (where the library writes its log); the folder is removed when the
// process exits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mixbench {

constexpr int kSources = 64;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kSampleFrames = 2 * kRate;
// One stream-service block: 40 ms.
constexpr int32_t kBlockFrames = kRate / 25;

struct Material {
    Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    ~Material();

    std::string folder;
    std::vector<std::string> names;
    std::vector<std::vector<int16_t>> samples;
    // A pitch per source, between 0.8 and 1.25.
    std::vector<float> pitches;
};

// Made once per process.
const Material& material();

// Where source i stands in block n of the positioned benchmarks, and how it
// moves: on a ring around the listener (radius 2 to 23 units), drifting
// round from block to block, so distances, directions and Doppler shifts
// change all the time.
void ringPlace(int i, int64_t block, double (&position)[3], float (&velocity)[3]);

}  // namespace mixbench

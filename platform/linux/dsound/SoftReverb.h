// The wave-file device's own reverb: what a sound card with EAX 2.0 adds to
// its mix, in software, driven by the EAX 2.0 listener record the program
// writes. A small design of our own: the send is delayed by the reflections'
// delay and read at four early taps (the reflections), and, after the
// reverb's delay, fed to four feedback combs whose gains give the record's
// decay time, mixed into two channels and diffused by two all-pass filters
// each (the late reverb). Room, reflections and reverb levels scale the two
// parts. The record's HF values, environment size and diffusion and air
// absorption are kept by the device but not heard.
#pragma once

#include "platform/EaxRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsx {

using EaxListenerRecord = eax::Eax2Listener;

// The record a card starts with: the generic environment, but with the room
// at its floor, so that a program that sets no reverb hears the dry mix.
EaxListenerRecord QuietListenerRecord();

// A level in hundredths of a decibel as a gain; 0 at the floor (-10000).
float LevelGain(int32_t hundredths);

class SoftReverb {
public:
    // Takes the record's values (limited to the ranges EAX 2.0 allows) at a
    // sample rate. A change of rate starts from silence.
    void configure(const EaxListenerRecord& record, uint32_t rate);
    // False while the room is at its floor: nothing is added, and the tail
    // of an earlier reverb is dropped.
    bool active() const { return active_; }
    // Adds the reverb of 'frames' mono send samples to interleaved stereo
    // output.
    void process(const float* send, float* stereo, size_t frames);

private:
    void clear();

    bool active_ = false;
    uint32_t rate_ = 0;
    // The send's history, long enough for the longest delays.
    std::vector<float> history_;
    size_t at_ = 0;
    std::array<size_t, 4> taps_{};  // the early taps' delays
    size_t lateDelay_ = 0;
    float early_ = 0.0f;  // room x reflections
    float late_ = 0.0f;   // room x reverb
    struct Line {
        std::vector<float> data;
        size_t at = 0;
        float gain = 0.0f;
    };
    std::array<Line, 4> combs_;
    std::array<float, 4> combInput_{};
    std::array<Line, 4> allPasses_;  // two for the left channel, two for the right
};

}  // namespace dsx

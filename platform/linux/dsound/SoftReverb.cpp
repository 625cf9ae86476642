#include "SoftReverb.h"

#include <algorithm>
#include <cmath>

namespace dsx {

namespace {

constexpr int32_t kFloor = -10000;
// The early taps after the reflections' delay (s), their gains, and the
// channel each goes to (0 left, 1 right).
constexpr float kTapDelays[4] = {0.0f, 0.0043f, 0.0121f, 0.0197f};
constexpr float kTapGains[4] = {1.0f, 0.85f, 0.6f, 0.45f};
constexpr int kTapChannels[4] = {0, 1, 0, 1};
// Comb and all-pass lengths (s): mutually prime in samples at the usual
// rates, so that their echoes do not line up.
constexpr float kCombDelays[4] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
constexpr float kAllPassDelays[4] = {0.0050f, 0.0017f, 0.0053f, 0.0019f};
constexpr float kAllPassGain = 0.6f;
// The longest history a send needs: reflections 0.3 s, reverb 0.1 s, the
// last early tap.
constexpr float kLongestDelay = 0.3f + 0.1f + 0.02f;

// v limited to lo..hi; lo when v is not a number.
float Limit(float v, float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }
int32_t Limit(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

size_t Samples(float seconds, uint32_t rate) {
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
}

}  // namespace

EaxListenerRecord QuietListenerRecord() {
    return EaxListenerRecord{kFloor, -100, 0.0f, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0, 7.5f, 1.0f, -5.0f, 0x3F};
}

float LevelGain(int32_t hundredths) {
    if (hundredths <= kFloor) return 0.0f;
    return std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

void SoftReverb::clear() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    for (Line& line : combs_) std::fill(line.data.begin(), line.data.end(), 0.0f);
    for (Line& line : allPasses_) std::fill(line.data.begin(), line.data.end(), 0.0f);
}

void SoftReverb::configure(const EaxListenerRecord& record, uint32_t rate) {
    if (rate == 0) rate = 44100;
    if (rate != rate_) {
        rate_ = rate;
        history_.assign(Samples(kLongestDelay, rate) + 1, 0.0f);
        at_ = 0;
        for (int i = 0; i < 4; ++i) {
            combs_[i].data.assign(std::max<size_t>(Samples(kCombDelays[i], rate), 1), 0.0f);
            combs_[i].at = 0;
            allPasses_[i].data.assign(std::max<size_t>(Samples(kAllPassDelays[i], rate), 1), 0.0f);
            allPasses_[i].at = 0;
        }
    }
    const int32_t room = Limit(record.room, kFloor, 0);
    const bool wasActive = active_;
    active_ = room > kFloor;
    if (!active_) {
        if (wasActive) clear();
        return;
    }
    const float decay = Limit(record.decayTime, 0.1f, 20.0f);
    const float reflectionsDelay = Limit(record.reflectionsDelay, 0.0f, 0.3f);
    const float reverbDelay = Limit(record.reverbDelay, 0.0f, 0.1f);
    for (int t = 0; t < 4; ++t) taps_[t] = Samples(reflectionsDelay + kTapDelays[t], rate);
    lateDelay_ = Samples(reflectionsDelay + reverbDelay, rate);
    const float roomGain = LevelGain(room);
    early_ = roomGain * LevelGain(Limit(record.reflections, kFloor, 1000));
    // The four combs sum to twice one comb's power; each comb's input is
    // scaled so that its own power gain is 1.
    late_ = roomGain * LevelGain(Limit(record.reverb, kFloor, 2000)) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const float seconds = static_cast<float>(combs_[i].data.size()) / static_cast<float>(rate);
        // 60 dB down after the decay time.
        const float g = std::pow(10.0f, -3.0f * seconds / decay);
        combs_[i].gain = g;
        combInput_[i] = std::sqrt(1.0f - g * g);
    }
}

void SoftReverb::process(const float* send, float* stereo, size_t frames) {
    if (!active_ || history_.empty()) return;
    const size_t n = history_.size();
    auto past = [this, n](size_t delay) { return history_[(at_ + n - delay % n) % n]; };
    for (size_t f = 0; f < frames; ++f) {
        history_[at_] = send[f];
        float out[2] = {0.0f, 0.0f};
        for (int t = 0; t < 4; ++t) {
            out[kTapChannels[t]] += early_ * kTapGains[t] * past(taps_[t]);
        }
        const float x = past(lateDelay_);
        float c[4];
        for (int i = 0; i < 4; ++i) {
            Line& comb = combs_[i];
            c[i] = comb.data[comb.at];
            comb.data[comb.at] = x * combInput_[i] + c[i] * comb.gain;
            comb.at = (comb.at + 1) % comb.data.size();
        }
        float channel[2] = {c[0] - c[1] + c[2] - c[3], c[0] + c[1] - c[2] - c[3]};
        for (int i = 0; i < 4; ++i) {
            Line& pass = allPasses_[i];
            float& v = channel[i / 2];
            const float delayed = pass.data[pass.at];
            pass.data[pass.at] = v + kAllPassGain * delayed;
            v = delayed - kAllPassGain * v;
            pass.at = (pass.at + 1) % pass.data.size();
        }
        stereo[2 * f] += out[0] + late_ * channel[0];
        stereo[2 * f + 1] += out[1] + late_ * channel[1];
        at_ = (at_ + 1) % n;
    }
}

}  // namespace dsx

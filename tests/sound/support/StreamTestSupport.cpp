/*
 * Writes sample files, generates plain signals and sets up the engine's shared state for stream
 * tests. The fixture wraps SoundFolder's set-up and clean-up, switching SIMD rendering off for the
 * test and on again afterwards. ScriptedSource answers marker and loop questions from its public
 * fields, which a test may change at any time.
 */
#include "support/StreamTestSupport.h"

#include "base/RenderSwitches.h"
#include "io/SmallFmt.h"
#include "io/WaveFile.h"

#include <cmath>

namespace soundtest {

// A failed ASSERT marks the test as failed but returns only from this function, so the caller goes
// on. Stereo samples are given interleaved.
void writePcmWave(const std::string& name, uint32_t rate, uint32_t channels, const std::vector<int16_t>& samples,
                  const std::vector<std::pair<uint32_t, uint32_t>>& loops, const std::vector<uint32_t>& cues) {
    snd::WaveFile wave;
    snd::SmallFmt format;
    format.set(rate, channels, 16);
    ASSERT_TRUE(wave.setFormat(&format));
    ASSERT_TRUE(wave.create(name.c_str()));
    std::string bytes;
    for (int16_t s : samples) bytes += le16(static_cast<uint16_t>(s));
    ASSERT_EQ(wave.write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    for (const auto& loop : loops) wave.addLoop(loop.first, loop.second);
    for (uint32_t cue : cues) wave.addCue(cue);
    wave.close();
}

// Values past 32,767 wrap: with scale 1, sample 32,768 is -32,768.
std::vector<int16_t> rampSamples(size_t n, int scale) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(static_cast<int>(i) * scale);
    return out;
}

std::vector<int16_t> constantSamples(size_t n, int16_t value) { return std::vector<int16_t>(n, value); }

// Nothing is clamped, so the amplitude must not exceed 32,767.
std::vector<int16_t> sineSamples(size_t n, double frequency, uint32_t rate, double amplitude) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * kPi * frequency * double(i) / rate)));
    return out;
}

void announceRate(uint32_t rate) {
    snd::SmallFmt format;
    format.set(rate, 2, 16);
    snd::announceMixFormat(&format);
}

void StreamFolder::SetUp() {
    SoundFolder::SetUp();
    snd::setSimdRender(false);
}

void StreamFolder::TearDown() {
    // Sources go first, while the mixing format and the test folder still stand.
    snd::AudioSource::deleteAll();
    snd::announceMixFormat(nullptr);
    snd::setSimdRender(true);
    SoundFolder::TearDown();
}

uint32_t ScriptedSource::nextMarker(int32_t& cursor) const {
    if (markers.empty()) return 0;
    // The modulo keeps the index valid if the list has shrunk since the last call. With three
    // markers, cursor 2 gives the third and becomes 0.
    uint32_t at = static_cast<uint32_t>(cursor) % markers.size();
    cursor = static_cast<int32_t>((at + 1) % markers.size());
    return markers[at];
}

bool ScriptedSource::loopRange(uint32_t& start, uint32_t& end) const {
    // Without a loop both ends are zeroed, so the caller finds no stale range.
    start = loop ? loopStart : 0;
    end = loop ? loopEnd : 0;
    return loop;
}

}  // namespace soundtest

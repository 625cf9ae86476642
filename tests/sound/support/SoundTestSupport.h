// Helpers of the sound tests: a fresh folder that is both the data root of
// the virtual file system and the working folder (where "sound.log" goes),
// the log's contents, raised texts, and RIFF bytes built in memory.
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace soundtest {

// (M_PI is not standard C++; mingw leaves it out.)
constexpr double kPi = 3.14159265358979323846;

// Each test starts with an empty log ring and no "sound.log" open.
class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything left in the ring (drained in 1,024-byte steps).
    std::string drainAll();
    // The contents of "sound.log" ("" when it does not exist), read as the
    // text file it is written as (on Windows its lines end in CR LF).
    std::string logFile() const;

    testhost::TempDir dir;

private:
    std::string oldFolder_;
};

// The text of the SoundError the call raised; "" when it returned normally;
// "<other>" for anything else.
std::string raisedText(const std::function<void()>& call);

std::string le16(uint16_t v);
std::string le32(uint32_t v);
// The little-endian 32-bit word at 'at'.
uint32_t le32At(const std::string& bytes, size_t at);
// Whether the bytes are a whole file of the wave-file device: a 16-bit
// stereo PCM WAV file whose header's sizes hold all that follows it, in
// whole frames, at least one.
::testing::AssertionResult wholeDeviceWave(const std::string& bytes);

// A "fmt " payload of 16 bytes (tag, channels, rate, byte rate, block align,
// bits) with byte rate and block align from the others unless given.
std::string formatPayload(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1);

// Chunks of a RIFF file, as they are to lie on disk.
class RiffBuilder {
public:
    // Identifier, the payload's size and the payload (no pad byte).
    RiffBuilder& chunk(const std::string& id, const std::string& payload);
    // Identifier and a size that need not match what follows.
    RiffBuilder& header(const std::string& id, uint32_t size);
    RiffBuilder& bytes(const std::string& raw);
    // "RIFF", the size of what follows, "WAVE" and the chunks.
    std::string wave() const;
    const std::string& body() const { return body_; }

private:
    std::string body_;
};

// n bytes counting 0, 1, 2, ... (mod 256).
std::string ramp(size_t n);

// Whether 'done' came to hold, asked every millisecond. What another thread
// does (the stream service's timer, the loader, a device's mixer) comes in
// its own time, which a busy machine stretches: the minute only keeps a
// broken build from hanging.
bool eventually(const std::function<bool()>& done);

}  // namespace soundtest

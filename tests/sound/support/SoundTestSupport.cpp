/*
 * Gives each test a folder of its own and tools to read the log and build or check RIFF data.
 * SetUp makes the folder both the working directory and the data root, and TearDown reverses this.
 * The byte helpers build on each other: le16 serves le32, which serves the chunk builder, while
 * wholeDeviceWave reads values back through le32At.
 */
#include "support/SoundTestSupport.h"

#include "base/SoundError.h"
#include "base/SoundLog.h"

#include "platform/Qmx.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

namespace soundtest {

void SoundFolder::SetUp() {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) oldFolder_ = here;
    // Relative paths now lead into the test's folder. The old directory was saved first, as
    // TearDown needs it to return.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    QMX_SetDataRoot(dir.Path().c_str());
    snd::resetSoundLog();
}

void SoundFolder::TearDown() {
    snd::resetSoundLog();
    QMX_SetDataRoot("");
    if (!oldFolder_.empty()) {
        EXPECT_EQ(chdir(oldFolder_.c_str()), 0);
    }
}

std::string SoundFolder::logFile() const {
    // A log that was never written reads as an empty string, just like an empty file.
    std::FILE* file = std::fopen((dir.Path() + "/sound.log").c_str(), "rt");
    if (!file) return "";
    std::string text;
    char buffer[1024];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

std::string SoundFolder::drainAll() {
    std::string text;
    char buffer[1024];
    while (snd::drainLogRing(buffer, sizeof buffer)) text += buffer;
    return text;
}

// Turns the outcome into text to compare: the message of a SoundError, "<other>" for a different
// exception, and "" when nothing was thrown.
std::string raisedText(const std::function<void()>& call) {
    try {
        call();
    } catch (const snd::SoundError& error) {
        return error.what();
    } catch (...) {
        return "<other>";
    }
    return "";
}

// Built from two characters instead of a C string, so zero bytes are kept: 0x0102 becomes 02 01
// and 1 becomes 01 00.
std::string le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16)); }

uint32_t le32At(const std::string& bytes, size_t at) {
    // The casts to uint8_t stop bytes above 127 from being sign-extended. The top byte is widened
    // to 32 bits unsigned, since shifting it by 24 as an int could overflow.
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

::testing::AssertionResult wholeDeviceWave(const std::string& bytes) {
    // Must come first: the fixed offsets read below are within range only when 44 bytes exist.
    if (bytes.size() < 44) return ::testing::AssertionFailure() << bytes.size() << " bytes: no whole header";
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 8) != "WAVEfmt " || bytes.substr(36, 4) != "data") {
        return ::testing::AssertionFailure() << "not the device's header";
    }
    // One read at 32 covers two fields: the block align of 4 in the low half and the 16 bits per
    // sample in the high half.
    if (le32At(bytes, 16) != 16 || (le32At(bytes, 20) & 0xFFFF) != 1 || le32At(bytes, 32) != (16u << 16 | 4)) {
        return ::testing::AssertionFailure() << "not 16-bit stereo PCM";
    }
    const uint32_t riff = le32At(bytes, 4), data = le32At(bytes, 40);
    // The RIFF size leaves out its own 8 bytes and the data size the whole header: a file of 48
    // bytes holds 40 and 4.
    if (riff != bytes.size() - 8 || data != bytes.size() - 44) {
        return ::testing::AssertionFailure() << bytes.size() << " bytes, the header's RIFF size " << riff
                                             << " and data size " << data;
    }
    if (data == 0 || data % 4 != 0) return ::testing::AssertionFailure() << data << " bytes of data: no whole frames";
    return ::testing::AssertionSuccess();
}

std::string formatPayload(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign) {
    // A negative blockAlign means the usual value, 2 channels * 16 / 8 = 4. Another value also
    // goes into the byte rate, so a test can write an unusual format.
    uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : static_cast<uint16_t>(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

RiffBuilder& RiffBuilder::chunk(const std::string& id, const std::string& payload) {
    body_ += id.substr(0, 4) + le32(static_cast<uint32_t>(payload.size())) + payload;
    return *this;
}

// Writes a size with no payload behind it, so a test can announce more or fewer bytes than it
// adds.
RiffBuilder& RiffBuilder::header(const std::string& id, uint32_t size) {
    body_ += id.substr(0, 4) + le32(size);
    return *this;
}

RiffBuilder& RiffBuilder::bytes(const std::string& raw) {
    body_ += raw;
    return *this;
}

// The extra 4 counts the "WAVE" tag, which the size includes.
std::string RiffBuilder::wave() const { return "RIFF" + le32(static_cast<uint32_t>(body_.size() + 4)) + "WAVE" + body_; }

std::string ramp(size_t n) {
    std::string data(n, '\0');
    // Values repeat after 256 bytes, so a byte's value gives its position modulo 256.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i & 0xFF);
    return data;
}

bool eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The condition is tested before the time, so one that already holds returns true without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace soundtest

/*
 * Opens an MP3 file, takes its format from the first four bytes and rewinds, so that reads hand
 * out the header too.
 */
#include "io/MP3File.h"

#include "base/SoundError.h"

namespace snd {

uint32_t MP3File::rateOfIndex(uint32_t index) {
    static const uint32_t kRates[4] = {44100, 48000, 32000, 0};
    return kRates[index & 3];
}

bool MP3File::open(const char* name, uint32_t flags) {
    if (!file_.open(name, flags)) return false;
    if (!file_.file().readExact(header_, 4)) raiseError(this, "Cannot read format [%s]\n", name);
    // A third byte of 0x94 gives (0x94 >> 2) & 3 = 1, which is 48,000 Hz.
    format_.setSampleRate(rateOfIndex((header_[2] >> 2) & 3));
    format_.setChannels(((header_[3] >> 6) & 3) == 3 ? 1 : 2);
    format_.setBitsPerSample(16);
    file_.file().seekSet(0);
    if (file_.flags() & kOpenModify) file_.file().endHook(0);
    return true;
}

}  // namespace snd

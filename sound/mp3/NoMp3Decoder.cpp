// Mp3Decoder for a build without the mpg123 library: every decode reports an
// error, so an MP3 stream logs its failure and ends.
#include "mp3/Mp3Decoder.h"

namespace snd {

struct Mp3Decoder::State {};

bool Mp3Decoder::available() { return false; }

Mp3Decoder* Mp3Decoder::create(uint32_t) { return new Mp3Decoder(new State); }

Mp3Decoder::~Mp3Decoder() { delete state_; }

void Mp3Decoder::reset() {}

int Mp3Decoder::decode(const uint8_t*, uint32_t, int16_t*, uint32_t, int32_t* produced) {
    *produced = 0;
    return kError;
}

}  // namespace snd

// WAVE files: the chunk reader with and without keeping unknown chunks, the
// sample data read to its end and around its loop, the cue points and loops;
// then the file opened to keep its data and closed, which writes the trailer
// and the kept chunks back, and read again.
#include "FuzzFolder.h"

#include "base/SoundError.h"
#include "io/WaveFile.h"

#include <cstddef>
#include <cstdint>

using namespace snd;

namespace {

void ReadThrough(WaveFile& wave) {
    uint8_t buffer[4096];
    uint32_t total = 0;
    while (total < (1u << 20)) {
        uint32_t n = wave.read(buffer, sizeof buffer, false);
        if (n == 0) break;
        total += n;
    }
    wave.seek(wave.dataSize() / 2);
    wave.read(buffer, sizeof buffer, true);
    for (uint32_t i = 0; i < wave.cueCount() && i < 64; ++i) (void)wave.cue(i).samplePosition;
    for (uint32_t i = 0; i < wave.loopCount() && i < 64; ++i) (void)wave.loop(i)->end;
    (void)wave.sampleCount();
    (void)wave.dataInFile();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.wav", data, size);
    for (uint32_t flags : {uint32_t{kOpenRead}, uint32_t{kOpenRead | kOpenRetain}}) {
        WaveFile wave;
        if (wave.open("input.wav", flags)) ReadThrough(wave);
        wave.close();
    }
    {
        WaveFile wave;
        try {
            if (wave.open("input.wav", kOpenRead | kOpenKeepData | kOpenRetain)) wave.close();
        } catch (const SoundError&) {
            // The trailer could not be written: a clean refusal.
        }
    }
    WaveFile again;
    if (again.open("input.wav", kOpenRead)) ReadThrough(again);
    return 0;
}

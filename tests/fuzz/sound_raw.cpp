// Raw PCM with its ".fmt" side file. The input is the side file, "\n====\n",
// then the sample data.
#include "FuzzFolder.h"

#include "base/SoundError.h"
#include "io/RawFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace snd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("input.fmt", parts[0]);
    fuzz::WriteFile("input.raw", parts[1]);
    RawFile raw;
    try {
        if (raw.open("input.raw", kOpenRead | kOpenSideFile)) {
            AudioFormat* format = raw.format();
            (void)format->sampleRate();
            (void)format->channels();
            (void)format->bitsPerSample();
            (void)format->blockAlign();
            (void)raw.sampleCount();
            uint8_t buffer[1024];
            while (raw.read(buffer, sizeof buffer, false) != 0) {
            }
        }
    } catch (const SoundError&) {
        // A side-file value the format refuses.
    }
    raw.close();
    return 0;
}

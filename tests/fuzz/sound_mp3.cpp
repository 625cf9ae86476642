// MP3 samples: the format from the first frame header, then the bytes
// handed out to the end.
#include "FuzzFolder.h"

#include "base/SoundError.h"
#include "io/MP3File.h"

#include <cstddef>
#include <cstdint>

using namespace snd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.mp3", data, size);
    MP3File mp3;
    try {
        if (mp3.open("input.mp3", kOpenRead)) {
            (void)mp3.format()->sampleRate();
            (void)mp3.format()->channels();
            uint8_t buffer[1024];
            while (mp3.read(buffer, sizeof buffer, false) != 0) {
            }
        }
    } catch (const SoundError&) {
        // Too short, or a reserved rate.
    }
    mp3.close();
    return 0;
}

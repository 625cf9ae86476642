/*
 * Builds the tones once, on the first call of material(), keeping them in memory and also writing
 * them as WAVE files to a temporary folder that goes when the static object is destroyed at exit.
 * ringPlace is separate and computes places from its arguments alone.
 */
#include "MixBenchSetup.h"

#include "io/SmallFmt.h"
#include "io/WaveFile.h"

#include "platform/Qmx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace mixbench {

namespace {

void fill(Material& m) {
    // mkdtemp overwrites the X's in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ux7-mixbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m.folder = pattern;
    QMX_SetDataRoot(m.folder.c_str());
    // The library's log ("sound.log", in the working folder) goes there too.
    if (chdir(m.folder.c_str()) != 0) std::abort();
    snd::SmallFmt format;
    format.set(kRate, 1, 16);
    for (int i = 0; i < kSources; ++i) {
        std::vector<int16_t> tone(kSampleFrames);
        // Whole hertz, 110 to 1,320, so two seconds hold whole cycles (220 at 110 Hz) and the loop
        // joins without a jump.
        double frequency = 110.0 * (1 + i % 12);
        for (uint32_t k = 0; k < kSampleFrames; ++k)
            tone[k] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * frequency * k / kRate));
        std::string name = "tone" + std::to_string(i) + ".wav";
        snd::WaveFile wave;
        wave.setFormat(&format);
        if (wave.create(name.c_str())) {
            wave.write(tone.data(), static_cast<uint32_t>(tone.size() * 2));
            wave.close();
        }
        // Added even when the file could not be created, so index i matches in all three vectors.
        m.names.push_back(name);
        m.samples.push_back(std::move(tone));
        m.pitches.push_back(0.8f + 0.45f * static_cast<float>(i) / (kSources - 1));
    }
}

}  // namespace

Material::~Material() {
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const Material& material() {
    static Material made;
    // The comma expression makes fill run once, as part of a static's initialisation.
    static const bool filled = (fill(made), true);
    (void)filled;
    return made;
}

void ringPlace(int i, int64_t block, double (&position)[3], float (&velocity)[3]) {
    // 0.01 radians a block makes a full round in about 628 blocks, some 25 seconds.
    const double angle = 2.0 * M_PI * i / kSources + 0.01 * static_cast<double>(block);
    const double radius = 2.0 + (i % 8) * 3.0;
    position[0] = radius * std::cos(angle);
    position[1] = radius * std::sin(angle);
    position[2] = 0.5 * (i % 3);
    velocity[0] = static_cast<float>(-radius * std::sin(angle) * 0.4);
    velocity[1] = static_cast<float>(radius * std::cos(angle) * 0.4);
    velocity[2] = 0.0f;
}

}  // namespace mixbench

// Everything a caller can ask of a loaded section file: every section by
// name and by index, every element as a value record read through the value
// readers, every key looked up again, and the block readers over each
// section. Engine errors are clean outcomes: the caller catches them.
#pragma once

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/Matrix4f.h"

#include <cstring>

namespace fuzz {

inline void ReadValue(char* value) {
    float floats[4];
    int ints[4];
    SectValue_GetFloats("fuzz", value, floats, 4);
    SectValue_GetInts("fuzz", value, ints, 4);
    while (SectValue_HasMore(nullptr)) {
        if (!SectValue_GetString("fuzz", nullptr)) break;
    }
}

inline void Guarded(void (*work)(SectFile&, int), SectFile& file, int section) {
    try {
        work(file, section);
    } catch (const EngineError&) {
    }
}

inline void WalkSectFile(SectFile& file) {
    const int sections = file.SectionCount() < 64 ? file.SectionCount() : 64;
    for (int s = 0; s < sections; ++s) {
        Guarded([](SectFile& f, int section) {
            char value[512];
            const int lines = f.NumLines(section) < 256 ? f.NumLines(section) : 256;
            for (int i = 0; i < lines; ++i) {
                f.GetElemByIdx(section, i, value, sizeof value);
                char copy[512];
                std::memcpy(copy, value, sizeof copy);
                try {
                    ReadValue(copy);
                } catch (const EngineError&) {
                }
                // The element's key: a text line's first word, a binary line's first text item.
                char key[256] = {};
                if (!f.IsBinary()) {
                    int n = 0;
                    while (n < 255 && value[n] && value[n] != ' ') {
                        key[n] = value[n];
                        ++n;
                    }
                } else if (static_cast<unsigned char>(value[0]) == 1 && static_cast<unsigned char>(value[3]) >= 2) {
                    int n = static_cast<unsigned char>(value[3]) - 1;
                    if (n > 255) n = 255;
                    std::memcpy(key, value + 4, static_cast<size_t>(n));
                }
                int index = -1;
                f.FindElem(section, key, value, sizeof value, &index);
            }
        }, file, s);
        Guarded([](SectFile& f, int section) {
            const int rows = f.NumLines(section);
            if (rows <= 0 || rows > 64) return;
            float floats[64 * 3];
            int ints[64 * 3];
            uint16_t words[64 * 3];
            f.GetDataBlock(section, 3, rows, floats, 3 * sizeof(float));
            f.GetDataBlock(section, 3, rows, ints, 3 * sizeof(int));
            f.GetDataBlock(section, 3, rows, words, 3 * sizeof(uint16_t));
        }, file, s);
        Guarded([](SectFile& f, int section) {
            const int rows = f.NumLines(section);
            if (rows <= 0 || rows > 64) return;
            float first[64 * 2];
            float second[64 * 2];
            f.GetData2Block(section, rows, 2, first, 2 * sizeof(float), 2, second, 2 * sizeof(float));
        }, file, s);
    }
    Guarded([](SectFile& f, int) {
        char value[64];
        f.FindSect("[General]");
        int section = f.FindSect("[Matrix]");
        if (section >= 0 && f.FindElem(section, "M", value, sizeof value)) {
            Matrix4f matrix;
            SectValue_GetMatrix(value, matrix);
        }
    }, file, 0);
}

}  // namespace fuzz

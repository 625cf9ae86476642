#include "mesh/skin/SkinSections.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <cstdint>
#include <cstdio>

void SkinSectionName(char* out, const char* format, const char* prefix, int index) {
    // The formats are the readers' own constants.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(out, kSkinSectionNameSize, format, prefix, index);
#pragma GCC diagnostic pop
    if (n < 0 || n >= kSkinSectionNameSize) ErrInternal("Skin: section name too long (%s)", prefix);
}

int RequiredSection(SectFile& file, const char* sectionName) {
    const int section = file.GetSect(sectionName);
    if (file.NumLines(section) <= 0) ErrInternal("Missing data in section %s", sectionName);
    return section;
}

void SizeFloats(Array<float>& out, int count, int width) {
    const int64_t floats = int64_t{count} * width;
    if (count < 0 || floats > INT32_MAX) ErrNoMemory("Array[%i]", count);
    out.SetSize(static_cast<int>(floats));
}

int FrameSectionsVertexCount(SectFile& file, const char* format, const char* prefix, int frames, bool shadow) {
    int vertexCount = 0;
    for (int f = 0; f < frames; ++f) {
        char name[kSkinSectionNameSize];
        SkinSectionName(name, format, prefix, f);
        const int lines = file.NumLines(RequiredSection(file, name));
        if (f == 0) {
            vertexCount = lines;
        } else if (lines != vertexCount) {
            if (shadow) ErrInternal("# sh animated vertices mismatch in %s", file.Name());
            ErrInternal("# animated vertices mismatch in %s", file.Name());
        }
    }
    return vertexCount;
}

int ReadTweenFrameCount(SectFile& file) {
    char value[256];
    file.GetElem(file.GetSect("[Common]"), "NumFrames", value, sizeof value);
    const int frames = SectValue_GetInt(value);
    if (frames <= 1) ErrInternal("Wrong # animation frames in %s", file.Name());
    return frames;
}

/*
 * Names, checks and loads the numeric sections of a skin file into flat float arrays. Per-frame
 * data goes in two passes: FrameSectionsVertexCount first proves that the frames exist and agree
 * in length, then ReadFrames sizes one block and loads them. Array sizes are multiplied out in 64
 * bits before they are used.
 */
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
    // snprintf returns the length it wanted, so 64 or more means a cut name; 63 characters still
    // fit beside the terminator.
    if (n < 0 || n >= kSkinSectionNameSize) ErrInternal("Skin: section name too long (%s)", prefix);
}

int RequiredSection(SectFile& file, const char* sectionName) {
    const int section = file.GetSect(sectionName);
    if (file.NumLines(section) <= 0) ErrInternal("Missing data in section %s", sectionName);
    return section;
}

void SizeFloats(Array<float>& out, int count, int width) {
    // Widened before multiplying: 600000000 records of 4 floats give 2400000000, which an int
    // would wrap and the limit below could then miss.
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
        // Frame 0 sets the count that later frames must match; with no frames the result stays 0.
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

int ReadRecords(SectFile& file, const char* sectionName, int width, Array<float>& out) {
    const int section = RequiredSection(file, sectionName);
    const int count = file.NumLines(section);
    SizeFloats(out, count, width);
    file.GetDataBlock(section, width, count, out.data, width * 4);
    return count;
}

void ReadTexCoords(SectFile& file, const char* prefix, int vertexCount, Array<float>& out) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sMaterialMapping]", prefix);
    const int section = RequiredSection(file, name);
    SizeFloats(out, vertexCount, 2);
    file.GetDataBlock(section, 2, vertexCount, out.data, 8);
}

void ReadFrames(SectFile& file, const char* format, const char* prefix, int frames, int vertexCount, int width,
                Array<float>& out, Array<CollisBounds>& bounds) {
    const int64_t perFrame = int64_t{vertexCount} * width;
    // Checked ahead of the int product frames * vertexCount passed below, which could otherwise
    // overflow before SizeFloats sees it.
    if (frames * perFrame > INT32_MAX) ErrNoMemory("Array[%i]", frames);
    SizeFloats(out, frames * vertexCount, width);
    bounds.SetSize(frames);
    for (int f = 0; f < frames; ++f) {
        char name[kSkinSectionNameSize];
        SkinSectionName(name, format, prefix, f);
        // Frames lie back to back: with 100 vertices of 6 floats, frame 2 starts at float 1200.
        float* frame = out.data + f * perFrame;
        file.GetDataBlock(file.GetSect(name), width, vertexCount, frame, width * 4);
        bounds[f].Compute(frame, vertexCount, width * 4);
    }
}

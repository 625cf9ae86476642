// Section helpers of the skin file readers: per-level section names (the
// level's prefix: "" for level 0, "LOD<i>_" for the others) and the checks
// every required section of vertex data passes.
#pragma once

#include "foundation/containers/Array.h"
#include "mesh/collision/CollisBounds.h"

class SectFile;

constexpr int kSkinSectionNameSize = 64;

// "[<prefix>Vertices_Frame<i>]" and kin: 'format' holds a %s for the prefix
// and at most one %i for 'index'.
void SkinSectionName(char* out, const char* format, const char* prefix, int index = 0);

// The section's index; raises the section file's "Can't find" when it is
// absent and "Missing data in section %s" when it has no line.
int RequiredSection(SectFile& file, const char* sectionName);

// Sizes 'out' for 'count' records of 'width' floats ("Array[%i]" beyond the
// int range).
void SizeFloats(Array<float>& out, int count, int width);

// The vertex count of frames 0 .. frames - 1 of per-frame sections ('format'
// as for SkinSectionName): each must exist with lines; a frame whose line
// count differs from frame 0's raises "# animated vertices mismatch in %s"
// ("# sh animated ..." for shadow vertices) with the file name. Nothing is
// sized here, so a frame count larger than the file can hold fails at its
// first missing section.
int FrameSectionsVertexCount(SectFile& file, const char* format, const char* prefix, int frames, bool shadow);

// "[Common]" "NumFrames" of a tweened file; at most 1 raises "Wrong #
// animation frames in %s" with the file name.
int ReadTweenFrameCount(SectFile& file);

// A required section of 'width' floats per line, all its lines into 'out';
// the line count.
int ReadRecords(SectFile& file, const char* sectionName, int width, Array<float>& out);

// "[<prefix>MaterialMapping]": u, v for each of the level's vertices.
void ReadTexCoords(SectFile& file, const char* prefix, int vertexCount, Array<float>& out);

// Frames 0 .. frames - 1 of per-frame sections (checked beforehand by
// FrameSectionsVertexCount) into 'out', frame by frame, 'width' floats per
// vertex, with the bounds of each frame.
void ReadFrames(SectFile& file, const char* format, const char* prefix, int frames, int vertexCount, int width,
                Array<float>& out, Array<CollisBounds>& bounds);

/*
 * Loads the collision parts of one block from a section file and merges their bounds frame by
 * frame. LoadBlock discards the previous content, loads each part and requires equal frame counts
 * before MergeBounds combines them. The mesh radius is the largest origin radius over all frames,
 * and stays at -1 until a merge has succeeded.
 */
#include "mesh/collision/CollisMesh.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"

#include <cstdio>

void CollisMesh::Clear() {
    radius = -1.0f;
    bounds.Clear();
    parts.Clear();
}

void CollisMesh::LoadBlock(SectFile& file, int block) {
    Clear();
    char sectionName[32];
    std::snprintf(sectionName, sizeof sectionName, "[CoCommon_b%i]", block);
    const int section = file.GetSect(sectionName);
    char value[256];
    file.GetElem(section, "NParts", value, sizeof value);
    const int partCount = SectValue_GetInt(value);
    if (partCount <= 0) ErrInternal("[%s]: Wrong #parts in collision mesh.", file.Name());
    // Tested before the parts are sized by a count read from the file.
    if (partCount > kCollisMaxParts)
        ErrInternal("[%s]: Too many parts (%i) in collision mesh. Max is: %i", file.Name(), partCount, kCollisMaxParts);
    parts.SetSize(partCount);
    for (int p = 0; p < partCount; ++p) {
        parts[p].Load(file, p, block);
        if (p > 0 && parts[p].FrameCount() != parts[0].FrameCount())
            ErrInternal("[%s]: Non-matched #frames in collision mesh.", file.Name());
    }
    MergeBounds(file);
}

void CollisMesh::MergeBounds(SectFile& file) {
    bounds.Clear();
    radius = -1.0f;
    if (parts.count == 0) return;
    const int frameCount = parts[0].FrameCount();
    bounds.SetSize(frameCount);
    float largest = 0.0f;
    for (int f = 0; f < frameCount; ++f) {
        // Starts from a copy of part 0's record, so that the merge widens real bounds and leaves
        // the part's own record unchanged.
        bounds[f] = parts[0].bounds[f];
        for (int p = 1; p < parts.count; ++p) {
            if (f < parts[p].FrameCount()) bounds[f].Merge(parts[p].bounds[f]);
        }
        if (bounds[f].originRadius > largest) largest = bounds[f].originRadius;
    }
    // Raised before radius is assigned, so a mesh whose positions all lie at the origin keeps -1.
    if (!(largest > 0.0f)) ErrInternal("[%s]: Sphere is too small in collision mesh.", file.Name());
    radius = largest;
}

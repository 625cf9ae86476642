// One collision block of a mesh: 1 to 7 convex parts with the same frame
// count, and their merged bounds per frame. A skin owns its blocks (one slot,
// or one per bone of a skinned mesh); a slot the file does not fill keeps
// radius -1 and no parts. Read-only once loaded.
#pragma once

#include "foundation/containers/Array.h"
#include "mesh/collision/CollisBounds.h"
#include "mesh/collision/CollisPart.h"

class SectFile;

constexpr int kCollisMaxParts = 7;

struct CollisMesh {
    float radius = -1.0f;         // largest merged origin radius; -1 without parts
    Array<CollisPart> parts;
    Array<CollisBounds> bounds;   // merged, per frame

    CollisMesh() = default;
    ~CollisMesh() { Clear(); }
    CollisMesh(const CollisMesh&) = delete;
    CollisMesh& operator=(const CollisMesh&) = delete;

    int FrameCount() const { return bounds.count; }

    // Radius -1, no parts, no bounds.
    void Clear();
    // Loads block 'block' of the file ("[CoCommon_b<block>]" and its parts),
    // replacing what the record held. Failures raise; the record is then
    // left as far as it was filled, with radius -1.
    void LoadBlock(SectFile& file, int block);
    // The merged bounds and radius of the loaded parts; the file only names
    // itself in messages.
    void MergeBounds(SectFile& file);
};

// The records of the sorted list: transparent faces and sprites collected
// during the frame and drawn back to front by the flush.
//
// Every record starts with the TSortObject header. Its depth key is the
// eye-space z of the record (negative in front of the camera), so ascending
// keys go from the farthest to the nearest. The records stay where they were
// written (the lists never grow) until the flush empties them.
#pragma once

#include <cstdint>

class TMaterial;

enum : uint32_t {
    kSortKindFace = 1,
    kSortKindSprite = 4,
    kSortKindMask = 0xFF,
    kSortSubKindShift = 8,
    kSortSubKindMask = 0xF00,
    kSortLayerMaskShift = 12,
    kSortLayerMask = 0xFF000,
};

struct TSortObject {
    float key;
    uint32_t kind;  // low byte kind, bits 8-11 sub-kind, bits 12-19 the material's visible layers
    TMaterial* material;
    uint32_t fogColour;  // packed; alpha = fog amount; 0x7F7F7F when fog is off

    uint32_t Kind() const { return kind & kSortKindMask; }
    uint32_t SubKind() const { return (kind & kSortSubKindMask) >> kSortSubKindShift; }
    uint32_t Layers() const { return (kind & kSortLayerMask) >> kSortLayerMaskShift; }
};

// One corner of a sorted face, its position already through DrawMatrix.
struct TSortedVertex {
    float x, y, z;
    float u, v;
    uint32_t colour;
    uint32_t secondary;  // 0 unless the face has a significant one
};

// A sorted face: a triangle fills slots 0 to 2.
struct TSortedFace4 : TSortObject {
    TSortedVertex slot[4];
};

// A camera-facing sprite. Sub-kind 0 has one colour (plus the point-light
// colour in colour2); sub-kind 1 four corner colours (colour, colour2,
// corners[0], corners[1]); other sub-kinds five (centre last).
struct TSprite : TSortObject {
    float cx, cy, cz;  // centre, in the DrawMatrix space until the batch ends
    float halfWidth;
    float halfHeight;
    uint32_t colour;   // 0xFFFFFFFF: the batch's light colour alone
    uint32_t colour2;  // point-light colour (sub-kind 0) or the second corner colour
    uint32_t corners[3];
    int32_t angle;     // whole degrees
    float phaseU;      // animation phase along the frame columns
    float phaseV;      // and along the rows
};

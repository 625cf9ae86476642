// One level of detail of a skin: its face groups, vertex data, faces with
// their planes, blending tables, material map and shadow-volume geometry.
// Owned by its Skin, filled by the skin loader, read-only afterwards.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Vec4f.h"
#include "mesh/skin/BlendData.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/VertexData.h"

#include <cstdint>
#include <memory>

struct SkinLod {
    float distance = 0.0f;        // used up to this camera distance (90000 for an open last level)
    float switchDistance = 0.0f;  // distance bent by MeshLodExponent; ascending over the levels
    FaceGroups groups;
    std::unique_ptr<VertexData> vertexData;
    // Three vertex indices per face, absolute within the level's vertices
    // (each below the vertex count).
    Array<uint16_t> faces;
    // Per face (a, b, c, d) with a x + b y + c z + d = 0 and (a, b, c) of unit
    // length unless the face is degenerate; only for a single-frame skin
    // without skeleton, else empty.
    Array<Vec4f> facePlanes;
    BlendData1Bone blend1;
    BlendData1BoneIdx blend1Idx;
    BlendData2BoneIdx blend2Idx;
    BlendData4BoneIdx blend4Idx;
    // Per line of the level's material section, the index in the skin's
    // materials names.
    Array<int32_t> materialMap;
    std::unique_ptr<VertexShadowData> shadowData;  // or none
    Array<uint16_t> shadowFaces;                   // three indices into the shadow vertices per face
    // Set once the level has been drawn with a scale (its single-frame data
    // made dynamic then, Skin::Render).
    int32_t scaleMarked = 0;

    int FaceCount() const { return faces.count / 3; }
    int ShadowFaceCount() const { return shadowFaces.count / 3; }
};

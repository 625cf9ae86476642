// A face group of a skin's level of detail: a run of vertices and faces
// drawn with one material and, in a boned skin, moved by up to 16 bones.
// The groups of a level tile its vertices and faces in order.
#pragma once

#include "foundation/containers/Array.h"

#include <cstdint>

constexpr int kFaceGroupMaxBones = 16;

struct FaceGroup {
    int32_t material;     // index into the level's material map
    int32_t firstVertex;  // the group's vertices (at least 3)
    int32_t vertexCount;
    int32_t firstFace;    // the group's faces (at least 1)
    int32_t faceCount;
    int32_t boneCount;    // 1 to 16 in a boned skin, else 0
    // Skeleton bone indices; the places from boneCount on repeat the first
    // bone, so a blending entry beyond the group's bones stays in the table.
    int32_t bones[kFaceGroupMaxBones];
    int32_t blendStart;   // first entry in the 2- or 4-bone table (bone count above 1)
};

using FaceGroups = Array<FaceGroup>;

// What a level's vertex data hands the blending tables and the drawers:
// where this draw's vertices are, and, once the blending tables have
// prepared it, where the blended ones go.
//
// A vertex is a position and a normal (three floats each); interleaved data
// keep both in one record of six floats (24 bytes), separate data in two
// arrays (12-byte strides). Space vectors, when present, are nine floats per
// vertex. Static data are the vertex data's own arrays, valid for every face
// group and never written; otherwise the arrays are the vertex scratch,
// filled face group by face group for this draw.
#pragma once

#include <cstdint>

struct VertexArrayDesc {
    int32_t vertexCount = 0;
    const float* texCoords = nullptr;  // u, v per vertex
    int32_t isStatic = 0;
    int32_t interleaved = 0;
    float* positions = nullptr;
    float* normals = nullptr;
    int32_t positionStride = 0;  // bytes
    int32_t normalStride = 0;
    float* spaceVectors = nullptr;  // nine floats per vertex, or null

    // Set to -1 by the caller before the blending tables prepare the output.
    int32_t outPrepared = -1;
    int32_t outInterleaved = 0;
    float* outPositions = nullptr;
    float* outNormals = nullptr;
    int32_t outPositionStride = 0;
    int32_t outNormalStride = 0;
    float* outSpaceVectors = nullptr;

    // The face group being filled and blended, set by the caller.
    int32_t groupVertexCount = 0;
    int32_t groupFirstVertex = 0;

    int32_t ownArrays = 0;  // as isStatic
};

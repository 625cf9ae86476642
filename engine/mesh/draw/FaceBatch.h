// Triangles of a mesh's own vertex records drawn with one material at the
// render manager's current object: the decal batches use it. The object's
// matrix and position are those the mesh's own draw has just set.
#pragma once

#include <cstdint>

class TMaterial;

// One stream of vertices: 'count' positions and normals 'stride' bytes apart
// (texture coordinates, when given, at the same stride).
struct FaceBatchStream {
    int32_t vertexCount;
    const float* positions;
    const float* normals;
    const float* texCoords;
    int32_t stride;
    int32_t triangleCount;
};

// Draws the triangles (three 16-bit indices each; a triangle naming a vertex
// beyond the count is left out) with the material, culled and lit per vertex
// by the object lighting state the mesh's own draw has set up; the bytes,
// when given, are the vertices' alpha. Nothing without a visible material.
// An open run of the vertex-array cache is ended first unless the material
// sorts.
void DrawMaterialFaceBatch(TMaterial* material, const FaceBatchStream& stream, const uint16_t* triangles,
                           const uint8_t* vertexBytes);

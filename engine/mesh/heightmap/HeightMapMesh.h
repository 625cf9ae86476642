// The ground of a mesh that the host stands objects on (decks, bridges,
// platforms), built once from the visible geometry of its skin. Point
// queries go through a uniform grid over the mesh's x-y extent (about three
// cells per face) whose cells list the faces above or below any of their
// points; segment queries go through a BSP of the faces. Every face must
// face upwards (plane c above 0.0001).
//
// The faces and planes stay the caller's and must outlive the structure;
// the vertex positions are copied.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"
#include "mesh/heightmap/Bsp.h"

#include <cstdint>

class HeightMapMesh {
public:
    // Builds the structure from 'vertexCount' positions 'stride' bytes apart
    // and the faces (three unsigned 16-bit vertex indices each) with their
    // planes (a x + b y + c z + d = 0). Failures raise: "HMM: 0", "HMM:
    // vertical", "HMM: bb 0", "HMM: np0", "HMM: fl", "HMM: overlapping faces"
    // (faces stacked so deep that the cells list on average more than 32
    // each), the BSP's "bsp: ..." and the containers' memory messages. The
    // grid of a long, thin mesh keeps to 16 cells a face (and 16 more).
    HeightMapMesh(int vertexCount, const float* firstVertex, int stride, int faceCount, const uint16_t* faces,
                  const Vec4f* planes);
    ~HeightMapMesh();
    HeightMapMesh(const HeightMapMesh&) = delete;
    HeightMapMesh& operator=(const HeightMapMesh&) = delete;

    // The fraction along start -> end (0 to 1) of the face hit, or -1. The
    // BSP is walked near child first; the first leaf with a hit answers.
    float RayHit(const Vec3f& start, const Vec3f& end);
    // The face under or over (x, y), or -1 outside the grid, for an empty
    // cell or when no listed face contains the point.
    int FindFace(float x, float y) const;
    // The height of face's plane at (x, y).
    float FaceHeight(int face, float x, float y) const;

    // 1 when (x, y) lies inside or on the outline of the triangle a, b, c
    // seen from above (each edge a->b, b->c, c->a has it on its left or on it).
    static int TriangleContains(float x, float y, const Vec3f& a, const Vec3f& b, const Vec3f& c);

    Array<Vec3f> vertices;
    int32_t faceCount = 0;
    const uint16_t* faces = nullptr;  // not owned
    const Vec4f* planes = nullptr;    // not owned
    Vec3f min{0, 0, 0}, max{0, 0, 0};
    int32_t nx = 0, ny = 0;
    float cellWidth = 0.0f, cellHeight = 0.0f;
    float invCellWidth = 0.0f, invCellHeight = 0.0f;
    // Per cell (ix + nx * iy): 0 no face, else a position in cellLists.
    Array<int32_t> cells;
    // Position 0 holds 0. At a cell's position: a negative v is the one face
    // ~v that covers the whole cell; n > 0 is a count followed by n faces.
    Array<int32_t> cellLists;
    Array<BspNode> nodes;
    Array<int32_t> leafLists;

private:
    void BuildGrid();
    int RayNode(int node);
    int RayLeaf(int position);
    const Vec3f& Corner(int face, int k) const { return vertices[faces[face * 3 + k]]; }

    // The ray being traced.
    Vec3f rayStart{0, 0, 0}, rayDelta{0, 0, 0};
    float best = -1.0f;
};

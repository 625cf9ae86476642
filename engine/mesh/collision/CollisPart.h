// One convex collision part: a small convex polyhedron (4 to 160 vertices)
// given once per animation frame, with the neighbour lists of its vertices
// (for the support search) and its triangular faces (for plane tests).
//
// Load checks every count and index of the file before the part is used:
// after a successful load
//   4 <= vertices <= 160, 12 <= neighbours <= 3000, 4 <= faces <= 700,
//   frames >= 1, every vertex has at least 2 neighbours, the neighbour
//   ranges tile the neighbour list in vertex order, and every neighbour and
//   face index is below the vertex count.
// The tests below rely on these bounds (the visit tables of the support
// search hold 160 vertices).
//
// Placements are Matrix4f with an orthonormal rotation (first three
// columns) and the translation in elements 12 to 14. A face plane (a, b, c,
// d) has the unit outward normal: a point lies outside when
// a x + b y + c z + d > 0.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"
#include "mesh/collision/CollisBounds.h"

#include <cstdint>

class SectFile;
struct CollisBox;

struct CollisFace {
    uint16_t v[3];
};

struct CollisNeighbourRange {
    int32_t first;  // index of the vertex's first neighbour in the list
    int32_t count;
};

// Bit 0: the part answers the single-answer queries; bit 1: the multi-hit
// segment query.
enum CollisPartType : int32_t {
    kCollisExternal = 1,
    kCollisInternal = 2,
    kCollisBoth = 3,  // not given in the file
};

// Segment kinds: entering through a face, leaving through a face, no face
// crossing at that end.
enum : int32_t {
    kSegmentEnter = 0,
    kSegmentExit = 1,
    kSegmentInside = 2,
};

constexpr int kCollisMaxVertices = 160;
constexpr int kCollisMaxNeighbours = 3000;
constexpr int kCollisMaxFaces = 700;

struct CollisPart {
    char name[16] = {};                    // at most 15 characters
    Array<CollisBounds> bounds;            // per frame
    Array<Array<Vec4f>> vertices;          // per frame, one per vertex (w unused)
    Array<CollisNeighbourRange> ranges;    // per vertex
    Array<int32_t> neighbours;             // all vertices' neighbours in vertex order
    Array<Array<Vec4f>> planes;            // per frame, one per face
    Array<CollisFace> faces;
    int32_t type = kCollisBoth;

    CollisPart() = default;
    ~CollisPart() { Clear(); }
    CollisPart(const CollisPart&) = delete;
    CollisPart& operator=(const CollisPart&) = delete;

    int FrameCount() const { return bounds.count; }
    int VertexCount() const { return ranges.count; }

    // Empties the part (frees in the order faces, planes, neighbours,
    // ranges, vertices, bounds).
    void Clear();
    // Loads part 'part' of block 'block' of a mesh file, replacing what the
    // part held. Failures raise with the file's name in the message.
    void Load(SectFile& file, int part, int block);

    // ---- Tests of the part in frame 'frame' placed by 'placement' ----
    // Each starts with a bounding-sphere rejection.

    // The bounding sphere: the world image of the box centre of frame f, and
    // the centre radius of frame f.
    void WorldCentre(int frame, const Matrix4f& placement, Vec3f& out) const;

    // 1 when the world point lies in the part (on a face counts).
    int TestPoint(int frame, const Matrix4f& placement, const Vec3f& point) const;
    // 1 when every face plane is within r of the centre: near edges and
    // corners this also takes spheres that only come close.
    int TestSphere(int frame, const Matrix4f& placement, const Vec3f& centre, float radius) const;
    // Depth of the part behind the world plane (unit normal, d), >= 0, or -1.
    float PlaneDepth(int frame, const Matrix4f& placement, const Vec4f& plane) const;
    // Fraction 0..1 of the segment's first entry into the part (kind 0), 0
    // when the start lies inside (kind 2), or -1.
    float SegmentHit(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end, int& kind) const;
    // SegmentHit after its rejection.
    float SegmentEntry(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end, int& kind) const;
    // Cyrus-Beck clip of the segment by the faces: 1 when a piece lies in
    // the part, with its entry and exit fractions, kinds and (for kinds 0
    // and 1) the face normals in the part's frame.
    int SegmentClip(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end, float fractions[2],
                    int kinds[2], Vec3f normals[2]) const;
    // 0 when the quadrilateral (corners in order, with its world plane and
    // side planes from QuadFrame) touches the part, else -1.
    int TestQuad(int frame, const Matrix4f& placement, const Vec3f corners[4], const Vec4f& quadPlane,
                 const Vec4f sides[4]) const;
    // TestQuad after its rejection.
    int QuadHit(int frame, const Matrix4f& placement, const Vec3f corners[4]) const;
    // 1 when the axis-aligned box touches the part.
    int TestBox(int frame, const Matrix4f& placement, const CollisBox& box) const;
    // 1 when this part (frame, placement) meets part 'other' (its frame, its
    // placement, its world centre and centre radius).
    int TestPart(int frame, const Matrix4f& placement, const CollisPart& other, int otherFrame,
                 const Matrix4f& otherPlacement, const Vec3f& otherCentre, float otherRadius) const;

    // Hill climbing over the neighbour lists from 'start': the index of the
    // vertex (of 'frameVertices') farthest along dir, in the part's frame.
    int Support(const Vec4f* frameVertices, int start, const Vec3f& dir) const;
    // Depth below the world plane of the part's support vertex against the
    // plane's normal.
    float SupportDepth(int frame, const Matrix4f& placement, const Vec4f& plane) const;
};

// 1 when the point (part frame) is on or behind every plane.
int CollisPlanesContainPoint(const Vec4f* planes, int count, const Vec3f& point);
// 1 when no plane puts the point more than r in front of it.
int CollisPlanesTouchSphere(const Vec4f* planes, int count, const Vec3f& point, float radius);

// 1 when convex parts a and b (vertices of one frame each, placed) intersect,
// 0 when a direction separates them.
int ConvexIntersect(const CollisPart& a, const Vec4f* aVertices, const Matrix4f& aPlacement, const CollisPart& b,
                    const Vec4f* bVertices, const Matrix4f& bPlacement);

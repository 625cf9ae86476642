/*
 * Checks and copies a mesh's geometry, then builds two lookups over the same faces: a uniform grid
 * for points and a BSP for segments. A point query maps (x, y) to a cell and tests the faces
 * listed there, and the face found can then be turned into a height. A segment query keeps its ray
 * and its answer in members while it descends the BSP, so two such queries on one object must not
 * overlap. The grid build gathers its pairs in a static list shared by all objects, so one build
 * must end before another starts.
 */
#include "mesh/heightmap/HeightMapMesh.h"

#include "foundation/containers/ArrayExp.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/ClipPolygon.h"
#include "mesh/collision/CollisShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// More (cell, face) pairs than this many a cell, on average over the grid,
// refuse the ground.
constexpr int64_t kMaxFacesPerCell = 32;

struct HmmPair {
    int32_t cell;
    int32_t face;
};

// Sorting by cell first puts the faces of a cell in one run; the face as second key makes each
// cell's list ascend.
bool HmmPairCompare(const HmmPair& a, const HmmPair& b) {
    return a.cell != b.cell ? a.cell < b.cell : a.face < b.face;
}

// The (cell, face) pairs of the grid build.
ArrayExp<HmmPair>& Pairs() {
    // The argument is 51200 / 8 = 6400 pairs. The list outlives each build, which is why BuildGrid
    // resets its count before adding.
    static ArrayExp<HmmPair> pairs(51200 / static_cast<int>(sizeof(HmmPair)));
    return pairs;
}

// trunc(v) clamped to 0 .. n - 1 (v may be far out or not a number).
int ClampCell(float v, int n) {
    // Written negated so that NaN lands here with the negatives; the last cast then sees only
    // values it can represent. With n = 10, 9.7 gives 9 by the second test and 3.9 gives 3 by the
    // cast.
    if (!(v > 0.0f)) return 0;
    if (v >= static_cast<float>(n - 1)) return n - 1;
    return static_cast<int>(v);
}

}  // namespace

HeightMapMesh::HeightMapMesh(int vertexCount, const float* firstVertex, int stride, int faceCountIn,
                             const uint16_t* facesIn, const Vec4f* planesIn) {
    // A position is three floats, so a stride under 12 bytes would make them overlap. At least one
    // vertex is needed because the bounds start from vertex 0.
    if (vertexCount <= 0 || faceCountIn <= 0 || stride < 12) ErrInternal("HMM: 0");
    for (int f = 0; f < faceCountIn; ++f) {
        // FaceHeight divides by this z. The negated test refuses NaN as well.
        if (!(planesIn[f].z > 0.0001f)) ErrInternal("HMM: vertical");
    }
    // The faces index the vertex copy: an index past it would read outside.
    for (int i = 0; i < faceCountIn * 3; ++i) {
        if (facesIn[i] >= vertexCount) ErrInternal("HMM: vertex index %i of face %i", facesIn[i], i / 3);
    }
    faceCount = faceCountIn;
    faces = facesIn;
    planes = planesIn;

    vertices.SetSize(vertexCount);
    const char* at = reinterpret_cast<const char*>(firstVertex);
    for (int v = 0; v < vertexCount; ++v) {
        // Copied bytewise because a caller's stride need not keep the positions aligned for a
        // Vec3f. With a stride of 32, vertex 2 is read from byte 64.
        std::memcpy(&vertices[v], at + static_cast<ptrdiff_t>(v) * stride, sizeof(Vec3f));
    }
    min = max = vertices[0];
    for (int v = 1; v < vertexCount; ++v) {
        const Vec3f& p = vertices[v];
        min.SetXYZ(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max.SetXYZ(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    // Both extents become divisors in BuildGrid, so a mesh without width or depth is refused here;
    // a flat z range is fine.
    if (!(max.x - min.x >= 0.001f) || !(max.y - min.y >= 0.001f)) ErrInternal("HMM: bb 0");

    // Needs the vertices, faces and bounds set above.
    BuildGrid();
    BspBuild(kBspMaxDepth, kBspLeafSize, faceCount, faces, planes, vertices.data, nodes, leafLists);
}

HeightMapMesh::~HeightMapMesh() {
    leafLists.Clear();
    nodes.Clear();
    cellLists.Clear();
    cells.Clear();
    vertices.Clear();
    faces = nullptr;
    planes = nullptr;
}

// Sizes the grid, clips every face against the cells its box touches, and notes a (cell, face)
// pair for each overlap. The sorted pairs are then packed into cellLists, with cells holding each
// list's position.
void HeightMapMesh::BuildGrid() {
    const float dx = max.x - min.x, dy = max.y - min.y;
    const float aspect = dx / dy;
    // With F faces, nx is near sqrt(3 F aspect) and ny near nx / aspect, so the product is near 3
    // F. For 100 faces over 40 by 10, aspect is 4, sqrt(1200) = 34.6 gives 35 columns, 35 / 4 =
    // 8.75 gives 9 rows, and the grid has 315 cells.
    const double columns = std::trunc(std::sqrt(static_cast<double>(static_cast<float>(faceCount) * aspect * 3.0f))) + 1.0;
    // Tested while still a double, since converting a value beyond the int range is undefined.
    if (columns > INT32_MAX) ErrNoMemory("Array[%i]", INT32_MAX);
    nx = static_cast<int>(columns);
    const double rows = std::trunc(static_cast<double>(static_cast<float>(nx) / aspect)) + 1.0;
    if (rows > INT32_MAX) ErrNoMemory("Array[%i]", INT32_MAX);
    ny = static_cast<int>(rows);
    if (nx < 2) nx = 2;
    if (ny < 2) ny = 2;
    // A very long, thin mesh asks for more cells than an int counts.
    const int64_t cellCount = int64_t{nx} * ny;
    if (cellCount > INT32_MAX) ErrNoMemory("Array[%i]", INT32_MAX);
    // The grid holds a few cells a face. A side raised to 2 for a long, thin
    // mesh leaves the other as long as the mesh is thin: the cells, and the
    // pairs of a face crossing them, would grow without bound.
    const int64_t cellLimit = 16 * int64_t{faceCount} + 16;
    // Shortens the longer side only. For 10 faces and an aspect of 10000 the sizes come to 548 by
    // 2 = 1096 cells; the limit is 176, so nx drops to 176 / 2 = 88.
    if (int64_t{nx} * ny > cellLimit) {
        if (nx >= ny) {
            nx = static_cast<int>(std::max<int64_t>(2, cellLimit / ny));
        } else {
            ny = static_cast<int>(std::max<int64_t>(2, cellLimit / nx));
        }
    }
    // Taken after the last change to nx and ny, so that the cells span the bounds exactly once.
    cellWidth = dx / static_cast<float>(nx);
    cellHeight = dy / static_cast<float>(ny);
    invCellWidth = 1.0f / cellWidth;
    invCellHeight = 1.0f / cellHeight;

    // Each cell is widened by a thousandth of its size on every side. A face that only touches a
    // border is thus listed on both sides of it, and rounding in FindFace's cell choice does not
    // lose the face.
    const float ex = 0.001f * cellWidth, ey = 0.001f * cellHeight;
    ArrayExp<HmmPair>& pairs = Pairs();
    pairs.SetCount(0);
    // Decks over one another share cells, but a few deep; faces stacked
    // deeper would pair each with every cell under it.
    const int64_t pairLimit = kMaxFacesPerCell * (int64_t{nx} * ny);
    // Two buffers take turns as source and target of a clip. Each of the four cuts adds at most
    // one corner to a convex polygon, so a triangle grows to 7 corners at most and 8 places
    // suffice.
    Vec3f polygon[2][8];
    float values[8];
    for (int f = 0; f < faceCount; ++f) {
        const Vec3f& a = Corner(f, 0);
        const Vec3f& b = Corner(f, 1);
        const Vec3f& c = Corner(f, 2);
        const float boxMinX = std::min({a.x, b.x, c.x}), boxMaxX = std::max({a.x, b.x, c.x});
        const float boxMinY = std::min({a.y, b.y, c.y}), boxMaxY = std::max({a.y, b.y, c.y});
        // The clamp matters at the far edge: with 4 columns, a box ending at max.x gives about
        // 4.001, which must become column 3.
        const int ix0 = ClampCell((boxMinX - ex - min.x) / cellWidth, nx);
        const int ix1 = ClampCell((boxMaxX + ex - min.x) / cellWidth, nx);
        const int iy0 = ClampCell((boxMinY - ey - min.y) / cellHeight, ny);
        const int iy1 = ClampCell((boxMaxY + ey - min.y) / cellHeight, ny);
        for (int iy = iy0; iy <= iy1; ++iy) {
            for (int ix = ix0; ix <= ix1; ++ix) {
                const float x0 = min.x + static_cast<float>(ix) * cellWidth, x1 = x0 + cellWidth;
                const float y0 = min.y + static_cast<float>(iy) * cellHeight, y1 = y0 + cellHeight;
                polygon[0][0] = a;
                polygon[0][1] = b;
                polygon[0][2] = c;
                int n = 3;
                int from = 0;
                // Cuts the triangle by the cell's left, right, lower and upper side in turn, with
                // values that are positive inside the widened cell. Fewer than three corners left
                // means that the face misses the cell, so the loop stops early.
                for (int step = 0; step < 4 && n > 2; ++step) {
                    for (int k = 0; k < n; ++k) {
                        const Vec3f& p = polygon[from][k];
                        switch (step) {
                        case 0: values[k] = p.x - (x0 - ex); break;
                        case 1: values[k] = (x1 + ex) - p.x; break;
                        case 2: values[k] = p.y - (y0 - ey); break;
                        default: values[k] = (y1 + ey) - p.y; break;
                        }
                    }
                    n = ClipPolygonByValues(polygon[from], values, n, polygon[1 - from], 8);
                    from = 1 - from;
                }
                if (n > 2) {
                    if (pairs.count >= pairLimit) ErrGeneral("HMM: overlapping faces");
                    // Grown by doubling: the fixed step alone copies the list
                    // once a step.
                    if (pairs.count == pairs.capacity) pairs.step = std::max(pairs.step, pairs.capacity);
                    // Cells are numbered row by row: with nx = 35, column 3 of row 2 is 3 + 35 * 2
                    // = 73. FindFace uses the same formula, and covers undoes it with % and /.
                    pairs.Add(HmmPair{ix + nx * iy, f});
                }
            }
        }
    }
    if (pairs.count == 0) ErrGeneral("HMM: np0");
    std::sort(pairs.data, pairs.data + pairs.count, HmmPairCompare);
    // Its cell number is above every real one, so the loops that look for the end of a run stop
    // here without checking the count.
    pairs.Add(HmmPair{nx * ny, 0});  // sentinel

    // Positions are planned in one pass and written in a second.
    const int cellTotal = nx * ny;
    cells.SetSize(cellTotal);
    // A triangle is convex, so if it holds all four corners of the widened cell it holds the whole
    // cell. Such a cell can be answered without a point test.
    auto covers = [&](int face, int cell) {
        const float x0 = min.x + static_cast<float>(cell % nx) * cellWidth - ex;
        const float y0 = min.y + static_cast<float>(cell / nx) * cellHeight - ey;
        const float x1 = x0 + cellWidth + 2.0f * ex, y1 = y0 + cellHeight + 2.0f * ey;
        const Vec3f& a = Corner(face, 0);
        const Vec3f& b = Corner(face, 1);
        const Vec3f& c = Corner(face, 2);
        return TriangleContains(x0, y0, a, b, c) && TriangleContains(x1, y0, a, b, c) &&
               TriangleContains(x0, y1, a, b, c) && TriangleContains(x1, y1, a, b, c);
    };
    // Starts at 1 because position 0 is reserved: a 0 in cells stands for an empty cell.
    int planned = 1;
    for (int p = 0; pairs.data[p].cell < cellTotal;) {
        int q = p;
        while (pairs.data[q].cell == pairs.data[p].cell) ++q;
        const int n = q - p;
        // A lone covering face takes one entry, any other run a count and its faces: three faces
        // take 4 entries, a lone partial face 2. The writing pass below must make the same choice.
        planned += n == 1 && covers(pairs.data[p].face, pairs.data[p].cell) ? 1 : 1 + n;
        p = q;
    }
    cellLists.SetSize(planned);
    cellLists[0] = 0;
    int written = 1;
    int p = 0;
    for (int cell = 0; cell < cellTotal; ++cell) {
        if (pairs.data[p].cell != cell) {
            cells[cell] = 0;
            continue;
        }
        int q = p;
        while (pairs.data[q].cell == cell) ++q;
        const int n = q - p;
        if (written + (n == 1 ? 1 : 1 + n) > planned) ErrGeneral("HMM: fl");
        cells[cell] = written;
        if (n == 1 && covers(pairs.data[p].face, cell)) {
            // The complement is negative even for face 0 (~0 is -1), where a minus sign would
            // leave 0. Face 5 is stored as -6.
            cellLists[written++] = ~pairs.data[p].face;
        } else {
            cellLists[written++] = n;
            for (int k = p; k < q; ++k) cellLists[written++] = pairs.data[k].face;
        }
        p = q;
    }
    if (written != planned) ErrGeneral("HMM: fl");
}

// Each cross product is positive when the point is left of the edge, so the corners must run
// counter-clockwise seen from above. For (0,0), (4,0), (0,4) and the point (1,1) they are 4, 8 and
// 4, which is inside. Zero counts as inside, so a point on a shared edge belongs to both faces.
int HeightMapMesh::TriangleContains(float x, float y, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    auto left = [&](const Vec3f& from, const Vec3f& to) {
        return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x) >= 0.0f;
    };
    return left(a, b) && left(b, c) && left(c, a) ? 1 : 0;
}

// Where several listed faces contain the point, the lowest face index wins, because the lists
// ascend; height plays no part.
int HeightMapMesh::FindFace(float x, float y) const {
    // trunc of the cell coordinate must land in 0 .. n - 1.
    const float fx = (x - min.x) * invCellWidth, fy = (y - min.y) * invCellHeight;
    // The negated tests turn away NaN too, so the casts are defined and the index stays within
    // cells.
    if (!(fx > -1.0f && fx < static_cast<float>(nx)) || !(fy > -1.0f && fy < static_cast<float>(ny))) return -1;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const int at = cells[ix + nx * iy];
    if (at <= 0) return -1;
    const int value = cellLists[at];
    // No triangle test is needed: BuildGrid stores this form only for a face that covers the cell.
    if (value < 0) return ~value;
    for (int k = 1; k <= value; ++k) {
        const int face = cellLists[at + k];
        if (TriangleContains(x, y, Corner(face, 0), Corner(face, 1), Corner(face, 2))) return face;
    }
    return -1;
}

// Solves the plane equation for z without checking that (x, y) lies in the face. The plane (0, 0,
// 1, -5) gives 5 everywhere.
float HeightMapMesh::FaceHeight(int face, float x, float y) const {
    const Vec4f& plane = planes[face];
    return -(plane.x * x + plane.y * y + plane.w) / plane.z;
}

float HeightMapMesh::RayHit(const Vec3f& start, const Vec3f& end) {
    rayStart = start;
    rayDelta.SetDiff(end, start);
    best = -1.0f;
    if (nodes.count > 0) RayNode(0);
    return best;
}

// Clips the segment's range 0..1 against the node's box one axis at a time and gives up once the
// range is empty. A return of 1 means that a leaf has set best, and it ends the whole walk.
int HeightMapMesh::RayNode(int index) {
    const BspNode& node = nodes[index];
    float t0 = 0.0f, t1 = 1.0f;
    // Indexing from x relies on x, y and z lying next to each other in Vec3f.
    const float* origin = &rayStart.x;
    const float* delta = &rayDelta.x;
    const float* low = &node.boxMin.x;
    const float* high = &node.boxMax.x;
    for (int axis = 0; axis < 3; ++axis) {
        // Avoids dividing by almost nothing. The box is then judged by the other axes alone, and
        // the face tests in RayLeaf decide.
        if (!(std::fabs(delta[axis]) >= 1e-7f)) continue;  // not moving along this axis
        float enter = (low[axis] - origin[axis]) / delta[axis];
        float leave = (high[axis] - origin[axis]) / delta[axis];
        // A ray running down the axis meets the high side first. From 10 with a delta of -10, a
        // box from 2 to 4 gives 0.8 and 0.6, swapped to 0.6 and 0.8.
        if (enter > leave) std::swap(enter, leave);
        if (enter > t0) t0 = enter;
        if (leave < t1) t1 = leave;
        if (t0 > t1) return 0;
    }
    if (node.axis < 0) return RayLeaf(node.second);
    // The first child holds the lower coordinates, so a ray moving up the axis reaches it first.
    const int nearer = delta[node.axis] >= 0.0f ? node.first : node.second;
    const int farther = nearer == node.first ? node.second : node.first;
    if (RayNode(nearer)) return 1;
    return RayNode(farther);
}

// Tests every face of the leaf and keeps the nearest hit: limit shrinks to each hit found, so a
// later face counts only if it is no farther.
int HeightMapMesh::RayLeaf(int position) {
    const int count = leafLists[position];
    float limit = 1.0f;
    int hit = 0;
    for (int k = 1; k <= count; ++k) {
        const int face = leafLists[position + k];
        const Vec4f& plane = planes[face];
        const Vec3f n{plane.x, plane.y, plane.z};
        const float along = n.Dot(rayDelta);
        // Only a ray moving against the normal can hit, which also keeps the divisor below away
        // from zero.
        if (!(along <= -1e-7f)) continue;  // turned away from the ray
        // Puts start + t * delta into the plane equation and solves for t. For the plane z = 0, a
        // start at height 10 and a delta of -20, t is -10 / -20 = 0.5.
        const float t = -(plane.w + n.Dot(rayStart)) / along;
        if (!(t >= 0.0f && t <= limit)) continue;
        Vec3f x;
        x.SetScaleAdd(rayDelta, t, rayStart);
        if (FaceContainsPoint(n, Corner(face, 0), Corner(face, 1), Corner(face, 2), x)) {
            best = t;
            limit = t;
            hit = 1;
        }
    }
    return hit;
}

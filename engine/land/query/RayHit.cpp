// The segment hit of the landscape: a walk along the segment one map pixel
// at a time, testing each cell the segment crosses against the cell's two
// triangles (or its one plane when the cell is flat).
#include "foundation/math/Intersections.h"
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

class SegmentWalk {
public:
    SegmentWalk(const TLandscape& land, const Vec3f& p0, const Vec3f& p1) : land(land), p0(p0) {
        D.SetDiff(p1, p0);
        M = land.PixelSize;
        horizontal = std::sqrt(D.x * D.x + D.y * D.y);
        segment[0] = p0;
        segment[1] = p1;
    }

    int Column(float x) const { return CellIndex(x * land.InvPixelSize); }
    int Row(float y) const { return CellIndex(static_cast<float>(land.SizeYpix() - 1) - y * land.InvPixelSize); }
    float CornerX(int64_t column) const { return static_cast<float>(column) * M; }
    float CornerY(int64_t row) const { return static_cast<float>(land.SizeYpix() - 1 - row) * M; }

    // Whether the segment's line (through p0 along 'along') leaves all four
    // corners of the cell on one side.
    bool LineMissesCell(const Vec3f& along, int column, int row) const {
        int above = 0, below = 0;
        for (int k = 0; k < 4; ++k) {
            const double cx = CornerX(int64_t{column} + (k & 1)) - static_cast<double>(p0.x);
            const double cy = CornerY(int64_t{row} + (k >> 1)) - static_cast<double>(p0.y);
            const double side = static_cast<double>(along.x) * cy - static_cast<double>(along.y) * cx;
            if (side > 0.0) ++above;
            else if (side < 0.0) ++below;
        }
        return above == 4 || below == 4;
    }

    // Tests the cell (column, row) for a probe q on the segment; on a hit
    // writes the point (and the triangle's corners when asked).
    bool TestCell(int column, int row, const Vec3f& q, Vec3f& out, Vec3f* triangle) const {
        const bool inside = column >= 0 && row >= 0 && column <= land.SizeXpix() - 2 && row <= land.SizeYpix() - 2;
        float flat = 0.0f;
        if (inside) {
            const CellCorners h(land, column, row);
            if (!h.Flat()) return TestTriangles(column, row, h, q, out, triangle);
            flat = h.nw;
        }
        return TestPlane(column, row, inside, flat, q, out, triangle);
    }

private:
    void Corners(int column, int row, const CellCorners* h, Vec3f& nw, Vec3f& ne, Vec3f& sw, Vec3f& se) const {
        const float x0 = CornerX(column), x1 = CornerX(int64_t{column} + 1);
        const float yN = CornerY(row), yS = CornerY(int64_t{row} + 1);
        nw.SetXYZ(x0, yN, h ? h->nw : 0.0f);
        ne.SetXYZ(x1, yN, h ? h->ne : 0.0f);
        sw.SetXYZ(x0, yS, h ? h->sw : 0.0f);
        se.SetXYZ(x1, yS, h ? h->se : 0.0f);
    }

    bool TestTriangles(int column, int row, const CellCorners& h, const Vec3f& q, Vec3f& out,
                       Vec3f* triangle) const {
        // Quick rejection: within the cells a probe tests, the segment lies
        // within 2M horizontally of the probe, so its height there is at
        // least q.z - 2M |D.z| / L; above the highest corner it cannot hit.
        const float highest = std::max(std::max(h.nw, h.ne), std::max(h.sw, h.se));
        if (!(horizontal < 0.01f || horizontal * q.z - 2.0f * M * std::fabs(D.z) <= horizontal * highest)) {
            return false;
        }
        Vec3f nw, ne, sw, se;
        Corners(column, row, &h, nw, ne, sw, se);
        const Vec3f tri[2][3] = {{nw, ne, sw}, {ne, sw, se}};
        bool hit = false;
        float best = 0.0f;
        for (const auto& t : tri) {
            Vec3f point;
            if (!IntersectSegmentTriangle(segment, t, point)) continue;
            Vec3f offset;
            offset.SetDiff(point, p0);
            const float along = offset.Dot(D);
            if (hit && along >= best) continue;
            hit = true;
            best = along;
            out = point;
            if (triangle) {
                triangle[0] = t[0];
                triangle[1] = t[1];
                triangle[2] = t[2];
            }
        }
        return hit;
    }

    bool TestPlane(int column, int row, bool inside, float f, const Vec3f& q, Vec3f& out, Vec3f* triangle) const {
        const float w = f - p0.z;
        // Away from the plane, short of it, or along it.
        if (D.z * w < 0.0f || std::fabs(D.z) < std::fabs(w) || D.z == 0.0f) return false;
        Vec3f hit;
        hit.SetScaleAdd(D, w / D.z, p0);
        const float dx = hit.x - q.x, dy = hit.y - q.y;
        if (dx * dx + dy * dy > 2.0f * M * M) return false;
        if (Column(hit.x) != column || Row(hit.y) != row) return false;
        out = hit;
        if (triangle) {
            Vec3f nw, ne, sw, se;
            if (inside) {
                const CellCorners h(land, column, row);
                Corners(column, row, &h, nw, ne, sw, se);
            } else {
                Corners(column, row, nullptr, nw, ne, sw, se);
            }
            const float u = hit.x * land.InvPixelSize - static_cast<float>(column);
            const float v = 1.0f - ((static_cast<float>(land.SizeYpix() - 1) - hit.y * land.InvPixelSize) -
                                    static_cast<float>(row));
            if (v >= u) {
                triangle[0] = nw;
                triangle[1] = ne;
                triangle[2] = sw;
            } else {
                triangle[0] = ne;
                triangle[1] = sw;
                triangle[2] = se;
            }
        }
        return true;
    }

    const TLandscape& land;
    Vec3f p0;
    Vec3f D;
    Vec3f segment[2];
    float M;
    float horizontal;
};

}  // namespace

int TLandscape::RayHitSegment(const Vec3f& p0, const Vec3f& p1, Vec3f& out, Vec3f* triangle) {
    out = p0;
    if (p0.z > HeightMax && p1.z > HeightMax) return 0;
    if (TriangleHeightAt(p0.x, p0.y) > p0.z) return 1;

    const SegmentWalk walk(*this, p0, p1);
    Vec3f D;
    D.SetDiff(p1, p0);
    // One probe per crossed pixel; a length beyond the int range makes none.
    const int64_t n = int64_t{TruncToInt(std::max(std::fabs(D.x), std::fabs(D.y)) / PixelSize)} + 1;
    Vec3f step = D;
    if (n > 1) {
        const float parts = static_cast<float>(n);
        step.SetXYZ(D.x / parts, D.y / parts, D.z / parts);
    }

    int lastColumn = 0, lastRow = 0;
    for (int64_t k = 0; k <= n; ++k) {
        Vec3f q;
        q.SetScaleAdd(step, static_cast<float>(k), p0);
        const int column = walk.Column(q.x), row = walk.Row(q.y);
        if (k > 0 && column != lastColumn && row != lastRow) {
            // A diagonal step passes through one of the two cells beside it.
            int ic = lastColumn, ir = row;
            if (walk.LineMissesCell(step, ic, ir)) {
                ic = column;
                ir = lastRow;
            }
            Vec3f corner;
            corner.SetXYZ(walk.CornerX(ic), walk.CornerY(ir), q.z);
            if (walk.TestCell(ic, ir, corner, out, triangle)) return 1;
        }
        if (walk.TestCell(column, row, q, out, triangle)) return 1;
        lastColumn = column;
        lastRow = row;
    }
    return 0;
}

/*
 * Builds a frame's water mesh in two stages. The first preparation fills the lasting tables: ring
 * radii in camera heights, ring colours, sector edges and one sector's index template. Each frame
 * then culls the sectors against the view cone, gathers the radial range of the quads that meet
 * them, and copies the rings spanning it into shared buffers. Angles run counter-clockwise in the
 * ground plane, and the sector tests depend on that order.
 */
#include "landrender/water/PolarGrid.h"

#include "foundation/host/ErrorReport.h"
#include "land/map/Landscape.h"
#include "platform/Win32.h"
#include "render/camera/Camera.h"
#include "render/lists/PackedColour.h"

#include <cmath>

TWaterGrid WaterGridTL;

namespace {

constexpr float kPi = 3.14159265358979f;

// The z part of the cross product: positive when v lies counter-clockwise of u by less than half a
// turn.
float Cross(const float* u, const float* v) { return u[0] * v[1] - u[1] * v[0]; }

}  // namespace

void TWaterGrid::PreCalcStepDependence(float x) {
    if (!(x >= 1.01f && x <= 1.8f)) {
        ErrWarning("Invalid param in TLandscape::PreCalcStepDependence()");
        return;
    }
    const double k = (static_cast<double>(x) - 1.0) / (static_cast<double>(x) + 1.0);
    double inward[kGridStepsMax];
    int inwardCount = 0;
    // Walks inward from 1 until a step would pass zero, which becomes an exact 0. For x = 1.2, k
    // is 1/11 and the radii are 0.82, 0.63, 0.43, 0.18 and 0.
    for (double e = 1.0; inwardCount < kGridStepsMax;) {
        e -= (e + 1.0 / e) * k;
        if (e < 0.0) {
            inward[inwardCount++] = 0.0;
            break;
        }
        inward[inwardCount++] = e;
    }
    int n = 0;
    // Copied backwards so that steps ascends, as the ring searches need.
    for (int j = inwardCount - 1; j >= 0 && n < kGridStepsMax; --j) steps[n++] = static_cast<float>(inward[j]);
    if (n < kGridStepsMax) steps[n++] = 1.0f;
    for (double d = 1.0; n < kGridStepsMax;) {
        d += (d + 1.0 / d) * k;
        if (d > 1024.0) break;
        steps[n++] = static_cast<float>(d);
    }
    stepCount = n;
}

void TWaterGrid::InitDataForGrid2() {
    PreCalcStepDependence(1.2f);
    for (int i = 0; i < kGridStepsMax; ++i) {
        const float r = steps[i];
        // 1 / sqrt(r * r + 1) is the cosine of the view angle from the vertical, so this is
        // Schlick's Fresnel form: 0.025 straight down, nearing 0.55 at the horizon.
        const float a = 0.025f + 0.525f * std::pow(1.0f - 1.0f / std::sqrt(r * r + 1.0f), 5.0f);
        ringColours[i] = PackColor4f(1.0f, 1.0f, 1.0f, a);
    }
    if (kGridAngularSteps % kGridSectors != 0) {
        MessageBoxA(nullptr,
                    "Invalid correspondence between params niStepsMax and nSectors in TLandscape::InitDataForGrid2()",
                    "Error", MB_OK);
    }
    float(*records)[4] = Landscape.GridRecords;
    for (int i = 0; i < kGridAngularSteps; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / kGridAngularSteps;
        records[i][0] = angle;
        records[i][1] = std::sin(angle);
        records[i][2] = std::cos(angle);
        records[i][3] = 0.0f;
    }
    const int W = kGridStepsPerSector + 1;
    int k = 0;
    for (int r = 0; r + 1 < stepCount; ++r) {
        for (int j = 0; j < kGridStepsPerSector; ++j) {
            const int v = r * W + j;
            // The two triangles of a cell share the diagonal v to v + W + 1: the first cell gives
            // 5, 6, 0 and 0, 6, 1. Even kGridStepsMax rings stay below 20480, so 16 bits suffice.
            const uint16_t a = static_cast<uint16_t>(v + W), b = static_cast<uint16_t>(v + W + 1);
            templateIndices[k++] = a;
            templateIndices[k++] = b;
            templateIndices[k++] = static_cast<uint16_t>(v);
            templateIndices[k++] = static_cast<uint16_t>(v);
            templateIndices[k++] = b;
            templateIndices[k++] = static_cast<uint16_t>(v + 1);
        }
    }
    for (int s = 0; s < kGridSectors; ++s) {
        TGridSector& sector = sectors[s];
        const float* from = records[s * kGridStepsPerSector];
        const float* to = records[s * kGridStepsPerSector + kGridStepsPerSector];
        sector.start[0] = from[2];
        sector.start[1] = from[1];
        sector.end[0] = to[2];
        sector.end[1] = to[1];
        sector.nearest = 1.0e9f;
        sector.farthest = 0.0f;
        sector.visible = sector.used = 0;
    }
    initialised = 1;
}

int TWaterGrid::DinamicPrepareGrid2_Optimal(const float* quads, int quadCount, float originX, float originY) {
    if (!initialised) InitDataForGrid2();
    const float xc = static_cast<float>(Camera.position[0]), yc = static_cast<float>(Camera.position[1]);
    // Distance from the plane z = 0 on either side; the floor keeps the divisions by h finite.
    float h = std::fabs(static_cast<float>(Camera.position[2]));
    if (h < 0.01f) h = 0.01f;
    const float f = Camera.fov >= 45.0f ? 1.1f : 2.0f;
    const float a = std::sqrt(f * f + 1.0f) * Camera.fov * kPi / 180.0f * 0.5f;
    for (TGridSector& sector : sectors) {
        sector.nearest = 1.0e9f;
        sector.farthest = 0.0f;
        sector.used = 0;
        sector.visible =
            IsSectorInViewCone(sector.start, sector.end, Camera.viewDirection, a, 2.0f * kPi / kGridSectors) ? 1 : 0;
    }
    bool any = false;
    for (int q = 0; q < quadCount; ++q) {
        const float* quad = quads + 4 * q;
        const float rel[4] = {quad[0] - xc, quad[1] - yc, quad[2] - xc, quad[3] - yc};
        for (TGridSector& sector : sectors) {
            float rMin = 0.0f, rMax = 0.0f;
            if (!sector.visible || !IsInterseptionSectorWithQuad(sector.start, sector.end, rel, rMin, rMax)) continue;
            sector.used = 1;
            any = true;
            // The union over the quads, so rings in a gap between two quads are drawn too.
            if (rMin < sector.nearest) sector.nearest = rMin;
            if (rMax > sector.farthest) sector.farthest = rMax;
        }
    }
    vertexCount = 0;
    lastIndex = -1;
    if (!any) return 0;

    const float(*records)[4] = Landscape.GridRecords;
    const int W = kGridStepsPerSector + 1;
    int indexCount = 0;
    for (int s = 0; s < kGridSectors; ++s) {
        const TGridSector& sector = sectors[s];
        if (!sector.used) continue;
        // Picks the last ring at or inside the nearest water and the first at or beyond the
        // farthest. With ratios 0.5 and 1.1 and the radii of x = 1.2, these are rings 2 (0.43) and
        // 6 (1.18).
        int first = 0;
        while (first < stepCount && steps[first] <= sector.nearest / h) ++first;
        first = first > 0 ? first - 1 : 0;
        int last = first;
        while (last < stepCount - 1 && steps[last] < sector.farthest / h) ++last;
        const int rings = last - first + 1;
        // A sector is written whole or not at all; on overflow the earlier ones stay and the rest
        // are dropped.
        if (vertexCount + rings * W > kGridVerticesMax - 1) {
            ErrWarning("Exceed vertex buffer size in TLandscape::DinamicPrepareGrid2_Optimal()");
            break;
        }
        const int base = vertexCount;
        for (int r = first; r <= last; ++r) {
            for (int j = 0; j < W; ++j) {
                const float* step = records[s * kGridStepsPerSector + j];
                const float radius = h * steps[r];
                VertexTL16& v = vertices[vertexCount++];
                v.x = xc + radius * step[2] - originX;
                v.y = yc + radius * step[1] - originY;
                v.z = 0.0f;
                v.colour = ringColours[r];
            }
        }
        // A ring step owns 24 template indices, so rings 2 to 6 take entries 48 to 143.
        // Subtracting first * W and adding base moves them to this sector's vertices.
        const int from = first * kGridStepsPerSector * 6, to = last * kGridStepsPerSector * 6;
        for (int i = from; i < to; ++i) {
            indices[indexCount++] = static_cast<uint16_t>(templateIndices[i] - first * W + base);
        }
    }
    lastIndex = indexCount - 1;
    return 1;
}

bool IsInterseptionSectorWithQuad(const float* dir1, const float* dir2, const float* quad, float& rMin,
                                  float& rMax) {
    if (Cross(dir1, dir2) <= 0.0f) {
        MessageBoxA(nullptr, "Invalid param in IsInterseptionSectorWithQuad(). Change SectorDir1 <=> SectorDir2",
                    "Error", MB_OK);
    }
    const float m[2] = {(quad[0] + quad[2]) * 0.5f, (quad[1] + quad[3]) * 0.5f};
    // Half a square's diagonal, from the x extent alone, so quads must be square for the circle to
    // cover them. A quad from (30, -10) to (50, 10) gives 14.1 and a range of 25.9 to 54.1.
    const float rho = (quad[2] - quad[0]) * 1.41421356f * 0.5f;
    const float distance = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    rMin = distance - rho > 0.0f ? distance - rho : 0.0f;
    rMax = distance + rho;
    if (quad[0] < 0.0f && 0.0f <= quad[2] && quad[1] < 0.0f && 0.0f <= quad[3]) return true;
    for (const float* edge : {dir1, dir2}) {
        const float along = m[0] * edge[0] + m[1] * edge[1];
        const float across = std::fabs(Cross(edge, m));
        // The circle meets the ray: near its line, and not wholly behind
        // the camera.
        if (across < rho && (along >= 0.0f || distance < rho)) return true;
    }
    // With neither edge touched, the circle lies wholly inside or outside, so its centre decides.
    return Cross(dir1, m) >= 0.0f && Cross(m, dir2) >= 0.0f;
}

bool IsSectorInViewCone(const float* d1, const float* d2, const Vec3f& view, float a, float w) {
    const float C = std::cos(a), S = std::sqrt(std::fmax(0.0f, 1.0f - C * C));
    const float cz = view.z;
    // Straight down lies inside the cone, so the footprint surrounds the camera and meets every
    // sector.
    if (cz < 0.0f && std::fabs(cz) >= C) return true;
    if (cz >= 0.0f && cz > S) return false;
    float phi = a;
    if (cz < 0.0f) {
        // Looking down, the footprint is wider than the cone: sin(phi) = S / sqrt(1 - cz * cz).
        // With a at 30 degrees and cz = -0.5, q is 2/3 and phi about 35.3 degrees.
        const float q = (C * C - cz * cz) / (1.0f - cz * cz);
        phi = std::acos(std::sqrt(std::fmax(0.0f, std::fmin(1.0f, q))));
    }
    float g[2] = {view.x, view.y};
    const float length = std::sqrt(g[0] * g[0] + g[1] * g[1]);
    if (length > 0.0001f) {
        g[0] /= length;
        g[1] /= length;
    }
    const float c = std::cos(phi), s = std::sin(phi);
    const float V1[2] = {g[0] * c + g[1] * s, -g[0] * s + g[1] * c};
    const float V2[2] = {g[0] * c - g[1] * s, g[0] * s + g[1] * c};
    // Overlap is found by looking for an edge of the narrower wedge inside the wider one; a
    // against w decides which supplies the edges.
    if (a > w) {
        for (const float* P : {d1, d2}) {
            if (Cross(V1, P) >= 0.0f && Cross(P, V2) >= 0.0f) return true;
        }
    } else {
        for (const float* P : {V1, V2}) {
            if (Cross(d1, P) >= 0.0f && Cross(P, d2) >= 0.0f) return true;
        }
    }
    return false;
}

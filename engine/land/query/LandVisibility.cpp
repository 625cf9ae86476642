// What the host asks of the land's visibility for its own square cells, and
// the static objects and trees it marks on the map for the auto-placed
// trees. The visibility answers take the camera with its far distance set
// to the asked range for the call.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/Box3f.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/TruncToInt.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The camera with its far distance at the range (taken through the
// level-of-detail mapping) for the life of the object.
class CameraRange {
public:
    explicit CameraRange(float range) : saved_(Camera.farDistance) {
        if (Camera.mode != kCameraPerspective) ErrInternal("Unexpected 'Ortho' camera in land visibility");
        const float s = Camera.uniformScale, o = Camera.uniformOffset;
        Camera.farDistance = s > 0.0f ? (range - o) / s : range;
        Camera.ComputeFrustumPlanes();
    }
    ~CameraRange() {
        Camera.farDistance = saved_;
        Camera.ComputeFrustumPlanes();
    }
    CameraRange(const CameraRange&) = delete;
    CameraRange& operator=(const CameraRange&) = delete;

private:
    float saved_;
};

// Mend: a hostile cell size or origin puts an edge beyond the int range,
// where the cast is undefined: it takes the nearest int end (and stays there
// for the plus 1), so the rectangle reaches past the map as the true one does
// and the height range is the one the rule gives. Edges within the range are
// truncated as given.
int PastEdge(int edge) { return edge < INT_MAX ? edge + 1 : INT_MAX; }

// The map rows of a host cell's south and north edges, the larger plus 1.
void CellRows(const TLandscape& land, float y, float cell, int* low, int* high) {
    const float top = static_cast<float>(land.SizeYpix() - 1);
    const int a = TruncToIntClamped(top - y * land.InvPixelSize);
    const int b = TruncToIntClamped(top - (y + cell) * land.InvPixelSize);
    *low = std::min(a, b);
    *high = PastEdge(std::max(a, b));
}

void CellColumns(const TLandscape& land, float x, float cell, int* low, int* high) {
    *low = TruncToIntClamped(x * land.InvPixelSize);
    *high = PastEdge(TruncToIntClamped((x + cell) * land.InvPixelSize));
}

// Words of the visibility answer; grown, never shrunk.
std::vector<uint32_t> VisibilityBits;

}  // namespace

void TLandscape::HeightRangeInRect(int x1, int y1, int x2, int y2, float* out) const {
    const int w = SizeXpix(), h = SizeYpix();
    int low = 255, high = 0;
    if (x1 <= x2 && y1 <= y2) {
        // Only the map's pixels are visited, and those outside count as
        // code 0 once: a host cell of any size takes no longer than the map.
        const int firstX = std::max(x1, 0), lastX = std::min(x2, w - 1);
        const int firstY = std::max(y1, 0), lastY = std::min(y2, h - 1);
        for (int y = firstY; y <= lastY; ++y) {
            for (int x = firstX; x <= lastX; ++x) {
                const int code = *HeightMap.At(x, y);
                low = std::min(low, code);
                high = std::max(high, code);
            }
        }
        if (x1 < 0 || y1 < 0 || x2 >= w || y2 >= h) low = 0;  // code 0, and high is at least 0
    }
    if (low > high) low = high = 0;
    out[0] = HeightTable[low];
    out[1] = HeightTable[high];
}

int TLandscape::Visible2DBox(float range, int low, int high, float* box) const {
    CameraRange camera(range);
    const float n = Camera.nearDistance, f = Camera.farDistance, k = f / n;
    Matrix4f toWorld;
    Camera.worldView.InvertTo(toWorld);
    const Vec3f eyeSpace[5] = {
        {0.0f, 0.0f, 0.0f},
        {Camera.extentLeft * k, Camera.extentTop * k, -f},
        {Camera.extentRight * k, Camera.extentTop * k, -f},
        {Camera.extentLeft * k, Camera.extentBottom * k, -f},
        {Camera.extentRight * k, Camera.extentBottom * k, -f},
    };
    Vec3f p[5];
    for (int i = 0; i < 5; ++i) toWorld.TransformPoint(eyeSpace[i], p[i]);

    const float zl = HeightMin + static_cast<float>(low), zh = HeightMax + static_cast<float>(high);
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const auto include = [&](const Vec3f& q) {
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    };
    const auto at = [](const Vec3f& H, const Vec3f& L, float z) {
        const float t = (H.z - z) / (H.z - L.z);
        return Vec3f{H.x + t * (L.x - H.x), H.y + t * (L.y - H.y), z};
    };
    static const int kEdges[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 4}, {4, 3}, {3, 1}};
    for (const auto& e : kEdges) {
        const bool firstHigher = p[e[0]].z >= p[e[1]].z;
        const Vec3f& H = firstHigher ? p[e[0]] : p[e[1]];
        const Vec3f& L = firstHigher ? p[e[1]] : p[e[0]];
        if (L.z >= zh || H.z <= zl) continue;
        include(H.z <= zh ? H : at(H, L, zh));
        include(L.z >= zl ? L : at(H, L, zl));
    }
    if (minX > maxX) return 0;
    box[0] = minX;
    box[1] = minY;
    box[2] = maxX;
    box[3] = maxY;
    return 1;
}

const uint32_t* TLandscape::VisibleLandCells(float range, int x0, int y0, int nx, int ny, int cell, int margin,
                                             int zlow, int zhigh, int* words) const {
    const int64_t cells = int64_t{nx} * ny;
    *words = 0;
    if (nx <= 0 || ny <= 0 || cells > INT32_MAX - 31) return nullptr;
    const int w = static_cast<int>((cells + 31) >> 5);
    if (static_cast<int>(VisibilityBits.size()) < w) {
        try {
            VisibilityBits.resize(static_cast<size_t>(w));
        } catch (const std::bad_alloc&) {
            ErrNoMemory("LandVis[%i]", w);
        }
    }
    CameraRange camera(range);
    std::fill(VisibilityBits.begin(), VisibilityBits.begin() + w, 0u);

    const float top = static_cast<float>(zhigh) + HeightMax, bottom = static_cast<float>(zlow) + HeightMin;
    const float size = static_cast<float>(cell), m = static_cast<float>(margin);
    const float half = size / 2.0f + m, e = (top - bottom) / 2.0f;
    const float radiusSq = half * half + half * half + e * e + m * m;
    bool any = false;
    for (int j = 0; j < ny; ++j) {
        // In 64 bits: a hostile origin plus the index overflows an int.
        const float yw = static_cast<float>((int64_t{y0} + j) * cell);
        int rowLow = 0, rowHigh = 0;
        CellRows(*this, yw, size, &rowLow, &rowHigh);
        for (int i = 0; i < nx; ++i) {
            const float xw = static_cast<float>((int64_t{x0} + i) * cell);
            const Vec3f centre{xw + size / 2.0f, yw + size / 2.0f, (top + bottom) / 2.0f};
            const int seen = Camera.ClassifySphereSq(centre, radiusSq, 1);
            bool visible = seen == 1;
            if (seen == 2) {
                int c1 = 0, c2 = 0;
                CellColumns(*this, xw, size, &c1, &c2);
                float heights[2];
                HeightRangeInRect(c1, rowLow, c2, rowHigh, heights);
                const float lowCorner[3] = {xw - m, yw - m, static_cast<float>(zlow) + heights[0]};
                const float highCorner[3] = {xw + size + m, yw + size + m, static_cast<float>(zhigh) + heights[1]};
                Box3f box;
                box.Set(lowCorner, highCorner);
                visible = Camera.IsBoxVisible(box) != 0;
            }
            if (visible) {
                const int k = j * nx + i;
                VisibilityBits[static_cast<size_t>(k >> 5)] |= 1u << (k & 31);
                any = true;
            }
        }
    }
    if (!any) return nullptr;
    *words = w;
    return VisibilityBits.data();
}

void TLandscape::MarkStaticActorsCells(int x0, int y0, int nx, int ny, int cell, const int32_t* bits, int words) {
    const int64_t cells = int64_t{nx} * ny;
    if (nx <= 0 || ny <= 0 || cells > INT32_MAX || !bits) return;
    const int rowBytes = ActorCellBitsW / 8;
    const float size = static_cast<float>(cell);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const int k = j * nx + i;
            if ((k >> 5) >= words || !(static_cast<uint32_t>(bits[k >> 5]) >> (k & 31) & 1u)) continue;
            int rowLow = 0, rowHigh = 0, c1 = 0, c2 = 0;
            CellRows(*this, static_cast<float>((int64_t{y0} + j) * cell), size, &rowLow, &rowHigh);
            CellColumns(*this, static_cast<float>((int64_t{x0} + i) * cell), size, &c1, &c2);
            for (int y = std::max(rowLow, 0); y <= std::min(rowHigh, ActorCellBitsH - 1); ++y) {
                for (int x = std::max(c1, 0); x <= std::min(c2, ActorCellBitsW - 1); ++x) {
                    const int64_t byte = int64_t{y} * rowBytes + x / 8;
                    if (x / 8 >= rowBytes || byte >= ActorCellBits.count) continue;
                    ActorCellBits[static_cast<int>(byte)] |= static_cast<uint8_t>(1u << (x & 7));
                }
            }
        }
    }
}

void TLandscape::MarkActorCellWithTrees(int kind, int cx, int cy, const int32_t* list, int n) {
    if (!LandTLMode || n <= 0 || !list) return;
    // Pairs lie within the n ints: an odd n leaves its last int unpaired
    // rather than reading one past the host's list.
    int c = 0;
    for (int p = 0; p + 1 < n; p += 2) {
        if ((list[p] & 0x7FFF) == kind) ++c;
    }
    if (c == 0) return;
    const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(cx + 4096) | static_cast<uint32_t>(cy + 4096) << 16);
    int found = 0;
    *ActorCellHash.FindOrInsert(key, found) = ActorCellList.count;
    const int need = 2 * c + 2;
    if (ActorCellList.capacity - ActorCellList.count < need) {
        // One growth step, or as much as the record needs.
        ActorCellList.Resize(std::max(ActorCellList.capacity * 3 / 2 + 2, ActorCellList.count + need));
    }
    ActorCellList[ActorCellList.count++] = c;
    for (int p = 0; p + 1 < n; p += 2) {
        if ((list[p] & 0x7FFF) != kind) continue;
        ActorCellList[ActorCellList.count++] = list[p];
        ActorCellList[ActorCellList.count++] = list[p + 1];
    }
}

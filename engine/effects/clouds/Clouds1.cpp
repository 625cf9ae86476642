// The cloud layer's life, its field and shadow maps, the occupancy of the
// cells around the camera, the frame's preparation and the two queries of
// the host.
#include "effects/clouds/Clouds1.h"

#include "effects/CurrentClouds.h"
#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TruncToInt.h"
#include "land/LandState.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

CloudStatics CloudState;

namespace {

CppClassRec cloudsRec("Clouds1");
JavaClassRec cloudsPeer("com/qorvex/ux7/engine/EffClouds");

// The layer whose materials CloudState holds.
const Clouds1* materialOwner = nullptr;

const char* const kShapeSections[kCloudShapes] = {
    "[Clou09.clo]", "[Clou10.clo]", "[Clou03.clo]", "[Clou06.clo]", "[Clou07.clo]", "[Clou01.clo]", "[Clou08.clo]",
    "[Clou04.clo]", "[Clou06.clo]", "[Clou03.clo]", "[Clou10.clo]", "[Clou02.clo]", "[Clou11.clo]",
};

const int kTypePercent[kCloudTypes] = {0, 25, 30, 35, 40, 50, 65};

// The non-negative remainder (cells and texels left of 0 wrap too).
int Wrap(int64_t v, int n) { return static_cast<int>(((v % n) + n) % n); }

// Lines of at least 'width' numbers (up to seven) of a section into rows;
// numbers a line leaves out are 0. At most kCloudLines.
int ReadRows(SectFile& file, const char* section, int width, float (*rows)[7], const char* fileName) {
    const int s = file.GetSect(section);
    const int n = file.NumLines(s);
    if (n > kCloudLines) ErrInternal("Cloud data: more than %d lines in %s of %s", kCloudLines, section, fileName);
    for (int i = 0; i < n; ++i) {
        char line[256];
        file.GetElemByIdx(s, i, line, sizeof line);
        float* r = rows[i];
        std::fill(r, r + 7, 0.0f);
        const int read = std::sscanf(line, "%f %f %f %f %f %f %f", &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6]);
        if (read < width) ErrInternal("Cloud data: bad line '%s' in %s of %s", line, section, fileName);
    }
    return n;
}

void ReleaseMaterial(TMaterial*& m) {
    TMaterial* held = m;
    m = nullptr;
    if (held) held->Release();
}

// Whether a cell holds land of the groups 3 and 4 (type codes 12 to 19).
// The cloud cell of a camera coordinate, held to the ints around which the
// window's 8 cells on either side still count in ints.
int CameraCloudCell(double v) {
    return std::clamp(TruncToIntClamped(std::floor(v / kCloudCellSize)), INT_MIN + 8, INT_MAX - 8);
}

bool CellOverClearLand(int cx, int cy) {
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const float x = static_cast<float>(cx) * kCloudCellSize + static_cast<float>(i) * 1000.0f;
            const float y = static_cast<float>(cy) * kCloudCellSize + static_cast<float>(j) * 1000.0f;
            if (LandTypesInRect(x, y, 400.0f, 400.0f) & 0x11000) return true;
        }
    }
    return false;
}

}  // namespace

// ---- Field ----

namespace {

// The texel row or column of a coordinate: reduced modulo the map before it
// becomes an int (the map wraps round, so the texel is the same), 16 for a
// coordinate that is not finite.
int SplatTexel(float v) {
    const float t = v * 0.024f;
    if (!std::isfinite(t)) return 16;
    return static_cast<int>(std::fmod(t, static_cast<float>(kCloudMapSize))) + 16;
}

}  // namespace

void SplatCloudBall(uint8_t* map, float x, float y, float s) {
    if (!(std::fabs(s) >= 0.01f)) return;
    // A ball wider than the map covers all of it: the reach stops there, so
    // that the work stays bounded whatever size the data file gives.
    const float reach = std::max(-1.0f, std::min(s * 0.012f + 0.5f, static_cast<float>(kCloudMapSize)));
    const int e = std::min(255, static_cast<int>(reach * 8.0f));
    const int n = static_cast<int>(reach);
    const int outer = n * n;
    const int inner = n / 3 >= 2 ? (n / 3) * (n / 3) : n * n;
    const int add = e / 4;
    // Only the ring beyond 'inner' falls off: without one, no step.
    const float step = outer > inner ? static_cast<float>(add) / static_cast<float>(outer - inner) : 0.0f;
    const int row0 = SplatTexel(x);
    const int column0 = SplatTexel(y);
    for (int m = -n; m <= n; ++m) {
        for (int k = -n; k <= n; ++k) {
            const int d = m * m + k * k;
            if (d > outer) continue;
            uint8_t& texel = map[Wrap(m + row0, kCloudMapSize) * kCloudMapSize + Wrap(k + column0, kCloudMapSize)];
            const int old = texel;
            const int v = d <= inner ? old + add : static_cast<int>(static_cast<float>(outer - d) * step + old);
            texel = static_cast<uint8_t>(std::min(255, std::max(0, v)));
        }
    }
}

void Clouds1::BuildField() {
    CloudStatics& st = CloudState;
    std::memset(st.buildMap, 0, sizeof st.buildMap);
    int total = 0;
    for (int i = 0; i < st.placementCount; ++i) total += st.shapeBalls[i % kCloudShapes];
    clouds = new CloudRecord[static_cast<size_t>(std::max(st.placementCount, 1))];
    balls = new CloudBall[static_cast<size_t>(std::max(total, 1))];
    cloudCount = st.placementCount;
    ballCount = 0;
    for (int i = 0; i < st.placementCount; ++i) {
        const float* p = st.placements[i];
        const int shape = i % kCloudShapes;
        const float ca = p[3], sa = p[4];
        CloudRecord& c = clouds[i];
        c.x = p[0] * 10.0f + 2000.0f;
        c.y = p[1] * 10.0f + 2000.0f;
        c.z = p[2] * 10.0f;
        c.radius = 0.0f;
        c.firstBall = ballCount;
        c.ballCount = st.shapeBalls[shape];
        for (int j = 0; j < c.ballCount; ++j) {
            const float* ball = st.shapes[shape][j];
            const Vec3f offset{(sa * ball[1] - ca * ball[0]) * 3.0f, (-ca * ball[1] - sa * ball[0]) * 3.0f,
                               ball[2] * 3.0f};
            CloudBall& b = balls[ballCount++];
            b.position.SetXYZ(c.x + offset.x, c.y + offset.y, c.z + offset.z);
            b.size = ball[3] * 10.0f;
            b.direction = offset;
            b.direction.NormalizeGetLength();
            c.radius = std::max(c.radius, std::sqrt(offset.LengthSq()) + b.size * 0.5f);
            SplatCloudBall(st.buildMap, b.position.x, b.position.y, b.size);
        }
    }
    for (uint8_t& v : st.buildMap) v = static_cast<uint8_t>(std::min(255, 6 * v));
    SmoothImage8(st.buildMap, st.shadowMap, kCloudMapSize, kCloudMapSize);
    uint8_t half[64 * 64];
    uint8_t a[kCloudCoarseSize * kCloudCoarseSize], b[kCloudCoarseSize * kCloudCoarseSize];
    ImageHalve(st.buildMap, kCloudMapSize, kCloudMapSize, half, 1, false);
    ImageHalve(half, 64, 64, a, 1, false);
    uint8_t* from = a;
    uint8_t* to = b;
    for (int i = 0; i < 6; ++i) {
        uint8_t* into = i == 5 ? st.coarseMap : to;
        SmoothImage8(from, into, kCloudCoarseSize, kCloudCoarseSize);
        std::swap(from, to);
    }
    // One entry for every cloud of every cell of the window: a cell is built
    // at most once a frame, so the entries never run out (with fewer, the
    // cells visited last, the camera's own row looking south, lost their
    // clouds, the nearest ones).
    renderCapacity = kCloudWindow * kCloudWindow * st.placementCount;
    entries = new CloudRenderEntry[static_cast<size_t>(std::max(renderCapacity, 1))];
    renderUsed = 0;
    fields[0][0] = 0;
    fields[0][1] = cloudCount;
}

// ---- Occupancy ----

void BuildCloudPatterns() {
    CloudStatics& st = CloudState;
    CrtSrand(1);
    for (int t = 0; t < kCloudTypes; ++t) {
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                st.patterns[t][row][column] = CrtRand() % 100 < kTypePercent[t] ? 1 : 0;
            }
        }
    }
    st.patternsBuilt = 1;
}

void MoveCloudWindow(int cx, int cy, int type) {
    CloudStatics& st = CloudState;
    if (cx == st.windowX && cy == st.windowY) return;
    uint8_t next[kCloudWindow][kCloudWindow];
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            const int64_t gx = static_cast<int64_t>(cx) + dx;
            const int64_t gy = static_cast<int64_t>(cy) + dy;
            const int64_t ox = gx - st.windowX;
            const int64_t oy = gy - st.windowY;
            uint8_t v;
            if (ox >= -8 && ox <= 8 && oy >= -8 && oy <= 8) {
                v = st.window[oy + 8][ox + 8];
            } else {
                v = st.patterns[type][Wrap(gy, 16)][Wrap(gx, 16)];
                if (v && CellOverClearLand(static_cast<int>(gx), static_cast<int>(gy))) v = 0;
            }
            next[dy + 8][dx + 8] = v;
        }
    }
    std::memcpy(st.window, next, sizeof next);
    st.windowX = cx;
    st.windowY = cy;
}

// ---- Life ----

Clouds1::Clouds1(int t, float height) : type(t) {
    CloudHeight = height;
    CloudTypeAtLoad = t;
    CloudState.windowX = CloudState.windowY = -1000000;
    LandConfigChanged();
}

Clouds1::~Clouds1() noexcept(false) {
    if (CurrentClouds == this) ClearCurrentClouds();
    if (CurrentCloudBalls == &ballSet) CurrentCloudBalls = nullptr;
    delete[] clouds;
    delete[] balls;
    delete[] entries;
    clouds = nullptr;
    balls = nullptr;
    entries = nullptr;
    if (materialOwner == this) {
        materialOwner = nullptr;
        ReleaseMaterial(CloudState.cloudMaterial);
        ReleaseMaterial(CloudState.boardMaterial);
        // Clouds that are gone cast no shadow.
        CloudState.visibleRange = 0.0f;
    }
}

JavaClassRec* Clouds1::GetJavaClassRec() { return &cloudsPeer; }

CppClassRec* Clouds1::GetCppClassRec() { return &cloudsRec; }

void Clouds1::Load(const char* dataFile) {
    CloudStatics& st = CloudState;
    {
        SectFile file;
        file.Load(dataFile, ';');
        // A placement's last two numbers carry nothing: a line of the five
        // used ones is whole.
        st.placementCount = ReadRows(file, "[Field5.clo]", 5, st.placements, dataFile);
        for (int i = 0; i < kCloudShapes; ++i) {
            float rows[kCloudLines][7];
            st.shapeBalls[i] = ReadRows(file, kShapeSections[i], 4, rows, dataFile);
            for (int j = 0; j < st.shapeBalls[i]; ++j) std::memcpy(st.shapes[i][j], rows[j], 4 * sizeof(float));
        }
    }
    BuildField();
    ReleaseMaterial(st.cloudMaterial);
    ReleaseMaterial(st.boardMaterial);
    materialOwner = this;
    FObj* object = FObj::GetRelative(dataFile, "Cloud.mat");
    st.cloudMaterial = dynamic_cast<TMaterial*>(object);
    if (!st.cloudMaterial) {
        if (object) object->Release();
        throw EngineError("Hm");
    }
    object = FObj::GetRelative(dataFile, "CloBoard.mat");
    st.boardMaterial = dynamic_cast<TMaterial*>(object);
    if (!st.boardMaterial && object) object->Release();
}

void Clouds1::SetHeight(float h) {
    CloudHeight = h;
    LandConfigChanged();
}

// ---- The frame ----

int Clouds1::PreRender() {
    CloudStatics& st = CloudState;
    const TRenderManager& rm = RenderManager;
    const int sky = SliderState(rm.sliderSky);
    const int shading = SliderState(rm.sliderLandShading);
    int level = std::min(std::max(sky, 0), 2);
    if (level == 2 && shading > 2) level = 3;
    st.level = level;
    st.visibleRange = static_cast<float>(level) * 4000.0f + (sky >= 2 && shading > 2 ? 16000.0f : 0.0f);
    const float R = st.visibleRange;

    if (!st.patternsBuilt) BuildCloudPatterns();
    const int t = std::min(std::max(type, 0), kCloudTypes - 1);
    const int cx = CameraCloudCell(Camera.position[0]);
    const int cy = CameraCloudCell(Camera.position[1]);
    MoveCloudWindow(cx, cy, t);

    const Vec3f& eye = Camera.positionF;
    int d = static_cast<int>(R);
    while (d > 250) {
        if (!rm.fogEnabled || RenderLand.visibleThroughFog(Vec3f{eye.x + static_cast<float>(d), eye.y, CloudHeight},
                                                           125.0f)) {
            break;
        }
        d -= 250;
    }
    st.fogDistance = static_cast<float>(d) + 125.0f;

    TMaterial* m = st.cloudMaterial;
    if (m && m->layers[0] && (m->enabledLayers & 1u)) m->layers[0]->visibleDistanceFar = R;
    if (R < 1.0f || !m) return 0;
    const Vec3f point{eye.x, eye.y, CloudHeight};
    return m->PreRender(FastSqrt(eye.DistanceSq(point)), R) != 0 ? 2 : 0;
}

float Clouds1::Visibility(const Vec3f& p) const {
    const CloudStatics& st = CloudState;
    if (type == 0 || SliderState(RenderManager.sliderSky) <= 0) return 1.0f;
    if (st.insideAmount > 0.9f) return 0.0f;
    Vec3f e;
    cameraMatrix.TransformPoint(p, e);
    const float* P = st.projection.m;
    const float x = P[0] * e.x + P[4] * e.y + P[8] * e.z + P[12];
    const float y = P[1] * e.x + P[5] * e.y + P[9] * e.z + P[13];
    const float w = P[3] * e.x + P[7] * e.y + P[11] * e.z + P[15];
    // The cell is truncated first, then tested: just beyond the left and top
    // edges (-1 < column, row < 0) is still column or row 0. A point that
    // does not project (in the camera's plane) lies outside.
    const float column = std::trunc((x / w + 1.0f) * 16.0f);
    const float row = std::trunc(12.0f - (y / w) * 12.0f);
    if (w == 0.0f || !std::isfinite(column) || !std::isfinite(row) || column < 0.0f || row < 0.0f ||
        column >= static_cast<float>(kCoverageColumns) || row >= static_cast<float>(kCoverageRows)) {
        return 1.0f;
    }
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    const float u = std::fabs(std::trunc(e.z));
    if (static_cast<float>(st.coverageDepth[r][c]) >= u + 10.0f) return 1.0f;
    return std::min(std::max(static_cast<float>(st.coverageCount[r][c]) / 15.0f, 0.0f), 1.0f);
}

bool Clouds1::RandomCloudPos(float* out) {
    const CloudStatics& st = CloudState;
    if (!st.window[8][8] || fields[0][1] <= 0) return false;
    cellOrigin[0] = static_cast<float>(st.windowX) * kCloudCellSize;
    cellOrigin[1] = static_cast<float>(st.windowY) * kCloudCellSize;
    cellOrigin[2] = CloudHeight;
    const int count = fields[0][1];
    // 32767 gives the last cloud.
    const int pick = std::min(count - 1, CrtRand() * count / 32767);
    const CloudRecord& c = clouds[fields[0][0] + pick];
    out[0] = cellOrigin[0] + c.x;
    out[1] = cellOrigin[1] + c.y;
    out[2] = cellOrigin[2] + c.z;
    return true;
}

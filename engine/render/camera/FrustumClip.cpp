#include "render/camera/FrustumClip.h"

#include "foundation/host/ErrorReport.h"
#include "render/camera/Camera.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kNotDrawn = 0x80000000u;
constexpr uint32_t kIndexMask = 0xFFFFu;
constexpr uint32_t kTransitionMask = 0x1E000000u;
constexpr int kNoTransition = 16;

// Finer-level offsets of the eight stitch slots in the 2 x 2 finer cells of
// a coarse cell: the four corners, then the midpoints of the top, right,
// bottom and left edges.
const int kSlotColumn[8] = {0, 2, 2, 0, 1, 2, 1, 0};
const int kSlotRow[8] = {0, 0, 2, 2, 0, 1, 2, 1};
// By transition code: finer vertices needed, and the polygon (top nibble the
// vertex count, then slot numbers from the low nibble up).
const uint32_t kTransitionVertices[8] = {0x13, 0x26, 0x4C, 0x89, 0x37, 0x6E, 0xCD, 0x9B};
const uint32_t kTransitionPolygon[8] = {0x50003214, 0x50010325, 0x50021036, 0x50032107,
                                        0x60251403, 0x60362510, 0x60073621, 0x60140732};

// The mark table, kept with the grid size it was made for.
struct MarkTable {
    int n = 0;
    int rows = 0;
    std::vector<uint8_t> marks;
};

MarkTable& Marks() {
    static MarkTable table;
    return table;
}

void BuildMarks(int n, int rows) {
    MarkTable& t = Marks();
    const int R = n / 2;
    const int r = R - n / 4;
    auto insideDisc = [R, r](int c, int k) {
        const int u = k + 1 - R, v = c + 1 - R;
        return u * u + v * v < r * r;
    };
    auto e = [R](int x) { return (x & ~1) - R + 2; };
    t.n = n;
    t.rows = rows;
    t.marks.assign(static_cast<size_t>(n) * static_cast<size_t>(rows), 0);
    for (int k = 0; k < rows; ++k) {
        for (int c = 0; c < n; ++c) {
            const int u = k + 1 - R, v = c + 1 - R;
            const int d2 = u * u + v * v;
            int base;
            if (d2 < r * r) {
                base = 1;
            } else {
                base = e(c) * e(c) + e(k) * e(k) > R * R ? 2 : 0;
            }
            int code = kNoTransition;
            if (d2 >= r * r && d2 < (r + 1) * (r + 1) && std::abs(u) != std::abs(v)) {
                // Sides in the order up, right, down, left.
                const bool side[4] = {insideDisc(c, k - 1), insideDisc(c + 1, k), insideDisc(c, k + 1),
                                      insideDisc(c - 1, k)};
                code = 0;
                if (side[0]) {
                    code = side[3] ? 7 : (side[1] ? 4 : 0);
                } else {
                    for (int s = 1; s < 4; ++s) {
                        if (!side[s]) continue;
                        code = (s < 3 && side[s + 1]) ? s + 4 : s;
                        break;
                    }
                }
            }
            t.marks[static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(c)] =
                static_cast<uint8_t>(base | (code << 2));
        }
    }
}

// One level's grid: positions of its vertices (heights clamped to the grid).
struct Level {
    const float* record;
    int n, m;

    float OriginX() const { return record[0]; }
    float OriginY() const { return record[1]; }
    float SizeX() const { return record[3]; }
    float SizeY() const { return record[4]; }
    float Height(int c, int k) const {
        c = c < 0 ? 0 : (c >= n ? n - 1 : c);
        k = k < 0 ? 0 : (k >= m ? m - 1 : k);
        return record[6 + static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(c)];
    }
    Vec3f Position(int c, int k) const {
        return Vec3f{OriginX() + static_cast<float>(c) * SizeX(), OriginY() + static_cast<float>(k) * SizeY(),
                     Height(c, k)};
    }
    // Lowest and highest height of the vertices c0..c1 x k0..k1.
    void HeightRange(int c0, int k0, int c1, int k1, float& lo, float& hi) const {
        lo = hi = Height(c0, k0);
        for (int k = k0; k <= k1; ++k) {
            for (int c = c0; c <= c1; ++c) {
                const float h = Height(c, k);
                if (h < lo) lo = h;
                if (h > hi) hi = h;
            }
        }
    }
};

enum SphereResult { kRejected, kPartly, kInside };

// A sphere against the camera's frustum planes (relative to its virtual
// origin): rejected when a plane has it behind by more than its radius.
SphereResult TestSphere(const Vec3f& centre, float radiusSq) {
    bool inside = true;
    for (const FrustumPlane& p : Camera.virtPlanes) {
        const float d = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
        if (d < 0.0f && d * d > radiusSq) return kRejected;
        if (d < 0.0f || d * d < radiusSq) inside = false;
    }
    return inside ? kInside : kPartly;
}

float Square(float x) { return x * x; }

uint32_t& Word(int32_t* words, int n, int c, int k) {
    return reinterpret_cast<uint32_t&>(words[static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(c)]);
}

// Step 3 for one level: which cells are drawn, and their vertices.
void ClipLevel(const Level& level, int32_t* words, int mask, Vec3f* vertices, int* vertexCount) {
    const int n = level.n, m = level.m;
    const float sx = level.SizeX(), sy = level.SizeY();
    for (int k0 = 0; k0 < m; k0 += 4) {
        for (int c0 = 0; c0 < n; c0 += 4) {
            const int c1 = c0 + 4 < n ? c0 + 4 : n;
            const int k1 = k0 + 4 < m ? k0 + 4 : m;
            bool candidates = false;
            for (int k = k0; k < k1; ++k) {
                for (int c = c0; c < c1; ++c) {
                    const bool masked = (FrustumClip::LodMark(c, k) & mask) != 0;
                    Word(words, n, c, k) = masked ? kNotDrawn : 0u;
                    candidates = candidates || !masked;
                }
            }
            if (!candidates) continue;
            float lo, hi;
            level.HeightRange(c0, k0, c0 + 4, k0 + 4, lo, hi);
            const Vec3f centre{level.OriginX() + static_cast<float>(c0 + 2) * sx,
                               level.OriginY() + static_cast<float>(k0 + 2) * sy, (lo + hi) * 0.5f};
            const SphereResult block =
                TestSphere(centre, Square(2.0f * sx) + Square(2.0f * sy) + Square((hi - lo) * 0.5f));
            if (block == kInside) continue;
            for (int k = k0; k < k1; ++k) {
                for (int c = c0; c < c1; ++c) {
                    uint32_t& w = Word(words, n, c, k);
                    if (block == kRejected) {
                        w = kNotDrawn;
                        continue;
                    }
                    if (w & kNotDrawn) continue;
                    float clo, chi;
                    level.HeightRange(c, k, c + 1, k + 1, clo, chi);
                    const Vec3f cellCentre{level.OriginX() + (static_cast<float>(c) + 0.5f) * sx,
                                           level.OriginY() + (static_cast<float>(k) + 0.5f) * sy, (clo + chi) * 0.5f};
                    const float rSq = Square(sx * 0.5f) + Square(sy * 0.5f) + Square((chi - clo) * 0.5f);
                    if (TestSphere(cellCentre, rSq) == kRejected) w |= kNotDrawn;
                }
            }
        }
    }
    // Vertices: each one once, for the cells that share it.
    auto drawn = [&](int c, int k) {
        return c >= 0 && k >= 0 && c < n && k < m && !(Word(words, n, c, k) & kNotDrawn);
    };
    for (int k = 0; k < m; ++k) {
        for (int c = 0; c < n; ++c) {
            uint32_t& w = Word(words, n, c, k);
            uint32_t index = kIndexMask;
            if (drawn(c, k) || drawn(c, k - 1) || drawn(c - 1, k) || drawn(c - 1, k - 1)) {
                index = static_cast<uint32_t>(*vertexCount) & kIndexMask;
                vertices[(*vertexCount)++] = level.Position(c, k);
            }
            w = (w & ~kIndexMask) | index;
        }
    }
}

// Step 4 for one transition cell of level L (finer level L - 1).
void StitchCell(const Level& coarse, int32_t* coarseWords, const Level& finer, int32_t* finerWords, int c, int k,
                int code, Vec3f* vertices, int* vertexCount, int32_t* stitches, int capacity, int32_t& stitchCount) {
    const int n = coarse.n;
    const int half = n / 2;
    const int startCount = *vertexCount;
    std::vector<uint32_t*> emitted;
    auto emit = [&](const Level& level, int32_t* words, int cc, int kk) {
        if (cc < 0 || kk < 0 || cc >= level.n || kk >= level.m) return;
        uint32_t& w = Word(words, level.n, cc, kk);
        if ((w & kIndexMask) != kIndexMask) return;
        w = (w & ~kIndexMask) | (static_cast<uint32_t>(*vertexCount) & kIndexMask);
        vertices[(*vertexCount)++] = level.Position(cc, kk);
        emitted.push_back(&w);
    };
    // a. The corners, then the finer vertices of the code.
    emit(coarse, coarseWords, c, k);
    emit(coarse, coarseWords, c + 1, k);
    emit(coarse, coarseWords, c + 1, k + 1);
    emit(coarse, coarseWords, c, k + 1);
    std::vector<int32_t> staged;
    for (int slot = 0; slot < 8; ++slot) {
        if (!(kTransitionVertices[code] & (1u << slot))) continue;
        const int fc = 2 * c - half + kSlotColumn[slot];
        const int fr = 2 * k - half + kSlotRow[slot];
        if (fc < 0 || fr < 0 || fc >= finer.n || fr >= finer.m) continue;
        emit(finer, finerWords, fc, fr);
        staged.push_back(static_cast<int32_t>((static_cast<uint32_t>(fr) << 16) | static_cast<uint32_t>(fc)));
    }
    // b. The polygon's bounding box as a sphere. Codes 5 and 6 (the lower
    // side with the right or the left) first merge two vertex pairs to their
    // maxima: the two corners of the lower side (slots 2 and 3), which both
    // levels hold, each count with the componentwise maximum of the coarse
    // and the finer grid's vertex there. (Which pairs is this code's reading:
    // those two corners are what the two codes have in common.)
    const uint32_t polygon = kTransitionPolygon[code];
    const int corners = static_cast<int>(polygon >> 28);
    const bool merged = code == 5 || code == 6;
    Vec3f lo{0, 0, 0}, hi{0, 0, 0};
    for (int i = 0; i < corners; ++i) {
        const int slot = static_cast<int>((polygon >> (4 * i)) & 0xF);
        const Vec3f fine = finer.Position(2 * c - half + kSlotColumn[slot], 2 * k - half + kSlotRow[slot]);
        Vec3f p = slot < 4 ? coarse.Position(c + kSlotColumn[slot] / 2, k + kSlotRow[slot] / 2) : fine;
        if (merged && (slot == 2 || slot == 3)) {
            p.SetXYZ(p.x > fine.x ? p.x : fine.x, p.y > fine.y ? p.y : fine.y, p.z > fine.z ? p.z : fine.z);
        }
        if (i == 0) {
            lo = hi = p;
            continue;
        }
        lo.SetXYZ(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z);
        hi.SetXYZ(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z);
    }
    const Vec3f centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    const float rSq = Square((hi.x - lo.x) * 0.5f) + Square((hi.y - lo.y) * 0.5f) + Square((hi.z - lo.z) * 0.5f);
    uint32_t& w = Word(coarseWords, n, c, k);
    if (TestSphere(centre, rSq) != kRejected) {
        // c. Visible: the stitches are kept when they fit.
        if (stitchCount + static_cast<int>(staged.size()) > capacity) {
            ErrWarning("FrustumClip. AppVCount <= AppMaxElemPerLOD. Some vertexes m.b. lost!");
        } else {
            for (int32_t entry : staged) stitches[stitchCount++] = entry;
        }
        w &= ~kNotDrawn;
    } else {
        // Not visible: its new vertices are taken back.
        *vertexCount = startCount;
        for (uint32_t* word : emitted) *word |= kIndexMask;
        w |= kNotDrawn;
    }
    // d. The transition code.
    w = (w & ~kTransitionMask) | ((static_cast<uint32_t>(code + 1) & 15u) << 25);
}

}  // namespace

int FrustumClip::LodMark(int column, int row) {
    const MarkTable& t = Marks();
    if (column < 0 || row < 0 || column >= t.n || row >= t.rows) return 0;
    return t.marks[static_cast<size_t>(row) * static_cast<size_t>(t.n) + static_cast<size_t>(column)];
}

void FrustumClip::ClipGridMarkLODSN(const float* levelGrids, int32_t* cellWords, int n, int m, Vec3f* vertices,
                                    int* vertexCount, int32_t* stitchLists, int stitchCapacity,
                                    int32_t* stitchCounts, int firstLevel, int lastLevel) {
    if ((n > m ? n : m) > kMaxGridSize) {
        ErrInternal("ClipGrid(): Max(M = %i, N = %i ) > MaxGridSize = %i", m, n, kMaxGridSize);
    }
    // The marks cover every row: grids with more rows than columns get rows
    // marked by the same rule.
    const int rows = n > m ? n : m;
    // (A bad size never matches the table, so it is refused on every call.)
    if (n < 1 || n % 4 != 0) ErrInternal("FrustumClip::ClipGridMarkLODSN() - bad grid size");
    if (n != Marks().n || rows != Marks().rows) {
        BuildMarks(n, rows);
    }
    if (m < 1) return;
    const size_t recordSize = static_cast<size_t>(n) * static_cast<size_t>(m) + 6;
    const size_t wordsSize = static_cast<size_t>(n) * static_cast<size_t>(m);
    auto level = [&](int L) { return Level{levelGrids + recordSize * static_cast<size_t>(L), n, m}; };
    auto words = [&](int L) { return cellWords + wordsSize * static_cast<size_t>(L); };

    for (int L = firstLevel; L <= lastLevel; ++L) {
        ClipLevel(level(L), words(L), L == firstLevel ? 2 : 3, vertices, vertexCount);
    }

    for (int L = 0; L <= lastLevel; ++L) stitchCounts[L] = 0;
    for (int L = firstLevel + 1; L <= lastLevel; ++L) {
        int32_t* stitches = stitchLists + static_cast<size_t>(stitchCapacity > 0 ? stitchCapacity : 0) * L;
        for (int k = 0; k < m; ++k) {
            for (int c = 0; c < n; ++c) {
                const int code = (LodMark(c, k) >> 2) & 31;
                if (code >= kNoTransition) continue;
                StitchCell(level(L), words(L), level(L - 1), words(L - 1), c, k, code, vertices, vertexCount,
                           stitches, stitchCapacity, stitchCounts[L]);
            }
        }
    }
}

void ComputeClipCodes(const Vec3f* points, int32_t* codes, int count, const Matrix4f* matrix) {
    auto outcode = [](float v, float w) {
        if (std::signbit(v + w)) return 1;
        if (v - w > 0.0f) return 2;
        return 0;
    };
    for (int i = 0; i < count; ++i) {
        const Vec3f& p = points[i];
        float x = p.x, y = p.y, z = p.z, w = 1.0f;
        if (matrix) {
            const Matrix4f& a = *matrix;
            x = a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12];
            y = a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13];
            z = a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14];
            w = a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15];
        }
        codes[i] = (outcode(x, w) << 4) | (outcode(y, w) << 2) | outcode(z, w);
    }
}

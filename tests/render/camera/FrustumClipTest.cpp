// The frustum grid clipper: its LOD marks, the cells it draws and the
// vertices they share, the transition stitches, its errors; and the clip
// outcodes.
#include "render/camera/Camera.h"
#include "render/camera/FrustumClip.h"

#include "HostContext.h"
#include "Raised.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

namespace {

// Nested square grids of n x n vertices, all at height 0, level L with cells
// of size 2^L, centred on (cx, cy).
struct Grids {
    Grids(int n, int levels, float cx, float cy) : n(n), levels(levels) {
        records.assign(static_cast<size_t>(levels) * (static_cast<size_t>(n) * n + 6), 0.0f);
        for (int L = 0; L < levels; ++L) {
            float* r = Record(L);
            const float size = static_cast<float>(1 << L);
            r[0] = cx - size * static_cast<float>(n / 2);
            r[1] = cy - size * static_cast<float>(n / 2);
            r[3] = size;
            r[4] = size;
        }
        words.assign(static_cast<size_t>(levels) * n * n, 0);
        vertices.resize(static_cast<size_t>(levels) * n * n * 2);
        stitchCounts.assign(static_cast<size_t>(levels), -1);
    }
    float* Record(int L) { return &records[static_cast<size_t>(L) * (static_cast<size_t>(n) * n + 6)]; }
    uint32_t Word(int L, int c, int k) const {
        return static_cast<uint32_t>(words[static_cast<size_t>(L) * n * n + static_cast<size_t>(k) * n + c]);
    }
    Vec3f Position(int L, int c, int k) {
        const float* r = Record(L);
        return Vec3f{r[0] + static_cast<float>(c) * r[3], r[1] + static_cast<float>(k) * r[4], 0.0f};
    }
    void Clip(int first, int last, int capacity) {
        stitches.assign(static_cast<size_t>(levels) * static_cast<size_t>(capacity > 0 ? capacity : 1), -1);
        FrustumClip::ClipGridMarkLODSN(records.data(), words.data(), n, n, vertices.data(), &vertexCount,
                                       stitches.data(), capacity, stitchCounts.data(), first, last);
    }

    int n, levels;
    std::vector<float> records;
    std::vector<int32_t> words;
    std::vector<Vec3f> vertices;
    int vertexCount = 0;
    std::vector<int32_t> stitches;
    std::vector<int32_t> stitchCounts;
};

class ClipTest : public HostContextTest {
protected:
    // A 90-degree camera at 'x' looking along +x. The grids are given relative
// to its virtual origin.
    void Look(double x, float azimuth = 0.0f) {
        ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 640, 0, 0, 640, 640, 0, 0, 640, 640), 1);
        Camera.SetFOV(90.0f, 1.0f, 10000.0f);
        const double p[3] = {x, 0.0, 0.0};
        Camera.SetCameraPos(p, azimuth, 0.0f, 0.0f);
    }
};

TEST_F(ClipTest, GridSizeErrors) {
    Grids grids(8, 1, 0, 0);
    RaisedOutcome big = CaptureRaised([&] {
        FrustumClip::ClipGridMarkLODSN(grids.records.data(), grids.words.data(), 257, 257, grids.vertices.data(),
                                       &grids.vertexCount, nullptr, 0, grids.stitchCounts.data(), 0, 0);
    });
    EXPECT_EQ(big.thrown, "INTERNAL ERROR: ClipGrid(): Max(M = 257, N = 257 ) > MaxGridSize = 256\n");
    EXPECT_EQ(big.printed, big.thrown);
    for (int n : {6, 0, 2}) {
        RaisedOutcome bad = CaptureRaised([&] {
            FrustumClip::ClipGridMarkLODSN(grids.records.data(), grids.words.data(), n, n, grids.vertices.data(),
                                           &grids.vertexCount, nullptr, 0, grids.stitchCounts.data(), 0, 0);
        });
        EXPECT_EQ(bad.thrown, "INTERNAL ERROR: FrustumClip::ClipGridMarkLODSN() - bad grid size\n") << n;
    }
    EXPECT_EQ(grids.vertexCount, 0);
}

TEST_F(ClipTest, MarksOfA64Grid) {
    Look(0.0);
    Grids grids(64, 1, 1000.0f, 0.0f);
    grids.Clip(0, 0, 0);
    auto mark = [](int c, int k) { return FrustumClip::LodMark(c, k); };
    auto code = [&](int c, int k) { return mark(c, k) >> 2; };
    // r = 16: the centre cell is inside the inner disc.
    EXPECT_EQ(mark(31, 31) & 3, 1);
    EXPECT_EQ(code(31, 31), 16);
    // Ring cells at u = 0 (row 31) and v = 0 (column 31): one side each.
    EXPECT_EQ(code(47, 31), 3) << "inner disc on its left";
    EXPECT_EQ(code(15, 31), 1) << "on its right";
    EXPECT_EQ(code(31, 47), 0) << "above";
    EXPECT_EQ(code(31, 15), 2) << "below";
    EXPECT_EQ(mark(47, 31) & 3, 0);
    // Two sides: up and left inside.
    EXPECT_EQ(code(43, 42), 7);  // u = 11, v = 12
    // A diagonal ring cell has no transition.
    EXPECT_EQ(code(43, 43), 16);  // u = v = 12
    // Outside the outer area in the corners, inside it at the edge middles.
    EXPECT_EQ(mark(0, 0) & 3, 2);
    EXPECT_EQ(mark(0, 31) & 3, 0);
    EXPECT_EQ(mark(63, 63) & 3, 2);
    EXPECT_EQ(mark(31, 5), 16 << 2);
}

TEST_F(ClipTest, LevelBehindTheCameraDrawsNothing) {
    Look(0.0);
    Grids grids(16, 2, -500.0f, 0.0f);
    grids.Clip(0, 1, 64);
    EXPECT_EQ(grids.vertexCount, 0);
    for (int L = 0; L < 2; ++L) {
        for (int k = 0; k < 16; ++k) {
            for (int c = 0; c < 16; ++c) {
                const uint32_t w = grids.Word(L, c, k);
                EXPECT_NE(w & 0x80000000u, 0u) << L << " " << c << " " << k;
                EXPECT_EQ(w & 0xFFFFu, 0xFFFFu);
            }
        }
    }
    EXPECT_EQ(grids.stitchCounts[1], 0);
}

// Every drawn cell's corner vertices are emitted once; vertices no drawn cell
// needs are not.
void ExpectSharedVertices(Grids& grids, int L) {
    const int n = grids.n;
    auto drawn = [&](int c, int k) {
        return c >= 0 && k >= 0 && c < n && k < n && !(grids.Word(L, c, k) & 0x80000000u);
    };
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < n; ++c) {
            const uint32_t index = grids.Word(L, c, k) & 0xFFFFu;
            const bool needed = drawn(c, k) || drawn(c - 1, k) || drawn(c, k - 1) || drawn(c - 1, k - 1);
            if (!needed) {
                EXPECT_EQ(index, 0xFFFFu) << c << "," << k;
                continue;
            }
            ASSERT_LT(static_cast<int>(index), grids.vertexCount) << c << "," << k;
            const Vec3f v = grids.vertices[index];
            const Vec3f p = grids.Position(L, c, k);
            EXPECT_EQ(v.x, p.x);
            EXPECT_EQ(v.y, p.y);
        }
    }
}

TEST_F(ClipTest, FinestLevelDrawsAllButTheOuterCornersWhenInView) {
    Look(0.0);
    Grids grids(16, 1, 100.0f, 0.0f);
    grids.Clip(0, 0, 0);
    int drawn = 0;
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 16; ++c) {
            const bool isDrawn = !(grids.Word(0, c, k) & 0x80000000u);
            EXPECT_EQ(isDrawn, (FrustumClip::LodMark(c, k) & 2) == 0) << c << "," << k;
            drawn += isDrawn;
        }
    }
    EXPECT_GT(drawn, 150);
    ExpectSharedVertices(grids, 0);
}

TEST_F(ClipTest, CellsOutsideTheViewAreNotDrawn) {
    // Looking along +y from (0, 0): the grid's cells at negative y are behind.
    Look(0.0, 90.0f);
    Grids grids(16, 1, 0.0f, 0.0f);
    grids.Clip(0, 0, 0);
    for (int k = 0; k < 6; ++k) {
        for (int c = 0; c < 16; ++c) EXPECT_NE(grids.Word(0, c, k) & 0x80000000u, 0u) << c << "," << k;
    }
    bool anyDrawn = false;
    for (int c = 0; c < 16; ++c) anyDrawn = anyDrawn || !(grids.Word(0, c, 12) & 0x80000000u);
    EXPECT_TRUE(anyDrawn);
    ExpectSharedVertices(grids, 0);
}

TEST_F(ClipTest, TransitionCellsStitchToTheFinerLevel) {
    Look(0.0);
    Grids grids(16, 2, 200.0f, 0.0f);
    const RaisedOutcome out = CaptureRaised([&] { grids.Clip(0, 1, 512); });
    EXPECT_EQ(out.printed, "");
    EXPECT_EQ(grids.stitchCounts[0], 0);
    // R = 8, r = 4: twenty ring cells off the diagonals.
    static const uint32_t kNeeded[8] = {0x13, 0x26, 0x4C, 0x89, 0x37, 0x6E, 0xCD, 0x9B};
    int transitions = 0, expectedStitches = 0;
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 16; ++c) {
            const int code = FrustumClip::LodMark(c, k) >> 2;
            const uint32_t w = grids.Word(1, c, k);
            if (code >= 16) {
                EXPECT_EQ(w & 0x1E000000u, 0u);
                // Cells covered by the finer level are not drawn at this level.
                if ((FrustumClip::LodMark(c, k) & 3) == 1) {
                    EXPECT_NE(w & 0x80000000u, 0u);
                }
                continue;
            }
            ++transitions;
            expectedStitches += static_cast<int>(std::bitset<8>(kNeeded[code]).count());
            EXPECT_EQ((w >> 25) & 15u, static_cast<uint32_t>(code + 1));
            EXPECT_EQ(w & 0x80000000u, 0u) << "visible";
            EXPECT_NE(w & 0xFFFFu, 0xFFFFu) << "its corner is emitted";
        }
    }
    EXPECT_EQ(transitions, 20);
    EXPECT_EQ(grids.stitchCounts[1], expectedStitches);
    // Every stitch names a finer vertex that was emitted.
    for (int i = 0; i < grids.stitchCounts[1]; ++i) {
        const uint32_t packed = static_cast<uint32_t>(grids.stitches[512 + i]);
        const int row = static_cast<int>(packed >> 16), column = static_cast<int>(packed & 0xFFFF);
        ASSERT_LT(row, 16);
        ASSERT_LT(column, 16);
        EXPECT_NE(grids.Word(0, column, row) & 0xFFFFu, 0xFFFFu);
    }
}

TEST_F(ClipTest, FullStitchListWarnsForEveryVisibleTransitionCell) {
    Look(0.0);
    Grids grids(16, 2, 200.0f, 0.0f);
    const RaisedOutcome out = CaptureRaised([&] { grids.Clip(0, 1, 0); });
    const std::string line = "WARNING: FrustumClip. AppVCount <= AppMaxElemPerLOD. Some vertexes m.b. lost!\n";
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += line;
    EXPECT_EQ(out.printed, expected);
    EXPECT_EQ(grids.stitchCounts[1], 0);
}

TEST_F(ClipTest, HiddenTransitionCellsTakeTheirVerticesBack) {
    // The camera stands at the centre of the grids: the ring behind it is hidden.
    Look(0.0);
    Grids grids(16, 2, 0.0f, 0.0f);
    grids.Clip(0, 1, 512);
    static const uint32_t kNeeded[8] = {0x13, 0x26, 0x4C, 0x89, 0x37, 0x6E, 0xCD, 0x9B};
    int hidden = 0, visible = 0, expectedStitches = 0;
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 16; ++c) {
            const int code = FrustumClip::LodMark(c, k) >> 2;
            if (code >= 16) continue;
            const uint32_t w = grids.Word(1, c, k);
            EXPECT_EQ((w >> 25) & 15u, static_cast<uint32_t>(code + 1));
            if (w & 0x80000000u) {
                ++hidden;
                // Its middle is out of view (behind, or off to a side).
                const Vec3f corner = grids.Position(1, c, k);
                EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{corner.x + 1.0f, corner.y + 1.0f, 0.0f}, 0.0f))
                    << c << "," << k;
            } else {
                ++visible;
                expectedStitches += static_cast<int>(std::bitset<8>(kNeeded[code]).count());
            }
        }
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(visible, 0);
    EXPECT_EQ(grids.stitchCounts[1], expectedStitches);
    // The vertices taken back leave no gap: every index below the count is
    // used exactly once, and only those.
    std::vector<int> uses(static_cast<size_t>(grids.vertexCount), 0);
    for (int L = 0; L < 2; ++L) {
        for (int k = 0; k < 16; ++k) {
            for (int c = 0; c < 16; ++c) {
                const uint32_t index = grids.Word(L, c, k) & 0xFFFFu;
                if (index == 0xFFFFu) continue;
                ASSERT_LT(static_cast<int>(index), grids.vertexCount);
                uses[index]++;
                EXPECT_EQ(grids.vertices[index].x, grids.Position(L, c, k).x);
            }
        }
    }
    for (int u : uses) EXPECT_EQ(u, 1);
}

// Codes 5 and 6 test their box with the two corners of the lower side at
// the higher of the coarse and the finer grid's vertex. Here the coarse grid
// lies flat at 0 and the finer one rises to 100 at those two corners only:
// looked at from 100 up, 20 units before the cell and level, the flat box
// lies wholly below the view, the merged one reaches into it. The same rise
// under a cell of another code changes nothing.
TEST_F(ClipTest, CodesFiveAndSixMergeTheLowerCornersToTheirMaxima) {
    // 32 is the smallest grid whose ring has cells of every code.
    const int n = 32;
    Look(0.0);
    Grids marks(n, 1, 0.0f, 0.0f);
    marks.Clip(0, 0, 0);
    // The camera at (0.5, 0.5, 100), its virtual origin 0, looking along +x.
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 640, 0, 0, 640, 640, 0, 0, 640, 640), 1);
    Camera.SetFOV(90.0f, 1.0f, 10000.0f);
    const double eye[3] = {0.5, 0.5, 100.0};
    Camera.SetCameraPos(eye, 0.0f, 0.0f, 0.0f);
    for (int code : {5, 6, 4, 7, 2}) {
        int cell = -1;
        for (int i = 0; i < n * n && cell < 0; ++i) {
            if ((FrustumClip::LodMark(i % n, i / n) >> 2) == code) cell = i;
        }
        ASSERT_GE(cell, 0) << code;
        const int c = cell % n, k = cell / n;
        // Grids placing the coarse cell's middle at (20.5, 0.5).
        Grids grids(n, 2, 51.5f - 2.0f * static_cast<float>(c), 31.5f - 2.0f * static_cast<float>(k));
        float* finer = grids.Record(0);
        for (int column : {2 * c - n / 2, 2 * c - n / 2 + 2}) {
            finer[6 + static_cast<size_t>(2 * k - n / 2 + 2) * n + static_cast<size_t>(column)] = 100.0f;
        }
        grids.Clip(0, 1, 4096);
        const bool drawn = !(grids.Word(1, c, k) & 0x80000000u);
        EXPECT_EQ(drawn, code == 5 || code == 6) << "code " << code << " at " << c << "," << k;
    }
}

TEST_F(ClipTest, GridsWithMoreRowsThanColumnsAreMarkedOnEveryRow) {
    Look(0.0);
    const int n = 8, m = 12;
    std::vector<float> record(static_cast<size_t>(n) * m + 6, 0.0f);
    record[0] = 196.0f;
    record[1] = -6.0f;
    record[3] = record[4] = 1.0f;
    std::vector<int32_t> words(static_cast<size_t>(n) * m, 0);
    std::vector<Vec3f> vertices(static_cast<size_t>(n) * m);
    int count = 0;
    int32_t stitchCount = 0;
    FrustumClip::ClipGridMarkLODSN(record.data(), words.data(), n, m, vertices.data(), &count, nullptr, 0,
                                   &stitchCount, 0, 0);
    // R = 4: row 11 has e = 8, so its cells lie outside the outer area.
    EXPECT_EQ(FrustumClip::LodMark(3, 11) & 3, 2);
    EXPECT_NE(static_cast<uint32_t>(words[11 * n + 3]) & 0x80000000u, 0u);
    EXPECT_LE(count, n * m);
}

TEST(ClipCodesTest, OutcodesAgainstW) {
    const std::vector<Vec3f> points = {{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 1.5f, -3}, {-1, 1, 0.5f}};
    std::vector<int32_t> codes(points.size(), -1);
    ComputeClipCodes(points.data(), codes.data(), static_cast<int>(points.size()), nullptr);
    // w = 1: x > 1 gives 2, x < -1 gives 1; -1 + 1 is +0, not negative.
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 0x20, 0x10, (2 << 2) | 1, 0}));
    // w = z: a perspective-like matrix.
    Matrix4f m;
    m.SetIdentity();
    m[11] = 1.0f;
    m[15] = 0.0f;
    const std::vector<Vec3f> far = {{1, 1, 2}, {3, -3, 2}, {0, 0, -1}};
    codes.assign(far.size(), -1);
    ComputeClipCodes(far.data(), codes.data(), 3, &m);
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 0x20 | 0x04, 0x10 | 0x04 | 0x01}));
}

}  // namespace

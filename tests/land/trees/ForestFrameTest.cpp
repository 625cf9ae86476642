// The vertex-buffer path's forest drawn on a flat map through the tree
// programs: the pixels picked nearest first with their levels of detail,
// the passes and their program parameters through the call recorder, and
// the trees read back from the off-screen buffer.
#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "land/map/TLBuffers.h"
#include "land/trees/AutoObjects.h"
#include "landrender/forest/ForestCache.h"
#include "landrender/forest/ForestGeometry.h"
#include "landrender/forest/ForestRenderer.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "passes/PassFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

// Array allocations without exceptions fail while this is set: the forest's
// vertex copies kept in system memory are made that way.
static bool FailNothrowArrays = false;

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (FailNothrowArrays) return nullptr;
    try {
        return ::operator new[](n);
    } catch (...) {
        return nullptr;
    }
}

namespace {

class ForestFrame : public landtest::PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        savedTL = LandTLMode;
        savedFlags = RenderFlags;
        LandTLMode = 1;
        WaterFragProgramsCopy = 0;
        landtest::SetFlatMap(64, 64, 10);
        landtest::SetTypes(64, 64, std::vector<uint8_t>(64 * 64, 4));
        CompileLandPrograms();
        SetupTLBuffers();
        AutoPatterns.builtFor = -1;
        AutoObjectRingReset = 1;
        CrtSrand(1);
        InitAutoObjectPatterns(land);
        // Every pixel gets eight scattered trees of the normal form.
        for (int32_t& v : AutoPatterns.variant) v = 254;
        RenderFlags = kRfARBMultitextureExt | kRfSecondaryColorExt | kRfTexEnvCombineExt | kRfTexEnvCombineDot3;
        RenderManager.FrameGameTime = 1000;
        LandGridForce = 0;
    }
    void TearDown() override {
        ReleaseLandPrograms();
        RenderFlags = savedFlags;
        LandTLMode = savedTL;
        AutoObjects.ResetCount();
        AutoObjectRingReset = 1;
        AutoPatterns.builtFor = -1;
        PassTest::TearDown();
    }
    // The setting the map load copies, with the vertex layout of the forest's
    // caches that the map load takes from it (SetupTLBuffers): a case that
    // switches the one switches the other, so that each buffer is as wide as
    // the vertices put in it.
    static void PackedTrees(int packed) {
        WaterFragProgramsCopy = packed;
        const uint32_t layout = (packed ? kVboPackedPosition : kVboPosition) | kVboColour | kVboSecondColour;
        const auto relayout = [layout](ForestGeometryCache* first, ForestGeometryCache* end) {
            for (ForestGeometryCache* cache = first; cache != end; ++cache) {
                cache->key = 0;
                cache->buffer.Free();
                cache->buffer.Init(layout, layout);
            }
        };
        relayout(std::begin(ForestCacheFar), std::end(ForestCacheFar));
        relayout(std::begin(ForestCacheMiddle), std::end(ForestCacheMiddle));
        relayout(std::begin(ForestCacheNear), std::end(ForestCacheNear));
    }
    // The eye over map pixel (column, row) looking down.
    void Eye(float column, float row, float height, float tangage = -90.0f) {
        const float x = column * 200.0f, y = (63.0f - row) * 200.0f;
        PlaceCamera(x, y, height, 0.0f, tangage);
        land.LandEyePos.SetXYZ(x, y, height);
        land.LandVirtOrigin = Camera.virtOrigin;
    }
    // Each draw is a frame of its own, also across cases (the render manager
    // starts afresh in each): the forest keeps its block classes for the frame
    // it computed them in. The view as the terrain renderer sets it, mirrored
    // in the water-reflection passes.
    void Draw() {
        static int32_t frames = 1000;
        RenderManager.frameCounter = ++frames;
        gl.ClearColor(background, background, background, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        Camera.BeginTL(1);
        RenderForestTL();
        Camera.EndTL();
    }
    // Pixels of the frame that differ from the cleared background.
    int DrawnPixels() const {
        gl.Finish();
        const unsigned char* p = WvkTest_ColorBuffer();
        unsigned char clear[4] = {};
        for (int k = 0; k < 3; ++k) clear[k] = static_cast<unsigned char>(background * 255.0f + 0.5f);
        int drawn = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) drawn += std::memcmp(p + 4 * i, clear, 3) != 0 ? 1 : 0;
        return drawn;
    }
    float background = 0.0f;
    int32_t savedTL = 0;
    uint32_t savedFlags = 0;
};

TEST_F(ForestFrame, PixelsNearestFirstWithTheirLevels) {
    Eye(32.0f, 32.0f, 3000.0f);
    Draw();
    int n = 0;
    const TTreeRendBlock* blocks = ForestBlocks(&n);
    ASSERT_GT(n, 10);
    for (int i = 1; i < n; ++i) EXPECT_LE(blocks[i - 1].key, blocks[i].key);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(blocks[i].step, ForestLeafStep(static_cast<float>(blocks[i].key))) << i;
        EXPECT_LE(blocks[i].key, 3000 * 3000);
        EXPECT_EQ(blocks[i].cache->key, ForestCacheKey(blocks[i].px, blocks[i].py));
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ForestFrame, PassesAndTheirParameters) {
    Eye(32.0f, 32.0f, 1500.0f);
    GLRecorder recorder;
    Draw();
    ASSERT_EQ(LandPrograms[kVpTreeSprite].loaded, 1);
    // No point light: parameter 20 of the crowns is 0.
    int zeroLight = 0, origins = 0;
    const float W = ForestWindStrength(1000, SliderState(RenderManager.sliderFogHaze),
                                       RenderManager.sliderFogHaze->last - RenderManager.sliderFogHaze->first + 1);
    char wind[32];
    std::snprintf(wind, sizeof wind, ", %g)", W);
    for (const std::string& t : recorder.Named("glProgramLocalParameter4fARB")) {
        if (t.find("(0x8620, 0x14, 0, 0, 0, 0)") != std::string::npos) ++zeroLight;
        if (t.find("(0x8620, 0x13, ") != std::string::npos && t.find(wind) != std::string::npos) ++origins;
    }
    int n = 0;
    ForestBlocks(&n);
    EXPECT_EQ(zeroLight, n);
    EXPECT_EQ(origins, n) << "each crown block's origin carries the wind";
    EXPECT_EQ(static_cast<int>(recorder.Named("DrawElements").size()), n) << "one crown draw per pixel";
    EXPECT_GT(recorder.Named("DrawArrays").size(), 0u) << "trunks and shadows near the eye";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ForestFrame, FarPixelsDrawCoarseCrownsOnly) {
    Eye(32.0f, 32.0f, 2500.0f);
    GLRecorder recorder;
    Draw();
    int n = 0;
    const TTreeRendBlock* blocks = ForestBlocks(&n);
    const std::vector<std::string> crowns = recorder.Named("DrawElements");
    ASSERT_EQ(static_cast<int>(crowns.size()), n);
    int far = 0, near = 0;
    for (int i = 0; i < n; ++i) {
        int mode = 0, count = 0;
        ASSERT_EQ(std::sscanf(crowns[static_cast<size_t>(i)].c_str(), "DrawElements(0x%x, %d", &mode, &count), 2);
        const int trees = AutoObjectCells[blocks[i].row * kAutoRingSide + blocks[i].column].count;
        if (blocks[i].step == 16) {
            ++far;
            EXPECT_LE(count, trees * 4 * 4) << "at most every 16th of 64 leaves";
        } else {
            ++near;
        }
    }
    EXPECT_GT(far, 0);
    EXPECT_GT(near, 0);
    // Trunks and shadows only for the pixels of steps 1 and 4.
    EXPECT_EQ(static_cast<int>(recorder.Named("DrawArrays").size()), 2 * near);
}

// One tree of the pixel under the eye stands by the water: the reflection
// draws its crown alone, at its level of detail, within 1,500 m, and no
// shadows.
TEST_F(ForestFrame, ReflectionsShowNearWaterTreesOnlyAndNoShadows) {
    Eye(32.0f, 32.0f, 1500.0f);
    UpdateAutoObjectRing(land);
    const AutoObjectCell& under = AutoObjectCells[AutoRingSlot(AutoRingEyeX, AutoRingEyeY)];
    ASSERT_GT(under.count, 1);
    TAutoObject& tree = AutoObjects[under.first];
    tree.position |= kAutoNearWater;
    tree.kind = 5;  // a normal tree 14.0625 m high
    tree.variant = 254;
    LandPassCode = 1;
    GLRecorder recorder;
    Draw();
    LandPassCode = 0;
    int n = 0;
    const TTreeRendBlock* blocks = ForestBlocks(&n);
    ASSERT_GT(n, 1);
    for (int i = 0; i < n; ++i) {
        const int dx = blocks[i].px * 200 + 100 - 6400, dy = (63 - blocks[i].py) * 200 - 100 - 6200;
        EXPECT_LE(dx * dx + dy * dy, 1500 * 1500 + 1);
    }
    const std::vector<std::string> crowns = recorder.Named("DrawElements");
    ASSERT_EQ(crowns.size(), 1u) << "the one pixel with a tree by the water";
    int mode = 0, count = 0;
    ASSERT_EQ(std::sscanf(crowns[0].c_str(), "DrawElements(0x%x, %d", &mode, &count), 2);
    // About 1,490 m from the eye: s = 1,490^2 x (4 / 14.0625)^2, some
    // 180,000, every 16th of its 64 leaves, four quads.
    EXPECT_EQ(count, 16);
    EXPECT_EQ(recorder.Count("Enable(0x8037)"), 0) << "no shadow pass";
}

TEST_F(ForestFrame, WithoutTheCombinersNothingIsDrawn) {
    Eye(32.0f, 32.0f, 1500.0f);
    RenderFlags &= ~kRfTexEnvCombineDot3;
    GLRecorder recorder;
    Draw();
    EXPECT_TRUE(recorder.Named("DrawElements").empty());
}

// The largest index of the crowns' client-side index lists drawn while the
// hook is in place.
void (APIENTRY* savedDrawElements)(GLenum, GLsizei, GLenum, const GLvoid*) = nullptr;
int largestIndex = -1;
void APIENTRY KeepLargestIndex(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    if (type == GL_UNSIGNED_SHORT && indices) {
        const auto* list = static_cast<const uint16_t*>(indices);
        for (GLsizei i = 0; i < count; ++i) largestIndex = std::max(largestIndex, static_cast<int>(list[i]));
    }
    savedDrawElements(mode, count, type, indices);
}

// One pixel under the eye holds many trees, no other pixel any. Its
// vertices are drawn only from what was uploaded for it: a pixel of 130
// trees (its trunks start past 32,767 vertices) is drawn whole, one of 300
// (past the 16-bit indices of its crowns) is left out with a warning, on
// both upload paths: the packed vertices of the fragment programs and the
// float ones.
TEST_F(ForestFrame, APixelOfManyTreesDrawsOnlyWhatItUploaded) {
    for (int32_t& v : AutoPatterns.variant) v = 0;  // no scattered trees
    struct Case {
        int trees;
        int packed;
        bool drawn;
    } cases[] = {{130, 0, true}, {130, 1, true}, {300, 0, false}, {300, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.trees) + " trees, packed " + std::to_string(c.packed));
        PackedTrees(c.packed);
        AutoObjectRingReset = 1;
        Eye(32.0f, 32.0f, 120.0f);
        Draw();
        // Fill the eye's pixel.
        AutoObjectCell& cell = AutoObjectCells[AutoRingSlot(32, 32)];
        ASSERT_EQ(cell.px, 32);
        ASSERT_EQ(cell.count, 0);
        cell.first = AutoObjects.count;
        for (int t = 0; t < c.trees; ++t) {
            TAutoObject* tree = AutoObjects.AddOne();
            tree->position = static_cast<uint16_t>(((t * 7) % 64) * 64 + (t * 13) % 64);
            tree->kind = 4;
            tree->variant = 0x06;
        }
        cell.count = static_cast<int16_t>(c.trees);

        GLRecorder recorder;
        savedDrawElements = wvk::gl.DrawElements;
        wvk::gl.DrawElements = &KeepLargestIndex;
        largestIndex = -1;
        testing::internal::CaptureStderr();
        Draw();
        const std::string printed = testing::internal::GetCapturedStderr();
        wvk::gl.DrawElements = savedDrawElements;

        int n = 0;
        const TTreeRendBlock* blocks = ForestBlocks(&n);
        const std::vector<std::string> arrays = recorder.Named("DrawArrays");
        const std::vector<std::string> crowns = recorder.Named("DrawElements");
        if (!c.drawn) {
            EXPECT_EQ(n, 0);
            EXPECT_TRUE(arrays.empty());
            EXPECT_TRUE(crowns.empty());
            EXPECT_NE(printed.find("To Many vertexes in tree block "), std::string::npos) << printed;
            continue;
        }
        EXPECT_EQ(printed.find("To Many vertexes"), std::string::npos) << printed;
        ASSERT_EQ(n, 1);
        ASSERT_EQ(blocks[0].step, 1);
        const int uploaded = blocks[0].cache->buffer.count;
        EXPECT_GE(uploaded, c.trees * (4 * 64 + 8));
        ASSERT_EQ(crowns.size(), 1u);
        EXPECT_GE(largestIndex, 0);
        EXPECT_LT(largestIndex, uploaded);
        ASSERT_EQ(arrays.size(), 2u) << "trunks and shadows";
        for (const std::string& call : arrays) {
            int mode = 0, first = 0, count = 0;
            ASSERT_EQ(std::sscanf(call.c_str(), "DrawArrays(0x%x, %d, %d)", &mode, &first, &count), 3) << call;
            EXPECT_GE(first, 0) << call;
            EXPECT_LE(first + count, uploaded) << call;
        }
        EXPECT_EQ(blocks[0].cache->trunkStart, c.trees * 4 * 64) << "the trunks after every crown";
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Every draw of the forest checked against the cache record whose buffer
// its vertex array reads: a crown's indices, a trunk's or shadow's range,
// all inside the vertices uploaded to that record.
struct ReadCheck {
    int draws = 0;
    int outside = 0;
    int last = -1, uploaded = 0;  // of the first draw outside
};
ReadCheck readCheck;
void (APIENTRY* realDrawElements)(GLenum, GLsizei, GLenum, const GLvoid*) = nullptr;
void (APIENTRY* realDrawArrays)(GLenum, GLint, GLsizei) = nullptr;

// The vertices uploaded to the record whose buffer the vertex array reads
// (a GL buffer bound, or a system copy pointed at); -1 when none does.
int UploadedOfTheRecordRead() {
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    const struct {
        ForestGeometryCache* records;
        int n;
    } caches[] = {{ForestCacheFar, kForestFarSide * kForestFarSide},
                  {ForestCacheMiddle, kForestMiddleSide * kForestMiddleSide},
                  {ForestCacheNear, kForestNearSide * kForestNearSide}};
    for (const auto& cache : caches) {
        for (int k = 0; k < cache.n; ++k) {
            const TVBO& buffer = cache.records[k].buffer;
            const bool read = bound != 0 ? !buffer.systemCopy && buffer.name == static_cast<uint32_t>(bound)
                                         : buffer.systemCopy && buffer.systemCopy == pointer;
            if (read) return buffer.count;
        }
    }
    return -1;
}
void CheckRead(int last) {
    ++readCheck.draws;
    const int uploaded = UploadedOfTheRecordRead();
    if (uploaded >= 0 && last < uploaded) return;
    if (readCheck.outside++ == 0) {
        readCheck.last = last;
        readCheck.uploaded = uploaded;
    }
}
void APIENTRY CheckedDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    int last = -1;
    if (type == GL_UNSIGNED_SHORT && indices) {
        const auto* list = static_cast<const uint16_t*>(indices);
        for (GLsizei i = 0; i < count; ++i) last = std::max(last, static_cast<int>(list[i]));
    }
    CheckRead(last);
    // Mesa would read what lies past the buffer: the draw is left out
    // where it would.
    if (readCheck.outside == 0) realDrawElements(mode, count, type, indices);
}
void APIENTRY CheckedDrawArrays(GLenum mode, GLint first, GLsizei count) {
    CheckRead(first + count - 1);
    if (readCheck.outside == 0) realDrawArrays(mode, first, count);
}

// A ring cell built again with more trees while its pixel's geometry is
// young (its key and age would let it stand) has that geometry built again
// before it is drawn: no crown index and no trunk or shadow range reads past
// the vertices uploaded for the pixel. The cell grows by the host's tree
// lines (one row of three trees, then 43 rows) or by the Forest setting (8
// scattered trees at 2, 32 at 3), on both upload paths (the fragment
// programs' packed vertices and the floats); the eye goes 23 pixels away,
// so that the ring builds the cell anew, and comes back.
TEST_F(ForestFrame, ACellBuiltAgainWithMoreTreesIsDrawnFromGeometryOfThatMany) {
    const auto rows = [](int n) {
        std::vector<int32_t> list;
        for (int p = 0; p < n; ++p) {
            list.push_back(5 | (((p * 700) % 32000) << 16));
            list.push_back((8000 + (p % 7) * 2500) | ((8000 + (p / 7) * 2500) << 16));
        }
        return list;
    };
    const int H = land.SizeYpix();
    struct Case {
        bool treeLines;
        int packed;
    } cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.treeLines ? "tree lines" : "the Forest setting") + ", packed " +
                     std::to_string(c.packed));
        PackedTrees(c.packed);
        AutoObjectRingReset = 1;
        land.ActorCellBitsW = land.ActorCellBitsH = 64;
        land.ActorCellBits.Reset(8 * 64);
        land.ActorCellBits.count = 8 * 64;
        for (int i = 0; i < land.ActorCellBits.count; ++i) land.ActorCellBits[i] = 0;
        land.ActorCellHash.SetSize(1024);
        land.ActorCellList.Reset(1024);
        if (c.treeLines) {
            land.ActorCellBits[32 * 8 + 32 / 8] = 1u << (32 & 7);
            const std::vector<int32_t> one = rows(1);
            land.MarkActorCellWithTrees(5, 32, H - 32 - 2, one.data(), static_cast<int>(one.size()));
            RenderManager.sliderForest->current = 3;
        } else {
            RenderManager.sliderForest->current = 2;
        }
        Eye(32.0f, 32.0f, 120.0f);
        Draw();
        const AutoObjectCell& cell = AutoObjectCells[AutoRingSlot(32, 32)];
        ASSERT_EQ(cell.px, 32);
        ASSERT_EQ(cell.count, c.treeLines ? 3 : 8);

        if (c.treeLines) {
            const std::vector<int32_t> many = rows(43);
            land.MarkActorCellWithTrees(5, 32, H - 32 - 2, many.data(), static_cast<int>(many.size()));
        } else {
            RenderManager.sliderForest->current = 3;
        }
        Eye(55.0f, 55.0f, 120.0f);
        Draw();
        ASSERT_NE(cell.px, 32) << "the slot holds another pixel";
        Eye(32.0f, 32.0f, 120.0f);
        UpdateAutoObjectRing(land);
        ASSERT_EQ(cell.px, 32);
        ASSERT_EQ(cell.count, c.treeLines ? 129 : 32);
        const ForestGeometryCache& record = ForestCacheRecord(1, 32 % kAutoRingSide, 32 % kAutoRingSide);
        ASSERT_EQ(record.key, ForestCacheKey(32, 32)) << "the pixel's geometry of before still stands";

        readCheck = ReadCheck{};
        realDrawElements = wvk::gl.DrawElements;
        realDrawArrays = wvk::gl.DrawArrays;
        wvk::gl.DrawElements = &CheckedDrawElements;
        wvk::gl.DrawArrays = &CheckedDrawArrays;
        Draw();
        wvk::gl.DrawElements = realDrawElements;
        wvk::gl.DrawArrays = realDrawArrays;
        EXPECT_GT(readCheck.draws, 0);
        EXPECT_EQ(readCheck.outside, 0) << "the first read vertex " << readCheck.last << " of "
                                        << readCheck.uploaded << " uploaded";
        EXPECT_GE(record.buffer.count, cell.count * (4 * 64 + 8)) << "every tree's crown and trunk";
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    land.ActorCellBits.Reset(0);
    land.ActorCellBitsW = land.ActorCellBitsH = 0;
}

// The crowns' draws skipped and the trunks' counted while the hooks are in
// place (no recorder then: it draws through the system's own entries), so
// that a frame shows the trunks alone.
void APIENTRY SkipDraw(GLenum, GLsizei, GLenum, const GLvoid*) {}
void (APIENTRY* savedDrawArrays)(GLenum, GLint, GLsizei) = nullptr;
int trunkDraws = 0;
void APIENTRY CountDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++trunkDraws;
    savedDrawArrays(mode, first, count);
}

// One large tree in the middle of the eye's pixel, its image in the water
// seen through a narrow view from 20 m west of it and 10 m over the ground:
// the reflection draws its trunk only when it stands by the water.
TEST_F(ForestFrame, ReflectionsDrawTheTrunksOfTreesByTheWaterAlone) {
    for (int32_t& v : AutoPatterns.variant) v = 0;  // no scattered trees
    Eye(32.4f, 32.5f, 20.0f, -60.0f);
    Camera.SetFOV(40.0f, 1.0f, 30000.0f);
    const double at[3] = {32.4 * 200.0, 30.5 * 200.0, 20.0};
    Camera.SetCameraPos(at, 0.0f, -60.0f, 0.0f);
    Draw();
    AutoObjectCell& cell = AutoObjectCells[AutoRingSlot(32, 32)];
    ASSERT_EQ(cell.px, 32);
    ASSERT_EQ(cell.count, 0);
    cell.first = AutoObjects.count;
    TAutoObject* tree = AutoObjects.AddOne();
    tree->kind = 9;  // 25 m high, its trunk 0.84 m wide
    tree->variant = 0x06;
    cell.count = 1;
    background = 0.5f;  // a black trunk shows too
    for (bool nearWater : {false, true}) {
        SCOPED_TRACE(nearWater ? "by the water" : "inland");
        tree->position = static_cast<uint16_t>((32 << 6 | 32) | (nearWater ? kAutoNearWater : 0));
        for (ForestGeometryCache& r : ForestCacheNear) r.key = 0;  // built again with the tree's bit
        savedDrawElements = wvk::gl.DrawElements;
        savedDrawArrays = wvk::gl.DrawArrays;
        wvk::gl.DrawElements = &SkipDraw;
        wvk::gl.DrawArrays = &CountDrawArrays;
        trunkDraws = 0;
        LandPassCode = 1;
        Draw();
        LandPassCode = 0;
        wvk::gl.DrawElements = savedDrawElements;
        wvk::gl.DrawArrays = savedDrawArrays;
        ASSERT_EQ(trunkDraws, 1) << "the trunks handed to the program, no shadows";
        EXPECT_EQ(DrawnPixels() > 0, nearWater);
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ForestFrame, TreesShowInTheFrame) {
    Eye(32.0f, 32.0f, 120.0f);
    land.TexTree0 = 0;
    Draw();
    gl.Finish();
    int lit = 0;
    const unsigned char* p = WvkTest_ColorBuffer();
    for (int i = 0; i < kWidth * kHeight; ++i) lit += p[4 * i] + p[4 * i + 1] + p[4 * i + 2] > 0 ? 1 : 0;
    EXPECT_GT(lit, 0) << "the crowns cover part of the view";
    EXPECT_LT(lit, kWidth * kHeight);
}

// From high up, looking toward the horizon: the farthest crowns, of bushes
// here, keep a size that fits the tree; none grows over
// the sky above the horizon (their scaled distances reach far beyond the
// range the leaf size curves were made for).
TEST_F(ForestFrame, FarCrownsStayBelowTheHorizon) {
    // Bushes of 2 to 5 m.
    for (int32_t& v : AutoPatterns.variant) v = 255;
    Eye(32.0f, 32.0f, 500.0f, -15.0f);
    land.TexTree0 = 0;
    Draw();
    gl.Finish();
    // The horizon lies 15 degrees above the middle of a 90 degree view, about
    // 0.37 of the height from the top; trees of at most 20 m seen from 500 m
    // stay below it.
    const unsigned char* p = WvkTest_ColorBuffer();
    int above = 0, below = 0;
    for (int y = 0; y < kHeight; ++y) {
        const int fromTop = kHeight - 1 - y;
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* c = p + 4 * (y * kWidth + x);
            const bool lit = c[0] + c[1] + c[2] > 0;
            if (fromTop < kHeight / 4) above += lit ? 1 : 0;
            if (fromTop > kHeight / 2) below += lit ? 1 : 0;
        }
    }
    EXPECT_EQ(above, 0) << "crowns over the sky";
    EXPECT_GT(below, 0) << "the near crowns are drawn";
}

// A pixel whose vertex copy finds no memory is left out of the frame (its
// record holds no key) instead of being drawn from vertices that are not
// there, and is built at the next frame that has the memory.
TEST_F(ForestFrame, APixelWhoseVerticesFindNoMemoryIsLeftOut) {
    RenderManager.sliderForest->current = 2;  // vertices kept in system memory
    Eye(32.0f, 32.0f, 120.0f);
    FailNothrowArrays = true;
    Draw();
    FailNothrowArrays = false;
    const ForestGeometryCache& record = ForestCacheRecord(1, 32 % kAutoRingSide, 32 % kAutoRingSide);
    EXPECT_EQ(record.key, 0) << "a record without its vertices";
    EXPECT_EQ(record.buffer.count, 0);
    Draw();
    EXPECT_EQ(record.key, ForestCacheKey(32, 32));
    EXPECT_GT(record.buffer.count, 0);
}

}  // namespace

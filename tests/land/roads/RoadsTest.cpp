// Road strips: the 256-mask junction table, the quads a block's roads get on
// the vertex-buffer path (lone pixels, straight lines, junctions, the map's
// outer ring) and the bridge-end strip.
#include "land/roads/Roads.h"

#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include "GLRecorder.h"
#include "HostContext.h"
#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int Turned(int m, int r) { return ((m << (2 * r)) | (m >> (8 - 2 * r))) & 0xFF; }

TEST(JunctionTable, PatternsTheirTurnsAndTheRest) {
    struct Case {
        int mask, entry;
        const char* why;
    };
    const Case cases[] = {
        {0x55, 0x00, "the four diagonals: pattern 0 unturned"},
        {0x88, 0x06, "east-west straight"},
        {0x22, 0x16, "north-south is east-west turned once"},
        {0x11, 0x07, "NW-SE diagonal line"},
        {0x44, 0x17, "NE-SW line is pattern 7 turned once"},
        {0x00, 0x08, "no neighbour"},
        {0x01, 0x08, "a single diagonal neighbour matches nothing"},
        {0xFF, 0x08, "all eight"},
        {0x45, 0x31, "pattern 1 turned three times"},
    };
    for (const Case& k : cases) EXPECT_EQ(RoadsModule::JunctionEntry(k.mask), k.entry) << k.why;

    const int strings[8] = {0x55, 0x51, 0x50, 0x94, 0x84, 0x90, 0x88, 0x11};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RoadsModule::JunctionPattern(i), strings[i]);
    // Every turn of a pattern maps back to a pattern whose mask it turns
    // into; entries that name a pattern are consistent for all 256 masks.
    for (int m = 0; m < 256; ++m) {
        const int e = RoadsModule::JunctionEntry(m);
        if ((e & 15) == 8) continue;
        EXPECT_EQ(Turned(m, e >> 4), RoadsModule::JunctionPattern(e & 15)) << m;
    }
    for (int i = 0; i < 8; ++i) {
        for (int r = 0; r < 4; ++r) {
            // Turning right r times undoes r left turns.
            const int m = Turned(RoadsModule::JunctionPattern(i), (4 - r) % 4);
            EXPECT_LE(RoadsModule::JunctionEntry(m) & 15, i) << "pattern " << i << " turn " << r;
        }
    }
}

class BlockRoads : public landtest::LandTest {
protected:
    // Heights on the full-resolution triangles, as the vertex-buffer path.
    void SetUp() override {
        LandTest::SetUp();
        LandTLMode = 1;
    }
    void TearDown() override {
        LandTLMode = 0;
        LandTest::TearDown();
    }
    // A flat 40 x 40 map at height code 'code' with road bits where asked.
    void Map(const std::vector<std::pair<int, int>>& roads, int bit = 32) {
        landtest::SetFlatMap(40, 40, 20);
        std::vector<uint8_t> types(40 * 40, 4);
        for (auto [c, r] : roads) types[r * 40 + c] |= static_cast<uint8_t>(bit);
        landtest::SetTypes(40, 40, types);
        land.VertexVT.ResetCount();
    }
    // The block centred on pixel (15, 15).
    Vec3f Centre() const { return Vec3f{land.PixelToWorldX(15.0f), land.PixelToWorldY(15.0f), 0.0f}; }
    float Ground() const { return land.HeightAtPixel(0, 0); }
};

TEST_F(BlockRoads, ALonePixelIsOneQuadThreeMetresUp) {
    Map({{10, 12}});
    land.BuildRoads(32, Centre());
    ASSERT_EQ(land.VertexVT.count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(land.VertexVT[k].z, Ground() + 3.1f);
    // Half the pixel's diagonal over the texture's repeat length 2W.
    EXPECT_NEAR(land.VertexVT[2].u, 5.8926f, 1e-4f);
    EXPECT_FLOAT_EQ(land.VertexVT[3].u, land.VertexVT[2].u);
    EXPECT_FLOAT_EQ(land.VertexVT[0].u, 0.0f);
    EXPECT_FLOAT_EQ(land.VertexVT[1].v, 1.0f);
    // Relative to the block centre: the pixel's NW cross-section point.
    const float nwX = 10 * 200.0f, nwY = (39 - 12) * 200.0f;
    EXPECT_NEAR(land.VertexVT[0].x + Centre().x, nwX - 0.3535535f * 12.0f, 1e-2f);
    EXPECT_NEAR(land.VertexVT[0].y + Centre().y, nwY - 0.3535535f * 12.0f, 1e-2f);
}

TEST_F(BlockRoads, OtherClassesAndTheOuterRingAreLeftOut) {
    Map({{0, 12}, {10, 0}, {39, 20}});
    land.BuildRoads(32, Centre());
    EXPECT_EQ(land.VertexVT.count, 0) << "pixels of the map's outer ring";
    Map({{10, 12}}, 64);
    land.BuildRoads(32, Centre());
    EXPECT_EQ(land.VertexVT.count, 0) << "a railway is not a road";
    land.BuildRoads(64, Centre());
    EXPECT_EQ(land.VertexVT.count, 4);
}

TEST_F(BlockRoads, AStraightLineGetsArmsButNoOctagon) {
    // Pixels 9, 10, 11 of row 12: the middle one has E and W neighbours.
    Map({{9, 12}, {10, 12}, {11, 12}});
    land.BuildRoads(32, Centre());
    // Ends: one straight arm each (plain junction, 4 quads); middle: two.
    EXPECT_EQ(land.VertexVT.count, 4 * 4 * (1 + 1 + 2));
    for (int k = 0; k < land.VertexVT.count; ++k) {
        EXPECT_NEAR(land.VertexVT[k].z, Ground() + 0.1f, 1e-3f);
        EXPECT_GE(land.VertexVT[k].u, 0.75f) << "strip texels only";
    }
}

TEST_F(BlockRoads, AJunctionOfFourDiagonalsIsAnOctagonWithItsArms) {
    Map({{10, 12}, {9, 11}, {11, 11}, {9, 13}, {11, 13}});
    land.BuildRoads(32, Centre());
    // The centre: octagon (4 quads) and four diagonal arms (4 quads each);
    // each corner pixel: one diagonal arm of a plain junction (4 quads).
    EXPECT_EQ(land.VertexVT.count, 4 * (4 + 4 * 4) + 4 * 4 * 4);
    int tiles = 0;
    for (int k = 0; k < land.VertexVT.count; ++k) tiles += land.VertexVT[k].u < 0.75f ? 1 : 0;
    EXPECT_EQ(tiles, 16) << "the octagon's vertices use the junction tile";
}

// Pattern 1 (NW, SE, SW) turned three times is the mask 0x45 (bits 0, 2, 6:
// NW, NE, SW). The octagon's first quad (O2, O3, O4, O5) takes
// the tile coordinates T_q, q = p + 2r mod 8, in pattern 1's tile (u + 0.25,
// v + 0.5), v flipped.
TEST_F(BlockRoads, TheOctagonTakesItsTurnedTileCoordinates) {
    Map({{10, 12}, {9, 11}, {11, 11}, {9, 13}});
    ASSERT_EQ(RoadsModule::JunctionEntry(0x45), 0x31);
    land.BuildRoads(32, Centre());
    // The centre pixel's quads come after those of the pixels before it in
    // the walk (rows 11, then 12): two diagonal-arm pixels of 4 quads.
    const int first = 2 * 4 * 4;
    ASSERT_GE(land.VertexVT.count, first + 16);
    struct Case {
        int vertex;
        float u, v;
    } cases[] = {
        // O2 -> T0 = (0.125 - 0.984375 x 0.088388376, 0.25 + 0.17677675)
        {0, 0.0379926f + 0.25f, 1.0f - (0.4267768f + 0.5f)},
        // O3 -> T1 = (0.125, 0.5)
        {1, 0.125f + 0.25f, 1.0f - (0.5f + 0.5f)},
        // O4 -> T2 = (0.125 + 0.984375 x 0.088388376, 0.4267768)
        {2, 0.2120074f + 0.25f, 1.0f - (0.4267768f + 0.5f)},
        // O5 -> T3 = (0.125 + 0.984375 x 0.125, 0.25)
        {3, 0.2480469f + 0.25f, 1.0f - (0.25f + 0.5f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(land.VertexVT[first + c.vertex].u, c.u, 1e-5f) << c.vertex;
        EXPECT_NEAR(land.VertexVT[first + c.vertex].v, c.v, 1e-5f) << c.vertex;
    }
}

TEST_F(BlockRoads, BridgeStripThreeSectionsTwoQuads) {
    landtest::SetFlatMap(40, 40, 20);
    RoadsModule::TBridgeStrip strip;
    RoadsModule::BridgeRoadStrip(10, 12, 1, 0, 2, strip);
    const uint32_t faces[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(RoadsModule::TBridgeStrip::Faces[k], faces[k]);
    // Section 0 at the far pixel's centre (12, 12), section 2 at (9, 12).
    EXPECT_FLOAT_EQ((strip.position[0].x + strip.position[1].x) / 2, 12.5f * 200.0f);
    EXPECT_FLOAT_EQ((strip.position[4].x + strip.position[5].x) / 2, 9.5f * 200.0f);
    EXPECT_FLOAT_EQ((strip.position[2].x + strip.position[3].x) / 2, 10.0f * 200.0f) << "the pixel edge";
    EXPECT_FLOAT_EQ(std::fabs(strip.position[0].y - strip.position[1].y), 12.0f) << "road width across";
    EXPECT_FLOAT_EQ(strip.position[0].z, 0.1f);
    EXPECT_FLOAT_EQ(strip.position[4].z, land.HeightAtPixel(9, 12) + 0.1f);
    EXPECT_FLOAT_EQ(strip.v[0], 0.0f);
    EXPECT_FLOAT_EQ(strip.v[2], 2.5f * 200.0f / 24.0f);
    EXPECT_FLOAT_EQ(strip.v[4], 2.5f * 200.0f / 24.0f + 200.0f / 48.0f);
    EXPECT_FLOAT_EQ(strip.u[0], 0.75f + 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(strip.u[1], 1.0f - 1.0f / 512.0f);
    // Diagonal bridges measure by the diagonal.
    RoadsModule::BridgeRoadStrip(10, 12, 1, 1, 1, strip);
    EXPECT_FLOAT_EQ(strip.v[2], 1.5f * 200.0f * 1.414214f / 24.0f);
    // The host's length is a float: a fraction moves the far section.
    RoadsModule::BridgeRoadStrip(10, 12, 1, 0, 2.5f, strip);
    EXPECT_FLOAT_EQ((strip.position[0].x + strip.position[1].x) / 2, 12.5f * 200.0f + 100.0f);
    EXPECT_FLOAT_EQ(strip.v[2], 3.0f * 200.0f / 24.0f);
    EXPECT_FLOAT_EQ(strip.v[4], 3.0f * 200.0f / 24.0f + 200.0f / 48.0f);
}

}  // namespace

namespace {

// The classic path's immediate-mode roads through the call recorder.
class ClassicRoads : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        landtest::ResetLandscape();
        landtest::SetFlatMap(40, 40, 20);
        std::vector<uint8_t> types(40 * 40, 4);
        types[12 * 40 + 10] |= 32;  // a lone road pixel
        types[20 * 40 + 0] |= 32;   // on the outer ring
        landtest::SetTypes(40, 40, types);
        RoadsModule::RoadCellsDirty = 1;
        land.GridReuse = 0;
        land.GridOrigin[0] = 10 * 200.0f;
        land.GridOrigin[1] = (39 - 12) * 200.0f;
        LandDraw = LandDrawState{};
        LandDraw.LandLightByte = 200;
    }
    void TearDown() override {
        LandDraw = LandDrawState{};
        landtest::ResetLandscape();
        HostContextTest::TearDown();
    }
    // The eye 'above' metres over (x, y), looking down.
    void Eye(float x, float y, float above) {
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {x, y, above};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        Camera.ComputeFrustumPlanes();
        land.LandEyePos = Camera.positionF;
        land.EyeHeight = above;
    }
    TLandscape& land = Landscape;
};

TEST_F(ClassicRoads, ALonePixelNearTheEyeIsOneOpaqueQuad) {
    land.GeomLevel = 0;
    Eye(10 * 200.0f, (39 - 12) * 200.0f, 2000.0f);
    GLRecorder recorder;
    land.RenderRoads(32);
    EXPECT_EQ(recorder.Named("Vertex3f").size(), 4u) << "the ring pixel is left out";
    EXPECT_EQ(recorder.Named("TexCoord2f").size(), 4u);
    // The lone quad's corners are cross-section points: no colour of their own.
    EXPECT_TRUE(recorder.Named("Color4ub").empty());
    const std::string first = recorder.Named("Vertex3f")[0];
    char expected[96];
    std::snprintf(expected, sizeof expected, "Vertex3f(%g, %g, %g)",
                  10 * 200.0f - 0.3535535f * 12.0f - Camera.virtOrigin.x,
                  (39 - 12) * 200.0f - 0.3535535f * 12.0f - Camera.virtOrigin.y,
                  land.HeightAt(10 * 200.0f, (39 - 12) * 200.0f) + 3.1f);
    EXPECT_EQ(first, expected);
}

int FullShadow(const Vec3f&) { return 255; }
int PointLight51(const Vec3f&) { return 51 << 8; }

// With the secondary-colour fog and shading level 2 the light byte of a road
// point is l x (1 - c x CloudShadowDiffuse255) + p x LandLightDiffuse255,
// the two diffuse terms already per byte: at l = 0.8 with diffuses 0.6 and
// 0.8, full cloud shadow gives 0.32 (82), a point light of 51 gives 0.96
// (246); under per-pixel shading l is 1.0 (0.4: 102).
TEST_F(ClassicRoads, ShadedRoadLightUnderCloudShadowAndPointLight) {
    land.GeomLevel = 0;
    std::vector<uint8_t> types(40 * 40, 4);
    types[12 * 40 + 10] |= 32;
    types[12 * 40 + 11] |= 32;
    landtest::SetTypes(40, 40, types);
    Eye(10 * 200.0f + 200.0f, (39 - 12) * 200.0f - 100.0f, 500.0f);
    LandDraw.SecondaryFog = 1;
    land.ShadingLevel = 2;
    land.LandLightLevel = 0.8f;
    const float savedShadow = CloudShadowDiffuse255, savedLight = LandLightDiffuse255;
    CloudShadowDiffuse255 = 0.6f / 255.0f;
    LandLightDiffuse255 = 0.8f / 255.0f;
    struct Case {
        int (*light)(const Vec3f&);
        int perPixel;
        int byte;
    } cases[] = {{FullShadow, 0, 82}, {PointLight51, 0, 246}, {FullShadow, 1, 102}};
    for (const Case& c : cases) {
        LandClouds.lightAndCloudShadowAt = c.light;
        land.PerPixelShading = c.perPixel;
        RenderManager.frameCounter++;
        GLRecorder recorder;
        land.RenderRoads(32);
        const std::vector<std::string> colours = recorder.Named("Color4ubv");
        ASSERT_FALSE(colours.empty());
        // The point's fog byte darkens the grey: (255 - f) x L / 256.
        unsigned r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(std::sscanf(colours[0].c_str(), "Color4ubv(0x%X, 0x%X, 0x%X, 0x%X)", &r, &g, &b, &a), 4);
        // The first coloured point is the plain junction's centre.
        const Vec3f centre{10 * 200.0f + 100.0f, (39 - 12) * 200.0f - 100.0f, 0.0f};
        const int f = ColorToByte(land.FogAlpha(Vec3f{centre.x, centre.y, land.HeightAt(centre.x, centre.y) + 0.1f}));
        EXPECT_EQ(static_cast<int>(r), (255 - f) * c.byte / 256) << c.byte;
        EXPECT_EQ(g, r);
        EXPECT_EQ(b, r);
        EXPECT_EQ(a, 0xFFu) << "the road alpha near the eye";
    }
    LandClouds = CloudLayerServices;
    CloudShadowDiffuse255 = savedShadow;
    LandLightDiffuse255 = savedLight;
    land.PerPixelShading = 0;
    land.ShadingLevel = 0;
}

// cRenderBridgeRoad's length is the host's float: the object the strip is
// drawn as centres on the mean of its six points, which a fractional
// length moves.
TEST_F(ClassicRoads, ABridgeEndOfAFractionalLength) {
    Eye(10 * 200.0f, (39 - 12) * 200.0f, 500.0f);
    auto* material = new TMaterial;
    RoadsModule::RenderBridgeRoad(material, 0, 10, 12, 1, 0, 2.5f);
    // Sections at the centres of 'pixel' 12.5 and 9 and at the edge 9/10.
    const float mean = ((12.5f * 200.0f + 100.0f) + 10.0f * 200.0f + (9.0f * 200.0f + 100.0f)) / 3.0f;
    EXPECT_NEAR(RenderManager.drawPos.x, mean, 0.01f);
    material->Release();
}

TEST_F(ClassicRoads, RoadsFadeTowardTheDrawingRadiusAndVanishFromHigh) {
    // Level 2: R = 7500 / 2 less two thirds of the eye height.
    land.GeomLevel = 2;
    std::vector<uint8_t> types(40 * 40, 4);
    types[12 * 40 + 10] |= 32;
    types[12 * 40 + 11] |= 32;  // a pair: plain junctions, coloured points
    landtest::SetTypes(40, 40, types);
    // 3000 m east of the pixel at 300 m: R^2 = 3750^2 - 200^2, d^2 = 3000^2
    // is beyond R^2 / 2: alpha 2 - 2 d^2 / R^2.
    Eye(10 * 200.0f + 3000.0f, (39 - 12) * 200.0f, 300.0f);
    const float R2 = 3750.0f * 3750.0f - 200.0f * 200.0f;
    const int alpha = ColorToByte(2.0f - 2.0f * 3000.0f * 3000.0f / R2);
    // The camera looks down: turn it to see the pixel.
    const double position[3] = {10 * 200.0f + 3000.0, (39 - 12) * 200.0, 300.0};
    Camera.SetCameraPos(position, 180.0f, -5.0f, 0.0f);
    Camera.ComputeFrustumPlanes();
    GLRecorder recorder;
    land.RenderRoads(32);
    const std::vector<std::string> colours = recorder.Named("Color4ub");
    ASSERT_FALSE(colours.empty());
    char expected[64];
    std::snprintf(expected, sizeof expected, "Color4ub(0xC8, 0xC8, 0xC8, 0x%X)", alpha);
    EXPECT_EQ(colours[0], expected);

    // From 6 km up two thirds of the height exceed 3750 m: R^2 < 500^2.
    Eye(10 * 200.0f, (39 - 12) * 200.0f, 6000.0f);
    recorder.Clear();
    land.RenderRoads(32);
    EXPECT_TRUE(recorder.Named("Begin").empty()) << "nothing drawn, not even a batch";
}

}  // namespace

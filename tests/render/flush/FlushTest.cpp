// The frame flush: the sorted list drawn back to front (read back), equal
// keys and the depth-offset bias, the deferred specular against the overlap
// grid, the smoke's self-shadows, cloud balls, the shadow quads through a
// real pbuffer, precipitation, and a stage that throws.
#include "effects/CloudBalls.h"
#include "effects/CloudLayerState.h"
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/flush/Flush.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/pbuffer/PBuffer.h"
#include "render/shadows/ShadowQuadLayers.h"
#include "render/sprites/Sprites.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;
using drawtest::TheGround;

// These faces blend and test depth but do not write it, so they cannot hide one another through
// the depth buffer. The colour read back therefore depends on the order in which the flush draws
// them.
constexpr uint32_t kTransparent = tfModulate | tfBlend | tfTestZ | tfNoWriteZ | tfIdentityCoords;

// The sliders start at 1, where neither the self-shadows nor the deferred specular is at work; the
// tests that need them raise the setting first. Faces are queued through RenderManager and nothing
// is drawn until Flushed() runs.
class Flush : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SetSlider("Effects", 1);
        SetSlider("Specular", 1);
    }
    // A transparent quad of the sorting material at depth z.
    void Face(TMaterial* m, float z, uint32_t colour, uint32_t secondary = 0, float x0 = -1.0f, float x1 = 1.0f) {
        // The material must be set before the list is submitted, as TriangleList() takes no
        // material of its own. A nonzero secondary colour also switches on the specular argument,
        // so leaving it at 0 gives a face without specular.
        RenderManager.material = m;
        std::vector<TRenderTriangleVertex> v = Quad(x0, -1.0f, x1, 1.0f, z, colour, secondary);
        std::vector<uint32_t> f = QuadFaces();
        RenderManager.TriangleList(v.data(), 4, f.data(), 2, secondary ? 1 : 0, 0);
    }
    // Runs the flush with its printed output captured, so that a test can check both the returned
    // count and the warnings in 'lines'.
    int Flushed() {
        int result = 0;
        lines = PrintedLines([&] { result = RenderManager.RenderFlush(); });
        return result;
    }
    std::vector<std::string> lines;
};

TEST_F(Flush, TransparentFacesAreDrawnFarthestFirst) {
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    // The near half-transparent blue first, the far red after it.
    Face(m, -2.0f, 0x80FF0000u);
    // Colours are packed with alpha in the top byte, then blue, green and red. The blue has alpha
    // 128, so over the red it leaves 255 - 128 = 127 of red and adds 128 of blue.
    Face(m, -3.0f, 0xFF0000FFu);
    // The flush returns triangles: two quads of two triangles each.
    EXPECT_EQ(Flushed(), 4);
    const Pixel p = AtEye(0.0f, 0.0f, -2.0f);
    EXPECT_NEAR(p.r, 127, 1) << "red under half the blue";
    EXPECT_NEAR(p.b, 128, 1);
    // Both lists must be empty afterwards, or the next frame would draw these faces again.
    EXPECT_EQ(RenderManager.sortedList.count, 0);
    EXPECT_EQ(RenderManager.sortedFaces.count, 0);
}

TEST_F(Flush, ADepthOffsetFaceComesAfterAnEqualDepthFace) {
    TMaterial* offset = Material({kTransparent}, tfShouldSort | tfDepthOffset);
    TMaterial* plain = Material({kTransparent}, tfShouldSort);
    // The offset face is submitted first and is still expected on top, so the result cannot come
    // from the order of submission.
    Face(offset, -2.0f, 0xFF0000FFu);
    Face(plain, -2.0f, 0xFF00FF00u);
    Flushed();
    EXPECT_EQ(AtEye(0.0f, 0.0f, -2.0f), (Pixel{255, 0, 0, 255})) << "its key is 0.0001 nearer";
}

TEST_F(Flush, AnEmptyFrameOnlyResetsAndCountsVolumes) {
    PrecipitationRequest = 1;
    GLRecorder recorder;
    // With no sorted faces the flush returns before the precipitation stage, which is why the
    // request survives; the next test adds one face and sees it consumed.
    EXPECT_EQ(Flushed(), 0);
    EXPECT_TRUE(recorder.Named("Begin").empty());
    EXPECT_EQ(recorder.Count("Enable(0xDE1)"), 1) << "one state reset";
    EXPECT_EQ(PrecipitationRequest, 1) << "neither drawn nor cleared";
}

TEST_F(Flush, PrecipitationAfterTheSortedList) {
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    Face(m, -2.0f, 0x80FFFFFFu);
    PrecipitationRequest = 1;
    Flushed();
    EXPECT_EQ(PrecipitationRequest, 0);
    // The flags left applied show what was drawn last. The face's own flags do not contain
    // tfNoTexture, so this state must come from the precipitation.
    EXPECT_EQ(static_cast<uint32_t>(AppliedTexFlags) & (tfNoTexture | tfTestZ | tfBlend | tfTestA),
              tfNoTexture | tfTestZ | tfBlend);
}

TEST_F(Flush, AStageThatThrowsEndsTheFlush) {
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    Face(m, -2.0f, 0x80FFFFFFu);
    // The pbuffer is asked for through a replaceable function, which makes it a handy place to
    // throw from inside the sorted list's stage. The exception must not leave RenderFlush(): the
    // result falls to 0 and one warning names the stage.
    RenderLand.pbuffer = []() -> TPBuffer* { throw std::runtime_error("lost"); };
    EXPECT_EQ(Flushed(), 0);
    EXPECT_EQ(Warned(lines, "!!! RenderFlush() exception due: SortedListRenderAndFlush()"), 1);
}

TEST_F(Flush, DeferredSpecularOfAFarFaceComesBeforeANearerOne) {
    // At this setting a face's specular is held back as pending and drawn later with depth equal.
    // It must be drawn before a nearer face that covers the same cells, or it would shine through
    // that face.
    SetSlider("Specular", 3);
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    Face(m, -3.0f, 0x80800000u, 0x00004000u);  // far, with specular
    Face(m, -2.0f, 0x80000080u);               // near, over it
    GLRecorder recorder;
    Flushed();
    const auto texts = recorder.Texts();
    const auto equal = std::find(texts.begin(), texts.end(), "DepthFunc(0x202)");
    ASSERT_NE(equal, texts.end()) << "the pending faces drawn with depth equal";
    // The near face's blue comes after the far face's specular.
    int lastBegin = -1;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        if (texts[i] == "Begin(0x4)") lastBegin = i;
    }
    EXPECT_LT(equal - texts.begin(), lastBegin);
    // Nothing may stay pending after the flush, or the specular would turn up in the next frame.
    EXPECT_EQ(RenderManager.pendingSpecular.count, 0);
}

// A face with a vertex just in front of the eye reaches past the ints on the
// overlap grid: it still covers the cells up to the grid's edge, so the far
// face's specular under it is drawn before it.
TEST_F(Flush, AFaceReachingPastTheIntsOnTheGridCoversItsCells) {
    SetSlider("Specular", 3);
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    RenderManager.material = m;
    std::vector<TRenderTriangleVertex> far = {V(-1.0f, -1.0f, -3.0f, 0x80800000u, 0x00004000u),
                                              V(1.0f, -1.0f, -3.0f, 0x80800000u, 0x00004000u),
                                              V(0.0f, 1.0f, -3.0f, 0x80800000u, 0x00004000u)};
    // The third vertex is divided by a depth of 1e-30, so 0.3 becomes about 3e29, far above the
    // largest int of about 2.1e9. The other two vertices lie at an ordinary depth over the far
    // face.
    std::vector<TRenderTriangleVertex> near = {V(0.2f, -0.2f, -2.0f, 0x80000080u), V(0.4f, -0.2f, -2.0f, 0x80000080u),
                                               V(0.3f, 0.2f, -1e-30f, 0x80000080u)};
    std::vector<uint32_t> face = {0, 1, 2};
    RenderManager.TriangleList(far.data(), 3, face.data(), 1, 1, 0);
    RenderManager.TriangleList(near.data(), 3, face.data(), 1, 0, 0);
    GLRecorder recorder;
    Flushed();
    const auto texts = recorder.Texts();
    const auto equal = std::find(texts.begin(), texts.end(), "DepthFunc(0x202)");
    // The near face is found by its unusual vertex, which no other call in the recording has, so
    // the comparison below is against that very face and not just against some later batch.
    const auto nearDrawn = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("Vertex3f(0.3, 0.2, -1e-30)") != std::string::npos;
    });
    ASSERT_NE(equal, texts.end());
    ASSERT_NE(nearDrawn, texts.end());
    EXPECT_LT(equal, nearDrawn) << "the far face's specular first";
}

TEST_F(Flush, AdditiveSpecularDrawsPendingFacesBeforeSprites) {
    // At setting 2 the start of a sprite batch is what forces the pending faces out, here for a
    // sprite that lies nearer than the face.
    SetSlider("Specular", 2);
    TMaterial* m = Material({kTransparent}, tfShouldSort);
    Face(m, -3.0f, 0x80800000u, 0x00004000u);
    TMaterial* smoke = Material({kTransparent}, tfShouldSort);
    RenderManager.material = smoke;
    RenderManager.SpritesBegin(4, 0);
    // A sprite is given as x, y, z and its full width.
    const float sprite[4] = {0.0f, 0.0f, -2.0f, 1.0f};
    RenderManager.PushSprite(sprite, 0x80FFFFFFu, 0);
    RenderManager.SpritesEnd();
    GLRecorder recorder;
    Flushed();
    const auto texts = recorder.Texts();
    const auto equal = std::find(texts.begin(), texts.end(), "DepthFunc(0x202)");
    const auto quads = std::find(texts.begin(), texts.end(), "Begin(0x7)");
    ASSERT_NE(equal, texts.end());
    ASSERT_NE(quads, texts.end());
    EXPECT_LT(equal, quads);
}

TEST_F(Flush, SpriteAlphaBlendsOverTheScene) {
    ClearScreen(1.0f, 1.0f, 1.0f);
    TMaterial* smoke = Material({kTransparent}, tfShouldSort);
    // A shine of 1 keeps the batch's light from altering the pushed colour, so plain blending can
    // be worked out: black at alpha 128 over white leaves 255 - 128 = 127.
    smoke->shine = 1.0f;
    RenderManager.material = smoke;
    RenderManager.SpritesBegin(4, 0);
    const float sprite[4] = {0.0f, 0.0f, -3.0f, 1.0f};
    RenderManager.PushSprite(sprite, 0x80000000u, 0);  // black at alpha 128
    RenderManager.SpritesEnd();
    Flushed();
    const Pixel p = AtEye(0.0f, 0.0f, -3.0f);
    EXPECT_NEAR(p.r, 127, 1);
    // The sprite reaches half its size of 1 from the centre, so this point lies outside it and
    // must still show the cleared white.
    EXPECT_EQ(AtEye(1.5f, 1.0f, -3.0f), (Pixel{255, 255, 255, 255}));
}

// Two grey sprites stand one behind the other on the line to the sun, with Effects at 2 to allow
// self-shadows. Most tests call Prepare() in place of a whole flush, because they have to read the
// sprites' colours afterwards.
class SelfShadows : public Flush {
protected:
    void SetUp() override {
        Flush::SetUp();
        SetSlider("Effects", 2);
        SunState.sunLight = Vec3f{0.0f, 0.0f, -1.0f};  // towards the sun: +z, the eye's side
        smoke = Material({tfModulate | tfBlend}, tfShouldSort);
        smoke->layers[0]->colorScale = 0xFFFFFFFFu;
        smoke->shine = 1.0f;  // the batch's light leaves the colours as pushed
        RenderManager.material = smoke;
        RenderManager.SpritesBegin(4, 0);
        // The corners behind are 1 off the axis both ways and 0.5 deeper than the front centre, so
        // they are sqrt(1 + 1 + 0.25) = 1.5 away from it, within the front sprite's half size of
        // 2.
        const float behind[4] = {0.0f, 0.0f, -6.0f, 2.0f};
        const float front[4] = {0.0f, 0.0f, -5.5f, 4.0f};  // its sphere holds the corners behind
        RenderManager.PushSprite(behind, 0xFF808080u, 0);
        RenderManager.PushSprite(front, 0xFF808080u, 0);
        RenderManager.SpritesEnd();
    }
    // Does by hand what the shading needs from the flush: one pair of key and list index for each
    // sorted item. The pairs are in list order, not sorted, and the count is reset first so that a
    // test can call this repeatedly.
    void Prepare() {
        TRenderManager& rm = RenderManager;
        rm.sortPairs.count = 0;
        for (int i = 0; i < rm.sortedList.count; ++i) rm.sortPairs.data[rm.sortPairs.count++] = {rm.sortedList[i]->key, i};
        PrintedLines([] { SpriteSelfShadows(Vec3f{0.0f, 0.0f, 1.0f}); });
    }
    TMaterial* smoke = nullptr;
};

TEST_F(SelfShadows, TheSpriteBehindIsShadedByTheOneTowardsTheSun) {
    Prepare();
    const TSprite& behind = RenderManager.sprites[0];
    const TSprite& front = RenderManager.sprites[1];
    // Sub-kind 1 marks a sprite whose corners were given colours of their own; a freshly pushed
    // sprite has sub-kind 0.
    EXPECT_EQ(behind.SubKind(), 1u);
    EXPECT_EQ(front.SubKind(), 1u);
    EXPECT_EQ(SelfShadowStats.candidates, 2);
    // 0x80 + 47 = 0xAF; the front sprite is lit but for its own sphere.
    EXPECT_LT(behind.colour & 0xFFu, front.colour & 0xFFu);
    EXPECT_EQ(front.colour >> 24, 0xFFu) << "alpha kept";
}

TEST_F(SelfShadows, TheVectorAndPlainPathsAgree) {
    std::vector<uint32_t> sse, plain;
    // 0 selects the vector path and 1 the plain one. Both must give identical bytes, not merely
    // close ones, for all four corner colours of both sprites.
    SelfShadowPlain = 0;
    Prepare();
    for (int i = 0; i < 2; ++i) {
        const TSprite& s = RenderManager.sprites[i];
        sse.insert(sse.end(), {s.colour, s.colour2, s.corners[0], s.corners[1]});
    }
    // Again from the same colours, lane by lane.
    for (int i = 0; i < 2; ++i) {
        // The first run has overwritten the pushed colour and marked the sprite. Without restoring
        // both, the second run would start from colours that are already shaded.
        TSprite& s = RenderManager.sprites[i];
        s.colour = 0xFF808080u;
        s.kind &= ~kSortSubKindMask;
    }
    SelfShadowPlain = 1;
    Prepare();
    // The switch is global, so it goes back to 0 before the comparison and later tests take the
    // vector path again.
    SelfShadowPlain = 0;
    for (int i = 0; i < 2; ++i) {
        const TSprite& s = RenderManager.sprites[i];
        plain.insert(plain.end(), {s.colour, s.colour2, s.corners[0], s.corners[1]});
    }
    EXPECT_EQ(sse, plain);
}

TEST_F(SelfShadows, NotBelowTheSelfShadowSettingNorInSpecialPasses) {
    // Each round breaks one condition only: the first has the setting too low in the normal pass,
    // the second has the setting high enough but a nonzero pass code.
    for (int pass : {0, 1}) {
        SetSlider("Effects", pass == 0 ? 1 : 2);
        LandPassCode = pass;
        GLRecorder recorder;
        RenderManager.RenderFlush();
        // Every sprite kept its one colour: the flush drew quads, no sub-kinds.
        EXPECT_EQ(RenderManager.sprites[0].SubKind(), 0u);
        RenderManager.SpritesBegin(4, 0);
        // The flush has consumed the queued sprites, so a new one is pushed to give the next round
        // something to draw.
        const float again[4] = {0.0f, 0.0f, -6.0f, 2.0f};
        RenderManager.PushSprite(again, 0xFF808080u, 0);
        RenderManager.SpritesEnd();
    }
}

// A smoke sprite whose place or size is not a finite number, or whose
// sphere reaches past the floats, shades nothing; it leaves the two sprites'
// shading as without it (the runs of candidates it would share with them
// would hold no point).
TEST_F(SelfShadows, ASpriteThatIsNotFiniteLeavesTheOthersShading) {
    // Returns eight colours, four for the sprite behind and then four for the front one, and puts
    // both sprites back to their pushed state so that the next Prepare() starts from the same
    // input. Index 0 and index 4 are thus the first corners of the two.
    auto colours = [] {
        std::vector<uint32_t> out;
        for (int i = 0; i < 2; ++i) {
            TSprite& s = RenderManager.sprites[i];
            out.insert(out.end(), {s.colour, s.colour2, s.corners[0], s.corners[1]});
            s.colour = 0xFF808080u;
            s.kind &= ~kSortSubKindMask;
        }
        return out;
    };
    Prepare();
    const std::vector<uint32_t> without = colours();
    EXPECT_LT(without[0] & 0xFFu, without[4] & 0xFFu) << "the one behind is shaded";

    const float nan = std::nanf(""), inf = HUGE_VALF;
    // The paired cases put values at both ends at once, so that the range between them has no
    // finite length. In the last one each number is finite, but 3e38 plus half of 3.4e38 is
    // 4.7e38, beyond the largest float of about 3.4e38.
    const struct {
        const char* what;
        std::vector<std::array<float, 4>> sprites;
    } cases[] = {
        {"NaN depth", {{0.0f, 0.0f, nan, 2.0f}}},
        {"NaN x", {{nan, 0.0f, -5.8f, 2.0f}}},
        {"an endless size", {{0.0f, 0.0f, -5.8f, inf}}},
        {"NaN size", {{0.0f, 0.0f, -5.8f, nan}}},
        {"depths of both infinities", {{0.0f, 0.0f, inf, 2.0f}, {0.0f, 0.0f, -inf, 2.0f}}},
        {"x of both infinities", {{inf, 0.0f, -5.8f, 2.0f}, {-inf, 0.0f, -5.7f, 2.0f}}},
        {"spheres reaching past the floats", {{3e38f, 0.0f, -5.8f, 3.4e38f}, {-3e38f, 0.0f, -5.7f, 3.4e38f}}},
    };
    for (const auto& c : cases) {
        RenderManager.SpritesBegin(4, 0);
        for (const auto& at : c.sprites) RenderManager.PushSprite(at.data(), 0xFF808080u, 0);
        RenderManager.SpritesEnd();
        // Checks that the odd sprites were really stored; had the push refused them, the equal
        // colours below would prove nothing.
        ASSERT_EQ(RenderManager.sprites.count, 2 + static_cast<int>(c.sprites.size()));
        Prepare();
        EXPECT_EQ(colours(), without) << c.what;
        // Both counts are cut back together, leaving the two sprites of SetUp(). A longer sorted
        // list would still refer to the sprites just dropped.
        RenderManager.sprites.count = RenderManager.sortedList.count = 2;
    }
}

TEST_F(Flush, CloudBallsAreFansWithTheirOwnLight) {
    CloudBall balls[1] = {};
    balls[0].direction = Vec3f{0.0f, 0.0f, 1.0f};
    CloudRenderEntry entry{};
    entry.sun[2] = -1.0f;
    // Ones at 0, 4 and 8 make the 3 x 3 frame the identity, so the ball's direction is used as it
    // is given.
    entry.frame[0] = entry.frame[4] = entry.frame[8] = 1.0f;
    const CloudBallSet set{1000.0f, balls, 1, &entry, 1};
    CurrentCloudBalls = &set;
    TMaterial* cloud = Material({kTransparent}, tfShouldSort | tfSpriteLight);
    RenderManager.material = cloud;
    RenderManager.SpritesBegin(4, 0);
    const float ball[4] = {0.0f, 0.0f, -20.0f, 20.0f};
    // For a cloud ball the colour argument carries the index of the ball, not a colour. The last
    // argument holds the type from bit 10 upwards and the turn in degrees below it.
    RenderManager.PushSprite(ball, 0, (0 << 10) | 30);   // ball 0, type 0, turned 30 degrees
    RenderManager.PushSprite(ball, 5, 0);                // no such ball: skipped
    RenderManager.SpritesEnd();
    GLRecorder recorder;
    Flushed();
    // Two sprites were pushed but one fan is drawn, so the ball with index 5, in a set of one, was
    // skipped.
    EXPECT_EQ(recorder.Count("Begin(0x6)"), 1);
    const std::vector<std::string> uv = recorder.Named("TexCoord2f");
    // Six vertices make the fan: the centre, the four corners of the rim, and the first corner
    // once more to close it.
    ASSERT_EQ(uv.size(), 6u);
    EXPECT_EQ(uv[0], "TexCoord2f(0.5, 0.5)");
    EXPECT_EQ(uv[1], "TexCoord2f(0, 1)");
    EXPECT_EQ(uv[2], "TexCoord2f(1, 1)");
    EXPECT_EQ(uv[5], "TexCoord2f(0, 1)") << "the fan closes on its first rim vertex";
    const auto vertices = recorder.Named("Vertex3f");
    ASSERT_EQ(vertices.size(), 6u);
    // The half width is 20 / 2 = 10 and half of that is 5, so the centre moves from -20 to -15,
    // towards the eye.
    EXPECT_EQ(vertices[0], "Vertex3f(0, 0, -15)") << "the centre raised by half the half width";
}

// In the landscape's own passes a ball keeps a quarter of its light (from
// pass 2 on, the water reflection's pass 5 among them) and an eighth in pass
// 3; the fog's share of its secondary colour goes down likewise.
TEST_F(Flush, CloudBallsDimInTheLandscapesPasses) {
    // The fog's share is read from the secondary colour calls, so the flag for that extension has
    // to be set before the flush.
    SetFlagWord(kRfSecondaryColorExt);
    CloudBall balls[1] = {};
    balls[0].direction = Vec3f{0.0f, 0.0f, 1.0f};
    CloudRenderEntry entry{};
    entry.sun[2] = -1.0f;
    entry.frame[0] = entry.frame[4] = entry.frame[8] = 1.0f;
    const CloudBallSet set{1000.0f, balls, 1, &entry, 1};
    TMaterial* cloud = Material({kTransparent}, tfShouldSort | tfSpriteLight);
    // The centre vertex: no sun on its normal, level 0.1 x (0.3 + 1).
    float rgb[3];
    // The level is 0.1 x 1.3 = 0.13. The expected light comes from the sun's own function, so the
    // test does not depend on particular sun colours.
    SunAmbientColor(rgb, 0.13f);
    // The fog's share is 128 times the same factor as the light: 128 / 4 = 32 and 128 / 8 = 16.
    const struct {
        int pass;
        float dim;
        unsigned fogShare;
    } cases[] = {{0, 1.0f, 128}, {1, 1.0f, 128}, {2, 0.25f, 32}, {3, 0.125f, 16}, {4, 0.25f, 32},
                 {5, 0.25f, 32}, {6, 0.25f, 32}};
    for (const auto& c : cases) {
        CurrentCloudBalls = &set;
        RenderManager.material = cloud;
        RenderManager.SpritesBegin(4, 0);
        const float ball[4] = {0.0f, 0.0f, -20.0f, 20.0f};
        RenderManager.PushSprite(ball, 0, 0);
        RenderManager.SpritesEnd();
        // The fog is written into the stored sprite after the push. Its top byte is the amount,
        // 0x80 = 128 out of 256, and the rest is the fog's colour.
        RenderManager.sprites[0].fogColour = 0x80FFFFFFu;  // half fogged, in white
        LandPassCode = c.pass;
        GLRecorder recorder;
        Flushed();
        // Reset ahead of the assertions, since a failing ASSERT leaves the function at once and
        // would otherwise pass the code on to later tests.
        LandPassCode = 0;
        const std::vector<std::string> calls = recorder.Texts();
        const auto fan = std::find(calls.begin(), calls.end(), "Begin(0x6)");
        ASSERT_NE(fan, calls.end()) << c.pass;
        // The first colour after the fan begins belongs to its centre vertex, the one whose light
        // was worked out above.
        const auto colour = std::find_if(fan, calls.end(), [](const std::string& t) { return t.rfind("Color4ubv", 0) == 0; });
        ASSERT_NE(colour, calls.end()) << c.pass;
        unsigned r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(std::sscanf(colour->c_str(), "Color4ubv(%x, %x, %x, %x)", &r, &g, &b, &a), 4) << *colour;
        // The lit byte, then its share left by the fog: (255 - 128) / 256.
        const float lit = std::nearbyint(rgb[0] * c.dim * 255.0f);
        EXPECT_NEAR(static_cast<float>(r), std::floor(lit * 127.0f / 256.0f), 1.0f) << "pass " << c.pass;
        // The secondary colour is set before the fan begins, so the search runs backwards from
        // there and finds the last one set.
        const auto second = std::find_if(std::make_reverse_iterator(fan), calls.rend(), [](const std::string& t) {
            return t.rfind("glSecondaryColor3ubvEXT", 0) == 0;
        });
        ASSERT_NE(second, calls.rend()) << c.pass;
        char expected[64];
        // For example, in pass 2 this is (255 x 32) >> 8 = 31, printed as 0x1F.
        const unsigned fog = (255u * c.fogShare) >> 8;
        std::snprintf(expected, sizeof expected, "glSecondaryColor3ubvEXT(0x%X, 0x%X, 0x%X)", fog, fog, fog);
        EXPECT_EQ(*second, expected) << "pass " << c.pass;
    }
}

TEST_F(Flush, ShadowQuadsDarkenTheSceneThroughThePbuffer) {
    // Runs once with a plain pbuffer and once with one that renders to a texture; both must give
    // the same picture.
    for (uint32_t flags : {0u, static_cast<uint32_t>(TPBuffer::kRenderToTexture)}) {
        TPBuffer pbuffer;
        ASSERT_TRUE(drawtest::MakePbuffer(pbuffer, kWidth, kHeight, flags));
        TheGround.pbuffer = &pbuffer;
        ClearScreen(1.0f, 1.0f, 1.0f);
        // One group: a black quad in the middle, drawn at full strength.
        TMaterial* shade = Material({tfModulate | tfBlend | tfIdentityCoords});
        TRenderManager& rm = RenderManager;
        rm.ResetDynamicFlags();
        rm.shadowQuads.count = 0;
        // A group in shadowQuads starts with a header entry that is not a vertex: its colour field
        // holds the number of vertices that follow, and its secondary field the kept layer. The
        // entries are written straight into the array, so header and vertices must stay together
        // in this order.
        TRenderTriangleVertex& header = rm.shadowQuads.data[rm.shadowQuads.count++];
        header = TRenderTriangleVertex{};
        header.colour = 4;
        header.secondary = ShadowQuadLayers::Keep(shade->layers[0]);
        for (const TRenderTriangleVertex& v : Quad(-0.5f, -0.5f, 0.5f, 0.5f, -3.0f, 0xFF000000u, 255)) {
            rm.shadowQuads.data[rm.shadowQuads.count++] = v;
        }
        Flushed();
        EXPECT_EQ(rm.shadowQuads.count, 0);
        // The pixel times 1 - (1 - 0) x w / 255, w = (255 x 127) >> 8.
        const Pixel in = AtEye(0.0f, 0.0f, -3.0f);
        // w = (255 x 127) >> 8 = 126, so white under the black quad drops to 255 - 126 = 129.
        EXPECT_NEAR(in.r, 255 - 126, 2) << flags;
        EXPECT_EQ(AtEye(1.0f, 1.0f, -3.0f), (Pixel{255, 255, 255, 255})) << flags;
        // The pointer is cleared before the pbuffer is destroyed, as the object is local to this
        // round of the loop.
        TheGround.pbuffer = nullptr;
        drawtest::DestroyPbuffer(pbuffer);
    }
}

TEST_F(Flush, ShadowQuadsWithoutAPbufferAreDropped) {
    ClearScreen(1.0f, 1.0f, 1.0f);
    TRenderManager& rm = RenderManager;
    // Five entries are one header and its four vertices. Only the header is filled in, because
    // without a pbuffer the group has to be thrown away undrawn, yet the list must still be
    // emptied.
    rm.shadowQuads.count = 5;
    rm.shadowQuads[0] = TRenderTriangleVertex{};
    rm.shadowQuads[0].colour = 4;
    GLRecorder recorder;
    Flushed();
    EXPECT_EQ(rm.shadowQuads.count, 0);
    EXPECT_EQ(recorder.Count("Clear(0x4500)"), 0) << "the frame is not cleared white";
    EXPECT_EQ(AtEye(0.0f, 0.0f, -3.0f), (Pixel{255, 255, 255, 255}));
}

}  // namespace

// Sprite batches: pushing, the batch's light, fog and point light, drawing at
// once or waiting for the flush, the corners and animation frames, and the
// ground shadows of smoke.
#include "land/LandState.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/pbuffer/PBuffer.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <cmath>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;
using drawtest::TheGround;

// Shared fixture for the sprite tests. Push makes one record, and Batch runs a whole begin, push,
// end cycle, after which a test reads the manager's lists, the GL calls recorded or the pixels on
// screen.
class Sprites : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SetSlider("HardwareShaders", 0);
    }
    TSprite* Push(float x, float y, float z, float size, uint32_t colour, int angle = 0) {
        // The fourth number is the full size, which PushSprite halves again: size 1 goes in as 2
        // and comes back as halfWidth 1. The tests can therefore think in half sizes throughout.
        const float record[4] = {x, y, z, 2.0f * size};
        return RenderManager.PushSprite(record, colour, angle);
    }
    // A batch of one material, the sprites pushed by 'push'.
    template <class F>
    std::vector<std::string> Batch(TMaterial* m, F push) {
        // The material has to be set before anything is pushed, because a push without one gets
        // the dummy record and adds nothing to the lists.
        RenderManager.material = m;
        RenderManager.SpritesBegin(4, 0);
        push();
        // Ending the batch is what draws opaque sprites or leaves the others queued, so a
        // GLRecorder must already exist when Batch is called.
        return PrintedLines([] { RenderManager.SpritesEnd(); });
    }
};

TEST_F(Sprites, APushedSpriteKeepsHalfItsDoubledSize) {
    TMaterial* m = Material({tfModulate});
    RenderManager.material = m;
    TSprite* s = Push(1, 2, 3, 1.0f, 0xFF00FF00u, 0);
    EXPECT_EQ(s->halfWidth, 1.0f);
    EXPECT_EQ(s->halfHeight, 1.0f);
    EXPECT_EQ(RenderManager.sprites.count, 1);
    EXPECT_EQ(RenderManager.sortedList.count, 1);
    EXPECT_EQ(FrameStats[3], 1);
    RenderManager.material = nullptr;
    // One sprite is stored, so a real push would return slot 1. A different address together with
    // an unchanged count shows that the list was not touched.
    EXPECT_NE(Push(1, 2, 3, 1.0f, 0), &RenderManager.sprites[1]) << "no material: the dummy record";
    EXPECT_EQ(RenderManager.sprites.count, 1);
}

TEST_F(Sprites, TheBatchIsLitByTheMaterialAndTheSun) {
    TMaterial* m = Material({tfModulate});
    m->ambient = 1.0f;
    m->diffuse = 0.5f;
    SunState.sunAmbient = 0.25f;
    SunState.sunDiffuse = 1.0f;
    RenderManager.material = m;
    RenderManager.SpritesBegin(4, 0);
    // 0.25 x 1 + 1 x 0.5 x 0.5 = 0.5
    EXPECT_EQ(SpriteLightColour, 0xFF808080u);
    // Beginning again without an end in between works the light out afresh, so the grey of the
    // mode 4 batch does not carry over into mode 1.
    RenderManager.SpritesBegin(1, 0);
    EXPECT_EQ(SpriteLightColour, 0xFFFFFFFFu) << "only mode 4 lights";
    RenderManager.SpritesEnd();
    EXPECT_EQ(RenderManager.spriteMode, 0);
}

TEST_F(Sprites, OpaqueSpritesAreDrawnAtOnce) {
    TMaterial* m = Material({tfModulate | tfTestZ});
    m->shine = 1.0f;  // the batch's light is white
    ClearScreen(0.0f, 0.0f, 0.0f);
    GLRecorder recorder;
    Batch(m, [&] { Push(0.0f, 0.0f, -3.0f, 0.5f, 0xFFFFFFFFu); });
    EXPECT_EQ(recorder.Count("Begin(0x7)"), 1);
    EXPECT_EQ(RenderManager.sprites.count, 0) << "drawn, so out of the lists";
    EXPECT_EQ(RenderManager.sortedList.count, 0);
    // With half size 0.5 the corners lie about 0.35 from the centre on each axis, so the centre
    // pixel is covered while (1, 1) keeps the clear colour.
    EXPECT_EQ(AtEye(0.0f, 0.0f, -3.0f), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(AtEye(1.0f, 1.0f, -3.0f), (Pixel{0, 0, 0, 255}));
}

TEST_F(Sprites, SortingOrBlendedBatchesWaitForTheFlush) {
    GLRecorder recorder;
    // The sort flag belongs to the material as a whole (second argument), while blending is a flag
    // of the layer (first argument). Either one alone is enough to keep the sprites queued.
    TMaterial* sorting = Material({tfModulate}, tfShouldSort);
    Batch(sorting, [&] { Push(0, 0, -3, 0.5f, 0xFFFFFFFFu); });
    EXPECT_EQ(RenderManager.sprites.count, 1);
    TMaterial* blended = Material({tfModulate | tfBlend});
    Batch(blended, [&] { Push(0, 0, -3, 0.5f, 0xFFFFFFFFu); });
    EXPECT_EQ(RenderManager.sprites.count, 2) << "DrawSpritesNow gave -1";
    EXPECT_TRUE(recorder.Named("Begin").empty());
    EXPECT_EQ(RenderManager.sprites[0].Kind(), kSortKindSprite);
    EXPECT_EQ(RenderManager.sprites[0].material, sorting);
    // The sort key is the signed eye depth, not a distance: it is negative in front of the eye, so
    // farther sprites have smaller keys.
    EXPECT_FLOAT_EQ(RenderManager.sprites[0].key, -3.0f);
}

TEST_F(Sprites, FarSpritesNeedTheirSize) {
    TMaterial* m = Material({tfModulate});
    m->layers[0]->visibleDistanceFar = 120.0f;
    // 100 away: drawn when 100 - half is within 0.75 x 120 (the distance is
    // a FastSqrt, good to about 0.5%).
    for (float half : {9.0f, 11.0f}) {
        GLRecorder recorder;
        Batch(m, [&] { Push(0, 0, -100.0f, half, 0xFFFFFFFFu); });
        EXPECT_EQ(recorder.Named("Vertex3f").size(), half >= 10.0f ? 4u : 0u) << half;
    }
}

TEST_F(Sprites, FogOfTheSprites) {
    TMaterial* m = Material({tfModulate});
    RenderManager.fogEnabled = 1;
    TheGround.fog = 0x800000FFu;
    // Without the secondary colour the alpha fades: (255 - 192) / 256.
    RenderManager.material = m;
    // Filled in by hand and handed straight to DrawSpritesNow, so nothing is queued and the record
    // can be read after the draw.
    TSprite s{};
    s.colour = 0xFF808080u;
    s.halfWidth = s.halfHeight = 1.0f;
    s.cz = -3.0f;
    s.fogColour = 0x800000FFu;
    s.material = m;
    RenderManager.DrawSpritesNow(&s, 1);
    // 255 x 63 / 256 = 62.75, cut to 62 = 0x3E. Only the alpha byte changes.
    EXPECT_EQ(s.colour, 0x3E808080u);
    // With it the colour darkens and the fog is added.
    SetFlagWord(kRfSecondaryColorExt);
    // DrawSpritesNow writes the fogged colour back into the record, so it has to be restored here;
    // otherwise the second draw would start from the faded one.
    s.colour = 0xFF808080u;
    GLRecorder recorder;
    RenderManager.DrawSpritesNow(&s, 1);
    EXPECT_EQ(s.colour, 0xFF3F3F3Fu);
    EXPECT_EQ(recorder.Count("glSecondaryColor3ubvEXT(0x7F, 0x0, 0x0)"), 1);
}

TEST_F(Sprites, TheNearestPointLightAddsItsColour) {
    SetSlider("LandShading", 3);
    // The sort flag keeps the sprites in the list after the batch ends; drawn at once, they would
    // be gone before colour2 could be read.
    TMaterial* m = Material({tfModulate}, tfShouldSort);
    m->diffuse = 1.0f;
    LandPointLight lamp{{0.0, 0.0, 0.0}, 10.0f, 1.0f};
    TheGround.light = &lamp;
    SunState.sunAmbient = 0.2f;  // k = 1: f = 0.8, q = 205
    RenderManager.drawPos = Vec3f{0, 0, 0};
    RenderManager.drawRadius = 1.0f;
    Batch(m, [&] {
        Push(0.5f, 0, 0, 0.5f, 0xFF101010u);   // inside the inner range (1 = 0.005 x 200)
        Push(5.0f, 0, 0, 0.5f, 0xFF101010u);   // fading
        Push(30.0f, 0, 0, 0.5f, 0xFF101010u);  // out of range
    });
    const uint32_t q = 205;
    EXPECT_EQ(RenderManager.sprites[0].colour2, (7 * q / 8) | (3 * q / 4) << 8 | (q / 2) << 16);
    // Past the inner range the light falls with the square of the distance: at 5, with an inner
    // range of 1, it is 0.8 x 1 / 25 = 0.032. The three bytes then take 7/8, 3/4 and 1/2 of that.
    const uint32_t v = ColorToByte(0.8f * 1.0f / 25.0f);
    EXPECT_EQ(RenderManager.sprites[1].colour2, (7 * v / 8) | (3 * v / 4) << 8 | (v / 2) << 16);
    EXPECT_EQ(RenderManager.sprites[2].colour2, 0u);
}

TEST_F(Sprites, CornersAndAnimationFrames) {
    float xy[8];
    // The half size is measured from the centre to a corner, not to an edge: with 1 each corner is
    // at sqrt(0.5) on both axes, so the sides are about 1.41 long. The order runs round the quad
    // from the lower left.
    SpriteCorners(0, 1.0f, xy);
    const float c = std::sqrt(0.5f);
    const float want[8] = {-c, -c, c, -c, c, c, -c, c};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(xy[i], want[i], 1e-3f) << i;

    MaterialLayer layer;
    layer.texCoordScale[0] = 0.0f;
    layer.texCoordScale[1] = 0.0f;
    // One cell of a grid with 4 columns and 2 rows, 0.25 wide and 0.5 high. The corner flags cu
    // and cv add one cell to the frame's origin: column 3 with cu = 1 gives u = 4 x 0.25 = 1.
    layer.texCoordScale[2] = 0.25f;
    layer.texCoordScale[3] = 0.5f;
    layer.subPictures = 2;
    layer.subPicturesU = 4;
    layer.subPicturesV = 2;
    struct Case {
        int mode;
        float phaseU, phaseV;
        int cu, cv;
        float u, v;
    } cases[] = {
        {2, 0.5f, 0.6f, 0, 0, 0.5f, 0.5f},   // column 2, row 1
        {2, 1.5f, -1.0f, 1, 1, 1.0f, 0.5f},  // phases clamped to 0.999 and 0
        {1, 0.0f, 0.5f, 0, 0, 0.0f, 0.0f},   // a phase below 1: frame 0
        {1, 0.0f, 6.0f, 0, 0, 0.25f, 0.5f},  // trunc(0.999 x 6) = 5: column 1, row 1
        {0, 0.7f, 0.7f, 1, 0, 0.25f, 0.0f},  // no grid
    };
    for (const Case& k : cases) {
        // Replaces the 2 set above, so each case chooses how the phases are read: 2 takes column
        // and row separately, 1 counts frames along the rows, and 0 ignores both phases.
        layer.subPictures = k.mode;
        float u, v;
        SpriteCornerUV(&layer, k.phaseU, k.phaseV, k.cu, k.cv, &u, &v);
        EXPECT_FLOAT_EQ(u, k.u) << k.mode << " " << k.phaseV;
        EXPECT_FLOAT_EQ(v, k.v) << k.mode << " " << k.phaseV;
    }
}

// Adds what a ground shadow needs: the slider on, a pbuffer, no point light, and a sun high
// enough. Each test then removes or changes conditions from this working state.
class SpriteShadows : public Sprites {
protected:
    void SetUp() override {
        Sprites::SetUp();
        SetSlider("Shadows", 1);
        TheGround.pbuffer = &pbuffer;
        pbuffer.pbuffer = reinterpret_cast<wvk::HPbuffer>(&pbuffer);
        // A unit vector pointing down, away from the sun, so the sun's height is 0.8, well over
        // the 0.05 limit tested below.
        SunState.sunLight = Vec3f{0.0f, 0.6f, -0.8f};
        material = Material({tfModulate | tfBlend | tfIdentityCoords}, tfShouldSort);
        RenderManager.material = material;
        sprites = {Sprite(0, 0, 20), Sprite(1, 0, 21)};
    }
    TSprite Sprite(float x, float y, float z) {
        TSprite s{};
        s.cx = x;
        s.cy = y;
        s.cz = z;
        s.halfWidth = s.halfHeight = 2.0f;
        s.colour = 0xC0FFFFFFu;
        return s;
    }
    TPBuffer pbuffer;
    TMaterial* material = nullptr;
    std::vector<TSprite> sprites;
};

TEST_F(SpriteShadows, QuadsGoToThePbufferList) {
    RenderManager.casterCentre = Vec3f{0, 0, 20};
    RenderManager.casterRadius = 5.0f;
    RenderManager.DrawSpriteShadows(sprites.data(), 2);
    // One header record, then four corners for each of the two sprites. The header's colour field
    // holds the number of vertices that follow, so real vertices start at index 1.
    ASSERT_EQ(RenderManager.shadowQuads.count, 1 + 8);
    EXPECT_EQ(RenderManager.shadowQuads[0].colour, 8u) << "the group's header";
    const TRenderTriangleVertex& first = RenderManager.shadowQuads[1];
    EXPECT_EQ(first.secondary, 255u) << "no fog: full strength";
    EXPECT_FLOAT_EQ(first.z, 0.25f) << "on the ground, seen through an identity view";
    // e = 20.25: alpha (1 - 0.0025 x 20.25) x 192 / 255.
    EXPECT_EQ(first.colour >> 24, ColorToByte((1.0f - 0.0025f * 20.25f) * 192.0f / 255.0f));
}

TEST_F(SpriteShadows, NoneFromHighCastersLightsOrALowSun) {
    // Each case spoils a single condition and leaves the others fit for a shadow, so an empty list
    // can be put down to that condition.
    struct Case {
        float z;
        float lightWeight;
        Vec3f sun;
        bool pbuffer;
        const char* why;
    } cases[] = {
        {896.0f, 0.0f, Vec3f{0.0f, 0.6f, -0.8f}, true, "centre + radius 900 above the land"},
        {20.0f, 0.2f, Vec3f{0.0f, 0.6f, -0.8f}, true, "a point light shines on the ground"},
        {20.0f, 0.0f, Vec3f{0.0f, 0.999f, -0.04f}, true, "the sun below 0.05"},
        {20.0f, 0.0f, Vec3f{0.0f, 0.6f, -0.8f}, false, "no pbuffer and no stipple"},
    };
    LandPointLight lamp{{0.0, 0.0, 0.0}, 10.0f, 1.0f};
    for (const Case& c : cases) {
        RenderManager.shadowQuads.count = 0;
        // Only the caster's sphere is raised; the sprites stay at 20 and 21. The height limit is
        // thus tested on the sphere: 896 + 4 = 900.
        RenderManager.casterCentre = Vec3f{0, 0, c.z};
        RenderManager.casterRadius = 4.0f;
        TheGround.light = c.lightWeight > 0.0f ? &lamp : nullptr;
        TheGround.lightWeight = c.lightWeight;
        TheGround.pbuffer = c.pbuffer ? &pbuffer : nullptr;
        SunState.sunLight = c.sun;
        RenderManager.DrawSpriteShadows(sprites.data(), 2);
        EXPECT_EQ(RenderManager.shadowQuads.count, 0) << c.why;
    }
}

TEST_F(SpriteShadows, WithoutAPbufferStippledShadowsAreDrawnAtOnce) {
    TheGround.pbuffer = nullptr;
    SetFlagWord(kRfPolygonStipple);
    RenderManager.casterCentre = Vec3f{0, 0, 20};
    RenderManager.casterRadius = 5.0f;
    GLRecorder recorder;
    RenderManager.DrawSpriteShadows(sprites.data(), 2);
    EXPECT_EQ(RenderManager.shadowQuads.count, 0);
    // Both sprites share a single GL_QUADS block of 8 vertices, and polygon stipple (0xB42) is
    // switched on and off once around it, so it does not leak into later drawing.
    EXPECT_EQ(recorder.Count("Begin(0x7)"), 1);
    EXPECT_EQ(recorder.Named("Vertex3f").size(), 8u);
    EXPECT_EQ(recorder.Count("Enable(0xB42)"), 1);
    EXPECT_EQ(recorder.Count("Disable(0xB42)"), 1);
}

}  // namespace

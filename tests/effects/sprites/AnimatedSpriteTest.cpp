// Animated sprites: creation from a parameter file, the radius, colour and
// turn over time, the intensity's fade, and the one sprite each Render
// pushes.
#include "effects/sprites/AnimatedSprite.h"
#include "effects/sprites/AnimatedSpriteParams.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"

#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fxtest::EffectTest;

// The keys given first: a key's first line is the one read.
std::string SpriteFile(const std::string& general) {
    return "[ClassInfo]\nClassName TAnimatedSpriteParams\n[General]\n" + general +
           "Radius0 1\nRadius1 3\nAngle 10\nAngleSpeed 90\nColor0 1 0 0 1\nColor1 0 0 1 0.5\n";
}

class AnimatedSprite : public EffectTest {
protected:
    // The base fixture is set up first, then the material the sprites link to. The parameter files
    // name it spark.mat, and it resolves to fx/spark.mat beside them, so it has to be put under
    // that path.
    void SetUp() override {
        EffectTest::SetUp();
        PutMaterial("fx/spark.mat", "tfShouldSort 1");
    }
    // The sprite's constructor takes no arguments: it reads the file name from PendingEffect,
    // which therefore has to be set before the new. Other PendingEffect fields, such as size, must
    // also be set before calling this. Each call overwrites the same fx/spark.eff.
    TAnimatedSprite* Make(const std::string& general) {
        Put("fx/spark.eff", SpriteFile(general));
        PendingEffect.SetParamFileName("fx/spark.eff");
        return Hold(new TAnimatedSprite);
    }
};

// Three creations fail in turn: no such file, parameters of another class, and the right class
// without a material. The delete in each lambda matters only if a constructor returns after all,
// so that the failing test does not also leak.
TEST_F(AnimatedSprite, CreationNeedsParametersWithAMaterial) {
    PendingEffect.SetParamFileName("fx/none.eff");
    EXPECT_EQ(fixtures::Raised([] { delete new TAnimatedSprite; }),
              "INTERNAL ERROR: TAnimatedSprite::TAnimatedSprite - Can't get parameters from fx/none.eff\n");
    // A complete trail file, so that the class of the parameters is the reason for the failure and
    // not a missing key.
    Put("fx/p.eff", "[ClassInfo]\nClassName TSmokeTrailParams\n[General]\nnParticles 4\nFinishTime 1\nLiveTime 1\n"
                    "Wind 0\nSize 1 1\nRnd 0\nColor0 1 1 1 1\nColor1 1 1 1 1\nSegmentLen 1\nMaxObjectVelocity 10\n");
    PendingEffect.SetParamFileName("fx/p.eff");
    EXPECT_EQ(fixtures::Raised([] { delete new TAnimatedSprite; }),
              "INTERNAL ERROR: TAnimatedSprite::TAnimatedSprite - Can't get parameters from fx/p.eff\n");
    Put("fx/bare.eff", SpriteFile("RadiusPeriod 0\nColorPeriod 0\n"));
    PendingEffect.SetParamFileName("fx/bare.eff");
    EXPECT_EQ(fixtures::Raised([] { delete new TAnimatedSprite; }),
              "INTERNAL ERROR: TAnimatedSprite::TAnimatedSprite - fx/bare.eff contains No Material\n");
    EXPECT_EQ(FObjHashTable::Count(), 0) << "nothing kept by the failed creations";

    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nMatName spark.mat\n");
    ASSERT_NE(s->params, nullptr);
    EXPECT_EQ(s->material, s->params->material);
    EXPECT_EQ(s->material->linkCount, 2) << "the parameters' link and the sprite's";
    EXPECT_STREQ(s->GetCppClassRec()->name, "TAnimatedSprite");
    EXPECT_STREQ(s->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/EffAnimatedSprite");
    // The parameters make the same kind.
    GObj* made = s->params->NewGObj();
    EXPECT_NE(dynamic_cast<TAnimatedSprite*>(made), nullptr);
    // This object did not go through Hold as those from Make do, so the test releases it itself.
    GObj::SafeDelete(made);
}

// Time is set by hand and Update called directly, so no frame clock takes part. Radius and colour
// swing from the first value to the second and back within one period. At a quarter period both a
// linear and a cosine swing are half way, so these samples do not tell them apart.
TEST_F(AnimatedSprite, RadiusColourAndTurnFollowTime) {
    // Scales both radii: 1 and 3 in the file become 2 and 6 in the cases below.
    PendingEffect.size = 2.0f;
    TAnimatedSprite* s = Make("RadiusPeriod 4\nColorPeriod 4\nMatName spark.mat\n");
    const struct {
        float t;
        float radius;
        uint32_t colour;
    } cases[] = {
        {0.0f, 2.0f, 0xFF0000FFu},  // Radius0 x size, Color0
        {1.0f, 4.0f, 0xBF80007Fu},  // a quarter: half way
        {2.0f, 6.0f, 0x80FF0000u},  // half a period: Radius1, Color1
        {4.0f, 2.0f, 0xFF0000FFu},  // back
    };
    for (const auto& c : cases) {
        s->time = c.t;
        s->Update();
        EXPECT_NEAR(s->radius, c.radius, 1e-3f) << c.t;
        // Red is the low byte and alpha the top one. A difference of 1 is allowed for rounding.
        EXPECT_NEAR(static_cast<int>(s->colour & 0xFF), static_cast<int>(c.colour & 0xFF), 1) << c.t;
        EXPECT_NEAR(static_cast<int>(s->colour >> 24), static_cast<int>(c.colour >> 24), 1) << c.t;
        // The turn grows with time and is not wrapped at 360: at 4 seconds it is 10 + 90 x 4 =
        // 370.
        EXPECT_FLOAT_EQ(s->angle, 10.0f + 90.0f * c.t);
    }
}

// At time 3 a period of 0 still gives Radius0 and Color0. Intensity multiplies the alpha and is
// limited to 0..1: 0.5 halves 154 to 77, 2 gives the same as 1, and -1 the same as 0.
TEST_F(AnimatedSprite, NoPeriodsKeepTheFirstValuesAndIntensityFadesAlpha) {
    // This Color0 stands before the default red one and replaces it, hence the white expected
    // below.
    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nColor0 1 1 1 0.6\nMatName spark.mat\n");
    s->time = 3.0f;
    const struct {
        float intensity;
        uint32_t alpha;
    } cases[] = {{1.0f, 154}, {2.0f, 154}, {0.5f, 77}, {0.0f, 0}, {-1.0f, 0}};
    for (const auto& c : cases) {
        s->intensity = c.intensity;
        s->Update();
        EXPECT_EQ(s->radius, 1.0f);
        EXPECT_EQ(s->colour & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(s->colour >> 24, c.alpha) << c.intensity;
    }
}

TEST_F(AnimatedSprite, RenderPushesOneSprite) {
    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nAngleSpeed 0\nAngle 33.9\nMatName spark.mat\n");
    s->SetPos(Vec3f{100.0f, 0.0f, 0.0f});
    NextFrame(100);
    // The first PreRender answers 0, so a second frame is needed before the sprite reports
    // anything to draw.
    EXPECT_EQ(s->PreRender(), 0);
    NextFrame(100);
    EXPECT_EQ(s->PreRender(), 2) << "a sorting material";
    EXPECT_EQ(FrameStats[0], 1) << "the sprite counter";
    TRenderManager& rm = RenderManager;
    // Emptied so that the count below is the work of this one Render.
    rm.sprites.count = rm.sortedList.count = 0;
    s->Render();
    ASSERT_EQ(rm.sprites.count, 1);
    const TSprite& sprite = rm.sprites[0];
    // Camera space looks along negative z, so 100 units ahead is -100.
    EXPECT_NEAR(sprite.cz, -100.0f, 1e-3f) << "in front of the camera";
    EXPECT_FLOAT_EQ(sprite.halfWidth, 1.0f);
    EXPECT_EQ(sprite.colour, 0xFF0000FFu);
    // The sprite's angle is a whole number and 33.9 is cut, not rounded.
    EXPECT_EQ(sprite.angle, 33);
    EXPECT_EQ(sprite.material, s->material);
    // The render manager is global and outlives the test, and this fixture has no TearDown that
    // empties it. The fog test below expects no sprites without clearing the list first.
    rm.sprites.count = rm.sortedList.count = 0;
}

// The distance is 50. Up to and including it the half width is the plain radius of 1; at 100,
// twice as far, it is 2.
TEST_F(AnimatedSprite, BeyondThePerspectiveDistanceTheSpriteGrows) {
    TAnimatedSprite* s =
        Make("RadiusPeriod 0\nColorPeriod 0\nPerspCompensDist 50\nPerspCompensScale 1\nMatName spark.mat\n");
    TRenderManager& rm = RenderManager;
    const struct {
        float x, half;
    } cases[] = {{25.0f, 1.0f}, {50.0f, 1.0f}, {100.0f, 2.0f}};
    for (const auto& c : cases) {
        s->SetPos(Vec3f{c.x, 0.0f, 0.0f});
        s->Update();
        rm.sprites.count = rm.sortedList.count = 0;
        s->Render();
        ASSERT_EQ(rm.sprites.count, 1);
        EXPECT_NEAR(rm.sprites[0].halfWidth, c.half, 1e-4f) << c.x;
    }
    rm.sprites.count = rm.sortedList.count = 0;
}

// The same scale and the same 100 units that doubled the sprite above, but with PerspCompensDist
// left out: the half width stays at the radius.
TEST_F(AnimatedSprite, AScaleWithoutADistanceCompensatesNothing) {
    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nPerspCompensScale 1\nMatName spark.mat\n");
    TRenderManager& rm = RenderManager;
    s->SetPos(Vec3f{100.0f, 0.0f, 0.0f});
    s->Update();
    rm.sprites.count = rm.sortedList.count = 0;
    s->Render();
    ASSERT_EQ(rm.sprites.count, 1);
    EXPECT_FLOAT_EQ(rm.sprites[0].halfWidth, 1.0f);
    rm.sprites.count = rm.sortedList.count = 0;
}

TEST_F(AnimatedSprite, AFoggedSpriteHasNoMaterialAndLeavesNothing) {
    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nMatName spark.mat\n");
    s->SetPos(Vec3f{100.0f, 0.0f, 0.0f});
    s->Update();
    TRenderManager& rm = RenderManager;
    // The land services are global, so the whole set is copied here and put back at the end, or
    // later tests would keep the stub that hides everything.
    const RenderLandServices kept = RenderLand;
    RenderLand.visibleThroughFog = [](const Vec3f&, float) { return 0; };
    rm.fogEnabled = 1;
    // Set to something other than null, so that the null after Render shows that Render itself
    // cleared it.
    rm.material = s->material;
    s->Render();
    EXPECT_EQ(rm.material, nullptr);
    EXPECT_EQ(rm.sprites.count, 0);
    rm.fogEnabled = 0;
    RenderLand = kept;
}

TEST_F(AnimatedSprite, DebugPrint) {
    TAnimatedSprite* s = Make("RadiusPeriod 0\nColorPeriod 0\nMatName spark.mat\n");
    EXPECT_EQ(fixtures::Printed([&] { s->DebugPrint("here"); }),
              "************* TEffect3D (here): fx/spark.eff\n  Material: fx/spark.mat\n");
}

}  // namespace

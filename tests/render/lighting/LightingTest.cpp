// The lighting model: the light settings and their tables, the per-object
// lighting decision, the point-light level of detail and the mesh settings.
#include "foundation/config/GenericSlider.h"
#include "foundation/config/SliderRegistry.h"
#include "mesh/Skin.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "HostContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how slider levels become ratio thresholds in LightingSettings, and how
// SetupObjectLighting and PreparePointLights compare an object's or light's size over distance
// with them. SetupObjectLighting leaves its decision in the global ObjectLightState: a mode from
// A, the nearest, to D, without specular, plus the ambient, diffuse and specular shares.
// PreparePointLights instead edits the caller's array and the lights in it. Most tests first call
// RegisterLightSliders, because before that the thresholds are 0. The last two tests cover the
// mesh sliders, which bend the LOD distances of skins and pick the collision drawing mask.
Matrix4f Identity() {
    Matrix4f m;
    m.SetIdentity();
    return m;
}

class LightingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scale 1 and offset 0 make the uniform distance equal to the plain distance, so the
        // ratios below can be worked out by hand.
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        // Sun straight up, with ambient 0.3, diffuse 0.6, specular 0.8 and white colour; the
        // expected values below build on these.
        SetSun(0, 0, 1, 0.3f, 0.6f, 0.8f, 1, 1, 1);
    }

private:
    // The settings as at load; the sun and camera given back.
    RenderStateScope renderState;
};

TEST_F(LightingTest, BeforeTheSettingsExistObjectsAreLitFlat) {
    // All light settings are 0 at load: no specular, diffuse folded into the ambient.
    SetupObjectLighting(10.0f, 1.0f, Identity(), Vec3f{0, 0, 10}, 1, 1);
    EXPECT_EQ(ObjectLightState.mode, kLightModeD);
    EXPECT_EQ(ObjectLightState.specular, 0.0f);
    EXPECT_EQ(ObjectLightState.diffuse, 0.0f);
    // ambientBase keeps the sun's own ambient, while ambient also takes the folded diffuse: 0.3 +
    // 0.6 x 0.65 = 0.69.
    EXPECT_EQ(ObjectLightState.ambientBase, 0.3f);
    // Eye straight up the sun's direction: factor 0.65.
    EXPECT_NEAR(ObjectLightState.ambient, 0.3f + 0.6f * 0.65f, 1e-6);
    // Both ratios 0: every light at full intensity.
    TLightPoint a{}, b{};
    a.intensity = 2.0f;
    a.range = 1.0f;
    b.intensity = 3.0f;
    b.range = 0.5f;
    TLightPoint* lights[2] = {&a, &b};
    // The ratios are only 0.001 and 0.0005, yet with both thresholds at 0 neither light is dropped
    // or dimmed.
    EXPECT_EQ(PreparePointLights(lights, 2, 1000.0f), 2);
    EXPECT_EQ(a.effIntensity, 2.0f);
    EXPECT_EQ(b.effIntensity, 3.0f);
}

TEST_F(LightingTest, RegistrationPutsEveryLightAtItsBest) {
    RegisterLightSliders();
    EXPECT_EQ(LightingSettings.specularLevel, 2);
    EXPECT_EQ(LightingSettings.specularMode, 2);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[0], 0.1f);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[3], 1.0f / 60.0f);
    EXPECT_EQ(LightingSettings.diffuseLevel, 2);
    EXPECT_FLOAT_EQ(LightingSettings.pointFullRatio, 1.0f / 21.0f);
    EXPECT_FLOAT_EQ(LightingSettings.pointCutRatio, 0.025f);
    EXPECT_EQ(LightingSettings.dynamicLightsOff, 0);
    EXPECT_EQ(LightingSettings.pointLightsActive, 1);
    EXPECT_EQ(LightingSettings.pointLightBoost, 0.2f);
    GenericSlider* specular = SliderRegistry_FindByName("SpecularLight");
    ASSERT_NE(specular, nullptr);
    EXPECT_EQ(specular->GetState(), 2);
    EXPECT_EQ(specular->CountStates(), 3);
    EXPECT_STREQ(specular->NameState(1), "Low quality");
    // A state past the last one gives an empty name, not a null pointer, and a status of 0.
    EXPECT_STREQ(specular->NameState(3), "");
    EXPECT_EQ(specular->GetStateStatus(2), kStateEnabled);
    EXPECT_EQ(specular->GetStateStatus(3), 0);
    EXPECT_NE(SliderRegistry_FindByName("DiffuseLight"), nullptr);
    EXPECT_EQ(SliderRegistry_FindByName("DynamicalLights")->GetState(), 1);
}

TEST_F(LightingTest, LowTablesAndTheDetailFactor) {
    RegisterLightSliders();
    SpecularLightValue(1);
    DiffuseLightValue(1);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[0], 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[2], 0.05f);
    EXPECT_FLOAT_EQ(LightingSettings.diffuseTable[0], 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(LightingSettings.diffuseTable[1], 1.0f / 23.0f);
    EXPECT_FLOAT_EQ(LightingSettings.pointFullRatio, 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(LightingSettings.pointCutRatio, 0.04f);
    // The shared-array drawer's factor 0.7: tables x 3.7, ratios unchanged.
    SetLightDetailFactor(0.7f);
    // The factors tried here fit a multiplier of 10 - 9 x factor: 0.7 gives 3.7, 1 gives 1 and 0
    // gives 10.
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[0], 3.7f / 6.0f);
    EXPECT_FLOAT_EQ(LightingSettings.diffuseTable[1], 3.7f / 23.0f);
    EXPECT_FLOAT_EQ(LightingSettings.pointCutRatio, 0.04f);
    // Going back to 1 restores 1/6 exactly, so the tables are worked out from the level's base
    // values and the factors do not pile up.
    SetLightDetailFactor(1.0f);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[0], 1.0f / 6.0f);
    // Negative factors count as 0: tables x 10.
    SetLightDetailFactor(-3.0f);
    EXPECT_FLOAT_EQ(LightingSettings.specularTable[1], 10.0f / 12.0f);
}

TEST_F(LightingTest, DisabledDiffuseSwitchesDynamicLightsOffUntilTheyAreSetAgain) {
    RegisterLightSliders();
    DiffuseLightValue(0);
    EXPECT_EQ(LightingSettings.dynamicLightsOff, 1);
    EXPECT_EQ(LightingSettings.pointLightsActive, 0);
    // Set to 1 while diffuse is disabled: answers and keeps 0.
    EXPECT_EQ(DynamicalLightsValue(1), 0);
    // -1 asks for the current value without changing it.
    EXPECT_EQ(DynamicalLightsValue(-1), 0);
    // Raising diffuse again does not undo the switch; it takes a new DynamicalLightsValue(1),
    // which is accepted now.
    DiffuseLightValue(2);
    EXPECT_EQ(LightingSettings.dynamicLightsOff, 1) << "stays off";
    EXPECT_EQ(DynamicalLightsValue(1), 1);
    EXPECT_EQ(LightingSettings.dynamicLightsOff, 0);
    EXPECT_EQ(LightingSettings.pointLightsActive, 1);
}

TEST_F(LightingTest, WithoutSpecularPointLightsAreNotActive) {
    RegisterLightSliders();
    SpecularLightValue(0);
    // The two flags are separate: missing specular makes point lights inactive and takes their
    // boost, but does not set dynamicLightsOff.
    EXPECT_EQ(LightingSettings.dynamicLightsOff, 0);
    EXPECT_EQ(LightingSettings.pointLightsActive, 0);
    EXPECT_EQ(LightingSettings.pointLightBoost, 0.0f);
    // At distance 1 with radius 1 the object would be near enough for mode A, and it asks for
    // specular; the disabled level alone forces mode D.
    SetupObjectLighting(1.0f, 1.0f, Identity(), Vec3f{0, 0, 1}, 1, 1);
    EXPECT_EQ(ObjectLightState.mode, kLightModeD);
}

// High tables: T = 0.1, 1/21, 0.025, 1/60; uniform distance = distance.
TEST_F(LightingTest, SpecularModeByApparentSize) {
    RegisterLightSliders();
    const float T1 = 1.0f / 21.0f;
    // With radius 1 the ratio is 1 / distance. Above 0.1 gives A, down to 1/21 gives B, down to
    // 1/60 gives C, and below that D. Distance 15 gives 0.0667 and a blend of 0.0190 / 0.0524 =
    // 0.364. Distance 50 gives 0.02, between 1/60 and 0.025, so the specular fades to 0.4.
    const struct {
        float distance;
        int mode;
        float fade;
        float blend;  // mode B only
    } cases[] = {
        {0.5f, kLightModeA, 1.0f, 0.0f},    // within its radius: s = 1
        {5.0f, kLightModeA, 1.0f, 0.0f},    // s = 0.2
        {15.0f, kLightModeB, 1.0f, (1.0f / 15.0f - T1) / (0.1f - T1)},
        {30.0f, kLightModeC, 1.0f, 0.0f},   // s = 1/30
        {50.0f, kLightModeC, (0.02f - 1.0f / 60.0f) / (0.025f - 1.0f / 60.0f), 0.0f},
        {100.0f, kLightModeD, 0.0f, 0.0f},  // t = 0.01 below T3
    };
    for (const auto& c : cases) {
        // The eye lies on the x axis at exactly the given distance, because the function takes
        // length and vector separately.
        SetupObjectLighting(c.distance, 1.0f, Identity(), Vec3f{c.distance, 0, 0}, 1, 1);
        EXPECT_EQ(ObjectLightState.mode, c.mode) << c.distance;
        if (c.mode == kLightModeD) {
            // In mode D the specular is 0, so fade and blend are not checked.
            EXPECT_EQ(ObjectLightState.specular, 0.0f);
            continue;
        }
        EXPECT_EQ(ObjectLightState.specular, 0.8f) << c.distance;
        EXPECT_NEAR(ObjectLightState.specularFade, c.fade, 1e-5) << c.distance;
        if (c.mode == kLightModeB) {
            EXPECT_NEAR(ObjectLightState.specularBlend, c.blend, 1e-5);
        }
    }
    // The last argument is the wish for specular and the one before it the wish for diffuse;
    // distance 5 gave mode A in the table above.
    SetupObjectLighting(5.0f, 1.0f, Identity(), Vec3f{5, 0, 0}, 1, 0);
    EXPECT_EQ(ObjectLightState.mode, kLightModeD) << "the material asks for no specular";
}

TEST_F(LightingTest, HardwareShadersGivePerVertexSpecularAtAnyDistance) {
    RegisterLightSliders();
    static const char* const names[] = {"No", "1.x", "2.x"};
    TSliderStates* shaders = new TSliderStates(0, 2, 1, 1, "TestHardwareShaders", names);
    // SetupObjectLighting receives no slider, so the choice has to come through this global. By
    // the tables alone a ratio of 0.001 would mean mode D.
    RenderManager.sliderHardwareShaders = shaders;
    SetupObjectLighting(1000.0f, 1.0f, Identity(), Vec3f{1000, 0, 0}, 1, 1);
    EXPECT_EQ(ObjectLightState.mode, kLightModeA);
    EXPECT_EQ(ObjectLightState.specularFade, 1.0f);
    // RenderManager outlives the test, and a pointer left here would give later tests mode A at
    // any distance.
    RenderManager.sliderHardwareShaders = nullptr;
}

TEST_F(LightingTest, SunAndUpInObjectCoordinates) {
    RegisterLightSliders();
    SetSun(1, 0, 0, 0.3f, 0.6f, 0.8f, 1, 1, 1);
    Matrix4f m;
    m.SetIdentity();
    m.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90.0f);
    SetupObjectLighting(5.0f, 1.0f, m, Vec3f{5, 0, 0}, 1, 1);
    // Object x is world y, object y is world -x.
    EXPECT_NEAR(ObjectLightState.sunDir.x, 0.0f, 1e-6);
    // The world sun (1, 0, 0) is measured along the object's axes: its y axis points to world -x,
    // hence -1, and its x axis to world y, hence 0.
    EXPECT_NEAR(ObjectLightState.sunDir.y, -1.0f, 1e-6);
    EXPECT_NEAR(ObjectLightState.sunDir.z, 0.0f, 1e-6);
    // A turn about z leaves the up direction alone.
    EXPECT_NEAR(ObjectLightState.upDir.z, 1.0f, 1e-6);
}

TEST_F(LightingTest, HalfVectorOfModesBAndC) {
    RegisterLightSliders();
    SetupObjectLighting(30.0f, 1.0f, Identity(), Vec3f{30, 0, 0}, 1, 1);
    ASSERT_EQ(ObjectLightState.mode, kLightModeC);
    // Eye direction (1, 0, 0) plus sun direction (0, 0, 1), normalized, gives 0.7071 in both x and
    // z.
    EXPECT_NEAR(ObjectLightState.halfVector.x, 0.70710678f, 1e-5);
    EXPECT_NEAR(ObjectLightState.halfVector.z, 0.70710678f, 1e-5);
    SetupObjectLighting(15.0f, 1.0f, Identity(), Vec3f{15, 0, 0}, 1, 1);
    ASSERT_EQ(ObjectLightState.mode, kLightModeB);
    // In mode B the vector is shortened by the blend: 1 - 0.364 = 0.636, so x is about 0.45. It
    // reaches full length where mode C begins.
    const float p = 1.0f - ObjectLightState.specularBlend;
    EXPECT_NEAR(ObjectLightState.halfVector.x, 0.70710678f * p, 1e-5);
    // An eye at the object: no half vector.
    SetupObjectLighting(30.0f, 1.0f, Identity(), Vec3f{0, 0, 0}, 1, 1);
    // A zero eye vector has no direction to normalize, so the result is zero and not NaN.
    EXPECT_EQ(ObjectLightState.halfVector.x, 0.0f);
    EXPECT_EQ(ObjectLightState.halfVector.z, 0.0f);
}

TEST_F(LightingTest, LowDiffuseFoldsIntoTheAmbientWithDistance) {
    RegisterLightSliders();
    DiffuseLightValue(1);  // D0 = 1/12, D1 = 1/23
    const float D0 = 1.0f / 12.0f, D1 = 1.0f / 23.0f;
    // Near: full per-vertex diffuse.
    SetupObjectLighting(5.0f, 1.0f, Identity(), Vec3f{0, 0, 5}, 1, 0);
    EXPECT_EQ(ObjectLightState.diffuse, 0.6f);
    EXPECT_EQ(ObjectLightState.ambient, 0.3f);
    // Between D1 and D0: a part moves (eye up the sun: f = 0.85).
    SetupObjectLighting(16.0f, 1.0f, Identity(), Vec3f{0, 0, 16}, 1, 0);
    // w is the share that moves: 1/16 = 0.0625 lies 0.477 of the way from D1 to D0, so w = 0.523.
    // Diffuse drops to 0.286 and ambient rises to about 0.567.
    const float w = 1.0f - (1.0f / 16.0f - D1) / (D0 - D1);
    EXPECT_NEAR(ObjectLightState.diffuse, 0.6f * (1.0f - w), 1e-6);
    EXPECT_NEAR(ObjectLightState.ambient, 0.3f + 0.6f * 0.85f * w, 1e-6);
    // Far: all of it, and the sun direction is still computed for mode D.
    SetupObjectLighting(100.0f, 1.0f, Identity(), Vec3f{0, 0, 100}, 1, 0);
    EXPECT_EQ(ObjectLightState.mode, kLightModeD);
    EXPECT_EQ(ObjectLightState.diffuse, 0.0f);
    EXPECT_NEAR(ObjectLightState.ambient, 0.3f + 0.6f * 0.85f, 1e-6);
    EXPECT_EQ(ObjectLightState.sunDir.z, 1.0f);
    // High quality keeps it per vertex at any distance.
    DiffuseLightValue(2);
    SetupObjectLighting(100.0f, 1.0f, Identity(), Vec3f{0, 0, 100}, 1, 0);
    EXPECT_EQ(ObjectLightState.diffuse, 0.6f);
    // No diffuse wanted, or no diffuse sun.
    SetupObjectLighting(5.0f, 1.0f, Identity(), Vec3f{0, 0, 5}, 0, 0);
    EXPECT_EQ(ObjectLightState.diffuse, 0.0f);
    // Unwanted diffuse is dropped, not folded: the ambient stays at the sun's 0.3.
    EXPECT_EQ(ObjectLightState.ambient, 0.3f);
}

TEST_F(LightingTest, SunViewFactor) {
    // SunViewFactor reads the sun direction and the elevation flag from ObjectLightState, so they
    // are set directly here without SetupObjectLighting.
    ObjectLightState.sunDir.SetXYZ(0, 0, 1);
    ObjectLightState.sunElevationOnly = 0;
    EXPECT_FLOAT_EQ(SunViewFactor(10.0f, Vec3f{0, 0, 10}, 0.15f, 0.85f), 0.85f);
    // The cosine between eye and sun is -1 here and counts as 0, which leaves the lower bound.
    EXPECT_FLOAT_EQ(SunViewFactor(10.0f, Vec3f{0, 0, -10}, 0.15f, 0.85f), 0.15f);
    // The vector is divided by the distance passed in, so 5 / 10 gives a cosine of 0.5 and 0.15 +
    // 0.7 x 0.5 = 0.5.
    EXPECT_FLOAT_EQ(SunViewFactor(10.0f, Vec3f{0, 0, 5}, 0.15f, 0.85f), 0.5f);
    EXPECT_FLOAT_EQ(SunViewFactor(0.0005f, Vec3f{0, 0, -10}, 0.15f, 0.85f), 0.85f) << "too near: eye taken as up";
    // With this flag the eye and both bounds no longer matter: the factor is the sun's z, here
    // 0.8, and 0 when the sun is below the horizon.
    ObjectLightState.sunElevationOnly = 1;
    ObjectLightState.sunDir.SetXYZ(0, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(SunViewFactor(10.0f, Vec3f{0, 0, -10}, 0.15f, 0.85f), 0.8f);
    ObjectLightState.sunDir.SetXYZ(0, 0, -1);
    EXPECT_FLOAT_EQ(SunViewFactor(10.0f, Vec3f{0, 0, -10}, 0.15f, 0.85f), 0.0f);
    // The flag is global, so it is put back for whatever runs next.
    ObjectLightState.sunElevationOnly = 0;
}

TEST_F(LightingTest, PointLightsByRangeOverUniformDistance) {
    RegisterLightSliders();  // High: full at 21 ranges, none beyond 40
    // rel is the light's position minus this origin: 105.5 - 100 = 5.5 and -40 + 50 = 10.
    Camera.virtOrigin.SetXYZ(100.0f, -50.0f, 0.0f);
    std::vector<TLightPoint> pool(4);
    for (TLightPoint& l : pool) {
        l.intensity = 2.0f;
        l.range = 10.0f;
        l.pos[0] = 105.5;
        l.pos[1] = -40.0;
        l.pos[2] = 7.0;
    }
    pool[0].range = 1.0f;   // r = 0.003: dropped
    pool[2].range = 0.0f;   // dropped
    pool[3].range = 20.0f;  // r = 0.0667: full
    TLightPoint* lights[4] = {&pool[0], &pool[1], &pool[2], &pool[3]};
    // At distance 300, pool[0] is dropped and pool[3] moves to slot 0, where it is kept at full
    // intensity. pool[1] stays in slot 1, and dropping pool[2] leaves two. The caller's array is
    // reordered, so only its first n entries are to be used.
    const int n = PreparePointLights(lights, 4, 300.0f);
    ASSERT_EQ(n, 2);
    // The last light moves into a dropped one's place.
    EXPECT_EQ(lights[0], &pool[3]);
    EXPECT_EQ(lights[1], &pool[1]);
    EXPECT_EQ(pool[3].effIntensity, 2.0f);
    const float r = 10.0f / 300.0f;
    // Between the two ratios the intensity rises linearly from 0: 0.00833 x 2 / 0.02262 is about
    // 0.74.
    EXPECT_NEAR(pool[1].effIntensity, (r - 0.025f) * 2.0f / (1.0f / 21.0f - 0.025f), 1e-5);
    EXPECT_EQ(pool[1].rel[0], 5.5f);
    EXPECT_EQ(pool[1].rel[1], 10.0f);
    EXPECT_EQ(pool[1].rel[2], 7.0f);
}

TEST_F(LightingTest, PointLightsNearTheCameraOrSwitchedOff) {
    RegisterLightSliders();
    TLightPoint light{};
    light.intensity = 4.0f;
    light.range = 0.0f;
    // A marker value, to show whether the call rewrites rel.
    light.rel[0] = 99.0f;
    TLightPoint* lights[1] = {&light};
    // So close to the camera the ratio is not used: even range 0 is kept at full intensity.
    EXPECT_EQ(PreparePointLights(lights, 1, 0.0001f), 1);
    EXPECT_EQ(light.effIntensity, 4.0f);
    EXPECT_EQ(light.rel[0], 99.0f) << "not refreshed";
    EXPECT_EQ(PreparePointLights(lights, 1, 0.01f), 0) << "range 0 beyond the camera";
    EXPECT_EQ(PreparePointLights(nullptr, 1, 10.0f), 0);
    EXPECT_EQ(PreparePointLights(lights, 0, 10.0f), 0);
    // Range 100 at distance 10 would be far above the full ratio, so the 0 below can only come
    // from the disabled diffuse.
    light.range = 100.0f;
    DiffuseLightValue(0);
    EXPECT_EQ(PreparePointLights(lights, 1, 10.0f), 0) << "dynamic lights off";
}

TEST_F(LightingTest, MeshDetailBendsTheLodDistancesOfEverySkin) {
    RegisterMeshSliders();
    EXPECT_EQ(MeshLodExponent, 1.0f);
    EXPECT_EQ(DrawCollisionsMask, 1);
    Skin* withBase = new Skin();
    // The base is the distance that the exponent leaves unchanged: switchDistance = base x
    // (distance / base) ^ exponent.
    withBase->lodBaseDistance = 800.0f;
    const float baseDistances[] = {50.0f, 100.0f, 200.0f, 400.0f};
    withBase->lods.SetSize(4);
    // distance keeps the original value, and switchDistance is the one recomputed from it.
    for (int i = 0; i < 4; ++i) withBase->lods[i].distance = withBase->lods[i].switchDistance = baseDistances[i];
    ASSERT_EQ(withBase->Rename("test/a.msh"), 1);
    Skin* withoutBase = new Skin();
    withoutBase->lods.SetSize(2);
    withoutBase->lods[0].distance = withoutBase->lods[0].switchDistance = 50.0f;
    withoutBase->lods[1].distance = withoutBase->lods[1].switchDistance = 400.0f;
    ASSERT_EQ(withoutBase->Rename("test/b.msh"), 1);

    // MeshDetailValue is handed no skin, so it has to reach both of them itself.
    EXPECT_EQ(MeshDetailValue(0), 0);
    EXPECT_EQ(MeshLodExponent, 1.5f);
    EXPECT_EQ(MeshDetailValue(-1), 0);
    // With base 800 and exponent 1.5, distance 50 is 1/16 of the base, and 1/16 ^ 1.5 = 1/64 gives
    // 12.5.
    const float expected[] = {12.5f, 35.3553f, 100.0f, 282.8427f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(withBase->lods[i].switchDistance, expected[i], 1e-3);
    // Without a base of its own the skin uses its last LOD, 400: 50 / 400 = 1/8, and 1/8 ^ 1.5 =
    // 0.0441942.
    EXPECT_NEAR(withoutBase->lods[0].switchDistance, 400.0f * 0.0441942f, 1e-3);
    EXPECT_FLOAT_EQ(withoutBase->lods[1].switchDistance, 400.0f) << "its last LOD is its base";

    EXPECT_EQ(MeshDetailValue(1), 1);
    EXPECT_EQ(MeshLodExponent, 1.2f);
    // Values above the last state are clamped to it, so 7 becomes 2.
    EXPECT_EQ(MeshDetailValue(7), 2);
    EXPECT_EQ(MeshLodExponent, 1.0f);
    // Back to exactly 50 after exponents 1.5 and 1.2, since each change starts from distance and
    // not from the previous switchDistance.
    EXPECT_FLOAT_EQ(withBase->lods[0].switchDistance, 50.0f);
    withBase->Release();
    withoutBase->Release();
}

TEST_F(LightingTest, DrawCollisionsSetting) {
    RegisterMeshSliders();
    GenericSlider* s = SliderRegistry_FindByName("DrawCollisions");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DefaultState(), 1);
    EXPECT_EQ(s->CountStates(), 8);
    EXPECT_STREQ(s->NameState(5), "Meshes+CSpheres");
    // Clamped to the last of the 8 states, and the state number itself becomes the mask.
    EXPECT_EQ(DrawCollisionsValue(9), 7);
    EXPECT_EQ(DrawCollisionsMask, 7);
    // An argument of -4 - n asks whether state n is available: -5 is state 1, -13 is state 9.
    EXPECT_EQ(DrawCollisionsValue(-5), 1) << "state 1 is available";
    EXPECT_EQ(DrawCollisionsValue(-13), 0) << "state 9 is not";
    // The two queries left the state at 7.
    EXPECT_EQ(s->GetState(), 7);
    GenericSlider* detail = SliderRegistry_FindByName("MeshDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->NameState(0), "LowQuality");
    EXPECT_STREQ(detail->Name(), "MeshDetail");
}

}  // namespace

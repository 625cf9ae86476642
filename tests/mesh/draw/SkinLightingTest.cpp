// Per-vertex lighting of the immediate mesh path, seen where the lit group
// leaves for the render manager's triangle list: the packed colours against
// the lighting formulas (hemisphere ambient, sun diffuse, a near point
// light, specular), both packings (ColorToByte and the SSE rounding, one
// apart where 255 x and 256 x round differently), culling with the
// mirrored passes' winding, the stamps, the limits and the light list.
#include "foundation/sys/CpuFeatures.h"
#include "land/LandState.h"
#include "mesh/draw/SkinLighting.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/VertexArrayDesc.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Captured {
    std::vector<TRenderTriangleVertex> vertices;
    std::vector<uint32_t> faces;
    int secondary = -1;
    int calls = 0;
};
Captured captured;

void Capture(TRenderTriangleVertex* v, int n, uint32_t* faces, int faceCount, int secondary) {
    captured.vertices.assign(v, v + n);
    captured.faces.assign(faces, faces + 3 * faceCount);
    captured.secondary = secondary;
    ++captured.calls;
}

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

class SkinLighting : public ::testing::Test {
protected:
    void SetUp() override {
        captured = Captured{};
        SkinTriangleListSink = &Capture;
        savedObject = ObjectLightState;
        savedSettings = LightingSettings;
        savedSun = SunState;
        savedOrigin = Camera.virtOrigin;
        savedSse = FrameSseEnabled;
        FrameSseEnabled = 0;
        Camera.virtOrigin.SetXYZ(0.0f, 0.0f, 0.0f);
        LandPassCode = 0;
        material = new TMaterial;
        material->ambient = 1.0f;
        material->diffuse = 1.0f;
        // One object, prepared: its stamp is the current one.
        Matrix4f identity;
        identity.SetIdentity();
        SetupSkinLighting(MaterialArray(), Array<int32_t>(), identity, Vec3f{0, 0, 10}, 1.0f, 10.0f, nullptr, 0, 4);
        // The object state the cases set up themselves.
        ObjectLightStateRec& o = ObjectLightState;
        o.mode = kLightModeD;
        o.upDir.SetXYZ(0, 0, 1);
        o.ambient = 0.5f;
        o.ambientBase = 0.3f;
        o.diffuse = 0.25f;
        o.specular = 0.0f;
        LightingSettings.pointLightsActive = 0;
        LightingSettings.pointLightBoost = 0.0f;
        SkinLightState.eye.SetXYZ(0, 0, 10);
        SkinLightState.sunDir.SetXYZ(0, 0, 1);
        SkinLightState.mask = 0;
        SkinLightState.inverse.SetIdentity();
        // A quad at z 0 facing up (0 1 2, 0 2 3), normals given per case.
        SetNormals({0, 0, 1});
    }
    void TearDown() override {
        SkinTriangleListSink = nullptr;
        ObjectLightState = savedObject;
        LightingSettings = savedSettings;
        SunState = savedSun;
        Camera.virtOrigin = savedOrigin;
        FrameSseEnabled = savedSse;
        LandPassCode = 0;
        material->Release();
    }
    void SetNormals(Vec3f n) {
        const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            float* v = records + 6 * i;
            v[0] = p[i][0];
            v[1] = p[i][1];
            v[2] = 0.0f;
            v[3] = n.x;
            v[4] = n.y;
            v[5] = n.z;
            uv[2 * i] = p[i][0];
            uv[2 * i + 1] = p[i][1];
        }
    }
    VertexArrayDesc Desc() {
        VertexArrayDesc d;
        d.vertexCount = 4;
        d.texCoords = uv;
        d.interleaved = 1;
        d.positions = d.outPositions = records;
        d.normals = d.outNormals = records + 3;
        d.positionStride = d.normalStride = d.outPositionStride = d.outNormalStride = 24;
        d.outPrepared = 0;
        return d;
    }
    int Draw(const uint16_t* faces = kQuad, int faceCount = 2) {
        FaceGroup group{};
        group.vertexCount = 4;
        group.faceCount = faceCount;
        const VertexArrayDesc d = Desc();
        return LightAndDrawFaceGroup(material, d, group, faces, nullptr, nullptr, 0);
    }

    static constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    float records[24] = {};
    float uv[8] = {};
    TMaterial* material = nullptr;
    ObjectLightStateRec savedObject{};
    LightingSettingsRec savedSettings{};
    SunStateRec savedSun{};
    Vec3f savedOrigin{};
    int32_t savedSse = 0;
};

TEST_F(SkinLighting, HemisphereAmbientInBothPackings) {
    // Am = 0.5 (the ambient with sun: the material has diffuse) x 1; the
    // colour is sky or ground x Am: (0.4323923, 0.5014859, 0.5661218) up,
    // 0.4398693 down. 256 x rounds to 111 128 145 and 113, 255 x to 110 128
    // 144 and 112.
    struct Case {
        Vec3f normal;
        int sse;
        uint32_t colour;
    } cases[] = {
        {{0, 0, 1}, 0, Rgb(111, 128, 145)},
        {{0, 0, -1}, 0, Rgb(113, 113, 113)},
        {{0, 0, 1}, 1, Rgb(110, 128, 144)},
        {{0, 0, -1}, 1, Rgb(112, 112, 112)},
    };
    for (const Case& c : cases) {
        if (c.sse && !(CpuFeatures & kCpuSse2)) continue;
        SetNormals(c.normal);
        FrameSseEnabled = c.sse;
        EXPECT_EQ(Draw(), 1);
        ASSERT_EQ(captured.vertices.size(), 4u);
        for (const TRenderTriangleVertex& v : captured.vertices) {
            EXPECT_EQ(v.colour, c.colour) << c.normal.z << " sse " << c.sse;
            EXPECT_EQ(v.secondary, 0u);
        }
    }
    EXPECT_EQ(captured.vertices[2].u, 1.0f);
    EXPECT_EQ(captured.vertices[2].v, 1.0f);
}

TEST_F(SkinLighting, SunDiffuseAndTheFlatPointLightForm) {
    SkinLightState.mask = kSkinLightSun;
    // sky x 0.5 + 1 x (1 x 0.25): (0.6823923, 0.7514859, 0.8161218).
    EXPECT_EQ(Draw(), 1);
    EXPECT_EQ(captured.vertices[0].colour, Rgb(175, 192, 209));
    // Sun behind the face: the hemisphere alone.
    SkinLightState.sunDir.SetXYZ(0, 0, -1);
    Draw();
    EXPECT_EQ(captured.vertices[0].colour, Rgb(111, 128, 145));
    // With the point lights' specular on: flat Am + shine (+ the sun in front).
    LightingSettings.pointLightsActive = 1;
    Draw();
    EXPECT_EQ(captured.vertices[0].colour, Rgb(128, 128, 128));
    SkinLightState.sunDir.SetXYZ(0, 0, 1);
    Draw();
    EXPECT_EQ(captured.vertices[0].colour, Rgb(192, 192, 192));
}

TEST_F(SkinLighting, ANearPointLightGivesItsFullColour) {
    // 0.05 from vertex 0 (q = 0.0025), behind its face: colour x diffuse x
    // intensity whatever the normal; nothing else (no ambient).
    material->ambient = 0.0f;
    SkinLightState.mask = kSkinLightPoints;
    TLightPoint light{{0.0, 0.0, -0.05}, {0, 0, 0}, {0.5f, 0.25f, 1.0f}, 0.4f, 2.0f, 0.4f};
    TLightPoint* lights[1] = {&light};
    SkinLightState.lights = lights;
    SkinLightState.lightCount = 1;
    EXPECT_EQ(Draw(), 1);
    EXPECT_EQ(captured.vertices[0].colour, Rgb(51, 26, 102));
    // Vertex 2 lies 1.41 away, under the light's plane: no light.
    EXPECT_EQ(captured.vertices[2].colour, Rgb(0, 0, 0));
    // In front of vertex 2, 1 away, range 2: (sqrt q - r)^2 / sqrt q x
    // (i / r^2) x (d . n) x diffuse = 1 x 0.1 x 1 = 0.1 of the colour.
    light.pos[0] = 1.0;
    light.pos[1] = 1.0;
    light.pos[2] = 1.0;
    Draw();
    EXPECT_EQ(captured.vertices[2].colour, Rgb(13, 6, 26));
    // The point lights' specular: 0.2 x the diffuse, as secondary colour.
    LightingSettings.pointLightsActive = 1;
    LightingSettings.pointLightBoost = 0.2f;
    EXPECT_EQ(Draw(), 2);
    EXPECT_EQ(captured.secondary, 1);
    EXPECT_EQ(captured.vertices[2].secondary, Rgb(3, 1, 5));
}

TEST_F(SkinLighting, SpecularModels) {
    SkinLightState.mask = kSkinLightSpecular;
    material->specular = 1.0f;
    material->specularPow = 0.0f;  // x^4
    ObjectLightState.specular = 1.0f;
    ObjectLightState.specularFade = 1.0f;
    SunState.sunColour[0] = SunState.sunColour[1] = SunState.sunColour[2] = 1.0f;
    SkinLightState.sunDir.SetXYZ(0.6f, 0.0f, 0.8f);
    // Model A at vertex 0: r = (-0.6, 0, 0.8), v = (0, 0, 10): s = 0.8,
    // 0.8^4 = 0.4096.
    ObjectLightState.mode = kLightModeA;
    EXPECT_EQ(Draw(), 2);
    EXPECT_EQ(captured.vertices[0].secondary, Rgb(105, 105, 105));
    // Model C: the half vector's (E . n)^4.
    ObjectLightState.mode = kLightModeC;
    ObjectLightState.halfVector.SetXYZ(0.0f, 0.6f, 0.8f);
    Draw();
    EXPECT_EQ(captured.vertices[0].secondary, Rgb(105, 105, 105));
    // Model B: E . n + s x fade = 0.4 + 0.8 x 0.5, to the fourth.
    ObjectLightState.mode = kLightModeB;
    ObjectLightState.halfVector.SetXYZ(0.0f, 0.0f, 0.4f);
    ObjectLightState.specularBlend = 0.5f;
    Draw();
    EXPECT_EQ(captured.vertices[0].secondary, Rgb(105, 105, 105));

    struct Power {
        int power, index;
    } powers[] = {{-3, 2}, {0, 2}, {5, 2}, {6, 3}, {12, 4}, {30, 5}, {47, 5}, {48, 6}, {1000, 6}};
    for (const Power& p : powers) EXPECT_EQ(SpecularExponentIndex(p.power), p.index) << p.power;
}

TEST_F(SkinLighting, CullingAndTheMirroredWinding) {
    // Face 0 faces the eye above; face 1 (0 3 2) turns away.
    const uint16_t faces[6] = {0, 1, 2, 0, 3, 2};
    EXPECT_EQ(Draw(faces, 2), 1);
    EXPECT_EQ(captured.faces, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(captured.vertices[3].colour, 0u) << "vertex 3 is used by no kept face";
    // During the landscape's mirrored passes the other side is kept, its
    // first and third index swapped.
    LandPassCode = 1;
    EXPECT_EQ(Draw(faces, 2), 1);
    EXPECT_EQ(captured.faces, (std::vector<uint32_t>{2, 3, 0}));
    LandPassCode = 0;

    // Everything turned away: nothing drawn, the current material untouched.
    SkinLightState.eye.SetXYZ(0, 0, -10);
    TMaterial* before = RenderManager.material;
    captured.calls = 0;
    EXPECT_EQ(Draw(), 0);
    EXPECT_EQ(captured.calls, 0);
    EXPECT_EQ(RenderManager.material, before);
}

TEST_F(SkinLighting, Limits) {
    Matrix4f identity;
    identity.SetIdentity();
    EXPECT_EQ(RaisedText([&] {
                  SetupSkinLighting(MaterialArray(), Array<int32_t>(), identity, Vec3f{0, 0, 1}, 1, 1, nullptr, 0, 10001);
              }),
              "ERROR: CSLPO: Too many verts (10001)\n");
    EXPECT_EQ(RaisedText([&] {
                  SetupSkinLighting(MaterialArray(), Array<int32_t>(), identity, Vec3f{0, 0, 1}, 1, 1, nullptr, 0, 10000);
              }),
              "(nothing raised)");
    FaceGroup group{};
    group.vertexCount = 4;
    group.faceCount = 3001;
    const VertexArrayDesc d = Desc();
    EXPECT_EQ(RaisedText([&] { LightAndDrawFaceGroup(material, d, group, kQuad, nullptr, nullptr, 0); }),
              "ERROR: CARSLPFG: Too many facess (3001)\n");
}

TEST_F(SkinLighting, OnlyTheLightsThatReachTheObject) {
    // Object radius 1 at (10, 0, 0); lights of range 2: at 3 apart the
    // spheres only touch, at 2.9 they overlap.
    Matrix4f at;
    at.SetIdentity();
    at.m[12] = 10.0f;
    material->ambient = 0.0f;
    MaterialArray materials;
    materials.SetSize(1);
    materials[0].Assign(material);
    Array<int32_t> map;
    map.SetSize(1);
    map[0] = 0;
    TLightPoint touching{{13.0, 0.0, 0.0}, {0, 0, 0}, {1, 1, 1}, 1.0f, 2.0f, 1.0f};
    TLightPoint reaching{{10.0, 2.9, 0.0}, {0, 0, 0}, {1, 1, 1}, 1.0f, 2.0f, 1.0f};
    TLightPoint* lights[2] = {&touching, &reaching};
    LightingSettings.dynamicLightsOff = 0;
    SetupSkinLighting(materials, map, at, Vec3f{0, 0, 10}, 1.0f, 10.0f, lights, 2, 4);
    EXPECT_EQ(SkinLightState.lightCount, 1);
    EXPECT_EQ(lights[0], &reaching) << "the dropped light goes behind the kept ones";
    EXPECT_NE(SkinLightState.mask & kSkinLightPoints, 0);
    // Dynamic lights off: no point lights at all.
    LightingSettings.dynamicLightsOff = 1;
    SetupSkinLighting(materials, map, at, Vec3f{0, 0, 10}, 1.0f, 10.0f, lights, 2, 4);
    EXPECT_EQ(SkinLightState.mask & kSkinLightPoints, 0);
    materials[0].Reset();
}

TEST_F(SkinLighting, Packings) {
    struct Case {
        float value;
        int plain, sse;
    } cases[] = {
        {-0.2f, 0, 0}, {0.0f, 0, 0}, {0.2f, 51, 51}, {0.5f, 128, 128},
        {0.9961f, 255, 254}, {1.0f, 255, 255}, {1.5f, 255, 255},
    };
    for (const Case& c : cases) {
        const float rgb[3] = {c.value, c.value, c.value};
        EXPECT_EQ(PackLitColourPlain(rgb), Rgb(c.plain, c.plain, c.plain)) << c.value;
        if (CpuFeatures & kCpuSse2) {
            EXPECT_EQ(PackLitColourSse2(rgb), Rgb(c.sse, c.sse, c.sse)) << c.value;
        }
    }
    const float rgb[3] = {0.9961f, 0.0f, 0.0f};
    FrameSseEnabled = 0;
    EXPECT_EQ(PackLitColour(rgb), PackLitColourPlain(rgb));
    FrameSseEnabled = 1;
    if (CpuFeatures & kCpuSse2) {
        EXPECT_EQ(PackLitColour(rgb), PackLitColourSse2(rgb));
    }
}

}  // namespace

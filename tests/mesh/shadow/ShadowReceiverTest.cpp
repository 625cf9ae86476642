// The ground plane under an object's projective shadow, and the camera's
// distance to a shadow segment.
#include "mesh/shadow/ShadowReceiver.h"

#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Scripted terrain: the hits of the rays in the order they are cast (world
// coordinates, none for a miss) and the normal under any point.
struct Script {
    std::vector<std::optional<Vec3f>> hits;
    size_t next = 0;
    std::vector<Vec3f> starts, directions;
    Vec3f normal{0, 0, 1};
    Vec3f normalAsked{0, 0, 0};
};
Script* script = nullptr;

int ScriptedRay(const Vec3f& start, const Vec3f& direction, Vec3f& hit) {
    script->starts.push_back(start);
    script->directions.push_back(direction);
    const std::optional<Vec3f> h = script->next < script->hits.size() ? script->hits[script->next] : std::nullopt;
    ++script->next;
    if (!h) return 0;
    hit = *h;
    return 1;
}

void ScriptedNormal(const Vec3f& point, Vec3f& normal) {
    script->normalAsked = point;
    normal = script->normal;
}

class ShadowReceiver : public ::testing::Test {
protected:
    void SetUp() override {
        savedCamera = Camera;
        savedSun = SunState;
        savedGround = ShadowGround;
        ShadowGround = ShadowGroundQueries{ScriptedRay, ScriptedNormal};
        script = &terrain;
        Camera.mode = kCameraPerspective;
        Camera.virtOrigin.SetXYZ(1000, 2000, 0);
        Camera.relPosition.SetXYZ(0, 0, 100);
        SunState.sunLight.SetXYZ(0, 0, -1);
    }
    void TearDown() override {
        Camera = savedCamera;
        SunState = savedSun;
        ShadowGround = savedGround;
        script = nullptr;
    }
    // Hits in camera-relative coordinates, given in world ones.
    static Vec3f World(float x, float y, float z) { return Vec3f{x + 1000, y + 2000, z}; }
    static Vec3f Apply(const Matrix4f& m, const Vec3f& p) {
        Vec3f q;
        m.TransformPoint(p, q);
        return q;
    }

    TCamera savedCamera;
    SunStateRec savedSun;
    ShadowGroundQueries savedGround;
    Script terrain;
    Matrix4f projection{};
    float distance = -1;
};

TEST_F(ShadowReceiver, FlatGroundUnderTheThreeOuterRays) {
    // Centre (5, 5, 10), radius 2: rays from (5, 5), (7, 5), (4, 3.6), (4, 6.4).
    terrain.hits = {World(5, 5, 0), World(7, 5, 0), World(4, 3.6f, 0), World(4, 6.4f, 0)};
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 1);
    ASSERT_EQ(terrain.starts.size(), 4u);
    EXPECT_FLOAT_EQ(terrain.starts[1].x, 1007);
    EXPECT_FLOAT_EQ(terrain.starts[2].y, 2003.6f);
    EXPECT_FLOAT_EQ(terrain.starts[3].z, 10);
    EXPECT_FLOAT_EQ(terrain.directions[0].z, -1);
    // Projected straight down onto the plane 0.1 above the ground.
    const Vec3f q = Apply(projection, Vec3f{3, 4, 7});
    EXPECT_NEAR(q.x, 3, 1e-5);
    EXPECT_NEAR(q.y, 4, 1e-5);
    EXPECT_NEAR(q.z, 0.1f, 1e-5);
    // From the camera to (5, 5, 0.1).
    EXPECT_NEAR(distance, std::sqrt(50.0f + 99.9f * 99.9f), 1e-3);
}

TEST_F(ShadowReceiver, ASlantedLightMovesTheShadowAlongIt) {
    SunState.sunLight.SetXYZ(0.6f, 0, -0.8f);
    terrain.hits = {World(12.5f, 0, 0), World(14.5f, 0, 0), World(11.5f, -1.4f, 0), World(11.5f, 1.4f, 0)};
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{5, 0, 10}, 2, projection, distance), 1);
    const Vec3f q = Apply(projection, Vec3f{0, 0, 10.1f});
    EXPECT_NEAR(q.x, 7.5f, 1e-5);
    EXPECT_NEAR(q.z, 0.1f, 1e-5);
    // The shadow of the centre: t = 9.9 / 0.8 along the light.
    const Vec3f shadow{5 + 0.6f * 9.9f / 0.8f, 0, 0.1f};
    EXPECT_NEAR(distance, std::sqrt(Camera.relPosition.DistanceSq(shadow)), 1e-3);
}

TEST_F(ShadowReceiver, ARiseUnderTheCentreTakesTheNormalThere) {
    // The centre hit stands 1 above the plane of the outer hits.
    terrain.hits = {World(5, 5, 1), World(7, 5, 0), World(4, 3.6f, 0), World(4, 6.4f, 0)};
    terrain.normal.SetXYZ(0.6f, 0, 0.8f);
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 1);
    EXPECT_FLOAT_EQ(terrain.normalAsked.x, 1005);
    EXPECT_FLOAT_EQ(terrain.normalAsked.z, 1);
    // Points land on the plane 0.1 above the centre hit, along the light.
    const Vec3f p{2, 3, 9};
    const Vec3f q = Apply(projection, p);
    const float d = -(0.6f * 5 + 0.8f * 1) - 0.1f;
    EXPECT_NEAR(0.6f * q.x + 0.8f * q.z + d, 0, 1e-5);
    EXPECT_NEAR(q.x, p.x, 1e-5);
    EXPECT_NEAR(q.y, p.y, 1e-5);
    EXPECT_NEAR(distance, std::sqrt(Camera.relPosition.DistanceSq(Vec3f{5, 5, 1})), 1e-3);
    // Just 0.1 above still counts as the plane of the outer hits.
    terrain = Script{};
    terrain.hits = {World(5, 5, 0.1f), World(7, 5, 0), World(4, 3.6f, 0), World(4, 6.4f, 0)};
    terrain.normal.SetXYZ(0.6f, 0, 0.8f);
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 1);
    EXPECT_NEAR(Apply(projection, p).x, 2, 1e-5);
    EXPECT_NEAR(Apply(projection, p).z, 0.1f, 1e-5);
}

TEST_F(ShadowReceiver, AnOuterRayMissingFallsBackToTheNormal) {
    terrain.hits = {World(5, 5, 0), World(7, 5, 0), std::nullopt, World(4, 6.4f, 0)};
    terrain.normal.SetXYZ(0, 0.6f, 0.8f);
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 1);
    EXPECT_EQ(terrain.starts.size(), 4u);
    const Vec3f q = Apply(projection, Vec3f{5, 0, 3});
    EXPECT_NEAR(0.6f * q.y + 0.8f * q.z - (0.6f * 5) - 0.1f, 0, 1e-5);
}

TEST_F(ShadowReceiver, Failures) {
    const std::vector<std::optional<Vec3f>> flat = {World(5, 5, 0), World(7, 5, 0), World(4, 3.6f, 0),
                                                    World(4, 6.4f, 0)};
    // The centre ray misses.
    terrain.hits = {std::nullopt, World(7, 5, 0), World(4, 3.6f, 0), World(4, 6.4f, 0)};
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 0);
    // The camera below the receiving plane, in both branches.
    terrain = Script{};
    terrain.hits = flat;
    Camera.relPosition.SetXYZ(0, 0, 0.05f);
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 0);
    terrain = Script{};
    terrain.hits = {World(5, 5, 0), std::nullopt};
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 0);
    // Orthographic: the view direction decides.
    Camera.mode = kCameraOrtho;
    Camera.viewDirection.SetXYZ(0, 0, -1);
    terrain = Script{};
    terrain.hits = flat;
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 1);
    Camera.viewDirection.SetXYZ(0, 0, 1);
    terrain = Script{};
    terrain.hits = flat;
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{5, 5, 10}, 2, projection, distance), 0);
    Camera.mode = kCameraPerspective;
    Camera.relPosition.SetXYZ(0, 0, 100);
    // A plane the light runs along: no projection, in both branches.
    SunState.sunLight.SetXYZ(0.9f, 0, -0.436f);
    terrain = Script{};
    terrain.hits = {World(0, 0, 0), World(1, 0, -1), World(-0.5f, -0.7f, 0.5f), World(-0.5f, 0.7f, 0.5f)};
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{0, 0, 10}, 1, projection, distance), 0);
    terrain = Script{};
    terrain.hits = {World(0, 0, 0), std::nullopt, std::nullopt, std::nullopt};
    terrain.normal.SetXYZ(0.9f, 0, 0.436f);  // N . L = 0.62
    EXPECT_EQ(ComputeShadowReceiver(Vec3f{0, 0, 10}, 1, projection, distance), 0);
}

TEST_F(ShadowReceiver, BeforeAnyMapTheLandscapeIsFlatAtHeightZero) {
    // The landscape's own ray query: every cell counts as outside, at 0.
    ShadowGround = savedGround;
    ASSERT_EQ(ComputeShadowReceiver(Vec3f{3, 4, 10}, 1, projection, distance), 1);
    const Vec3f q = Apply(projection, Vec3f{3, 4, 7});
    EXPECT_NEAR(q.x, 3, 1e-4);
    EXPECT_NEAR(q.y, 4, 1e-4);
    EXPECT_NEAR(q.z, 0.1f, 1e-4);
}

TEST_F(ShadowReceiver, PointSegmentDistances) {
    Camera.relPosition.SetXYZ(0, 0, 0);
    struct Case {
        const char* why;
        Vec3f p1, p2;
        float distance;
    } cases[] = {
        {"behind the start", {3, 0, 4}, {6, 0, 8}, 5},
        {"past the end", {-6, 0, -8}, {-3, 0, -4}, 5},
        {"beside the middle", {-4, 3, 0}, {4, 3, 0}, 3},
        {"a short segment, camera ahead of it", {0.0001f, 0, 5}, {0.0003f, 0, 5}, 5},
        {"a short segment measures to its end when w . a > 0", {-0.0001f, 0, 0}, {0.0007f, 0, 0}, 0.0007f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PointSegmentDistance(c.p1, c.p2), c.distance, 1e-5) << c.why;
}

}  // namespace

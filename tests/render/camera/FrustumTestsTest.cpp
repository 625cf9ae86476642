// The box and sphere tests of the forest renderer against the camera's
// frustum, as tables: an orthographic camera for the exact side limits, a
// perspective one for the near and far planes and the box corners.
#include "render/camera/Camera.h"

#include "HostContext.h"

namespace {

// Each test starts from a new camera and picks its own projection before Place() puts it in the
// world, so the expected distances in the tables can be worked out from the eye at (1000, 2000,
// 100).
class FrustumTests : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        // Camera is shared by the tests, so a new one is assigned to drop the projection and
        // position an earlier test left in it.
        Camera = TCamera();
        VisibilityFactor = 1.0f;
        ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 640, 480), 1);
    }
    // At (1000, 2000, 100) looking along +x (y to the left).
    static void Place() {
        const double p[3] = {1000.0, 2000.0, 100.0};
        Camera.SetCameraPos(p, 0.0f, 0.0f, 0.0f);
    }
};

// The height follows from the viewport, 200 x 480 / 640 = 150, which puts the sides 100 from the
// axis and the top 75 above it. With the eye at x = 1000 the near plane is at 1001 and the far
// plane at 2000.
TEST_F(FrustumTests, SpheresAgainstAnOrthographicView) {
    // 200 m wide and 150 m high, from 1 to 1000 m: the left side is at
    // y = 2100, the top at z = 175.
    Camera.SetOrtho(200.0f, 1.0f, 1000.0f);
    Place();
    const struct {
        float x, y, z, r;
        int classify, expected;
        const char* what;
    } cases[] = {
        {1500, 2110, 100, 10.0f, 1, 1, "10 m outside the left side, radius 10: not outside"},
        {1500, 2110, 100, 9.9f, 1, 0, "radius 9.9: outside"},
        {1500, 2095, 100, 10.0f, 1, 2, "crossing the left side"},
        {1500, 2095, 100, 10.0f, 0, 1, "crossing without classifying: not outside"},
        {1500, 2000, 100, 10.0f, 1, 1, "wholly inside"},
        {1500, 2000, 180, 10.0f, 1, 2, "crossing the top"},
        {1500, 2000, 190, 10.0f, 1, 0, "above the top"},
        {1500, 1890, 100, 9.0f, 1, 0, "beyond the right side"},
        {1995, 2000, 100, 10.0f, 1, 2, "touching the far plane from inside"},
        {2011, 2000, 100, 10.0f, 1, 0, "beyond the far plane"},
        {2010, 2000, 100, 10.0f, 0, 1, "on the far plane's reach"},
        {980, 2000, 100, 10.0f, 1, 0, "behind the eye"},
        {995, 2000, 100, 10.0f, 1, 2, "around the eye, crossing the near plane"},
    };
    for (const auto& c : cases) {
        // The call takes the radius squared. At y = 2110 the centre is 10 beyond the side, so 10 x
        // 10 = 100 just reaches it, while 9.9 x 9.9 = 98.01 falls short. The result 2, for
        // crossing, is expected only where classify is 1.
        EXPECT_EQ(Camera.ClassifySphereSq(Vec3f{c.x, c.y, c.z}, c.r * c.r, c.classify), c.expected) << c.what;
    }
}

TEST_F(FrustumTests, SpheresAgainstAPerspectiveView) {
    // With 90 degrees across, the side planes run at 45 degrees, so at x = 1500 the left one is at
    // y = 2500. A centre at 2540 is 40 past it along y but 40 / 1.414 = 28.3 at right angles,
    // between the radii 20 and 30.
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    Place();
    const struct {
        float x, y, z, r;
        int classify, expected;
        const char* what;
    } cases[] = {
        {1500, 2000, 100, 10.0f, 1, 1, "on the axis"},
        {1500, 2500, 100, 10.0f, 1, 2, "on the left plane"},
        {1500, 2540, 100, 20.0f, 1, 0, "28 m beyond the left plane"},
        {1500, 2540, 100, 30.0f, 0, 1, "28 m beyond, radius 30"},
        {1500, 1460, 100, 20.0f, 1, 0, "beyond the right plane"},
        {1500, 2000, 600, 50.0f, 1, 0, "above the top plane (375 m at 500 m)"},
        {800, 2000, 100, 10.0f, 1, 0, "behind"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Camera.ClassifySphereSq(Vec3f{c.x, c.y, c.z}, c.r * c.r, c.classify), c.expected) << c.what;
    }
}

TEST_F(FrustumTests, Boxes) {
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    Place();
    // A box lists its lowest x, y, z and then its highest. The last one has all its corners
    // outside the view and must still count as visible, so looking for a corner inside the frustum
    // would not be enough.
    const struct {
        Box3f box;
        int expected;
        const char* what;
    } cases[] = {
        {{{999.5f, 1990, 90, 1010, 2010, 110}}, 1, "straddling the near plane inside the sides"},
        {{{900, 1990, 90, 999, 2010, 110}}, 0, "behind the eye"},
        {{{1400, 2600, 90, 1500, 2700, 110}}, 0, "left of the view"},
        {{{1400, 1300, 90, 1500, 1400, 110}}, 0, "right of the view"},
        {{{1400, 1990, 700, 1500, 2010, 800}}, 0, "above the view"},
        {{{2001, 1990, 90, 2100, 2010, 110}}, 0, "beyond the far plane"},
        {{{1400, 2450, 90, 1500, 2600, 110}}, 1, "across the left plane"},
        {{{0, 0, -5000, 5000, 5000, 5000}}, 1, "holding the whole view"},
    };
    for (const auto& c : cases) EXPECT_EQ(Camera.IsBoxVisible(c.box), c.expected) << c.what;
}

}  // namespace

/*
 * Checks how a scene object turns its host-set world position, velocity and axes into
 * listener-relative values, and the vector and matrix arithmetic beneath that. A typical test
 * builds objects from creation flags, sets their state, calls update on the root of a parent tree
 * and reads the derived values, so one update has to carry through to the children. The listener's
 * world position is state shared by the whole process, which is why the fixture resets it around
 * each test and a test that moves it does so before the update. Roots are declared before their
 * children, so the children are destroyed first, except where a parent's early destruction is
 * itself the subject.
 */
#include "scene/Math3d.h"
#include "scene/Object3d.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace snd;

namespace {

// The listener sits at a world position for one test.
class Object3dTest : public ::testing::Test {
protected:
    void SetUp() override { placeListener(0, 0, 0); }
    void TearDown() override { placeListener(0, 0, 0); }
    // Writes through the pointer to the shared listener position. Objects take up the new origin
    // at their next update, so calling this after update leaves their relative positions as they
    // were.
    static void placeListener(double x, double y, double z) {
        double* origin = listenerWorldPosition();
        origin[0] = x;
        origin[1] = y;
        origin[2] = z;
    }
};

// The null check returns from this helper alone, so the calling test carries on after it fails.
// The fixed 1e-4 tolerance suits everyday coordinates; near FLT_MAX neighbouring floats lie about
// 2e31 apart, so there the comparison is in effect exact, and an infinity fails it.
void expectNear3(const float* v, float x, float y, float z) {
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[0], x, 1e-4);
    EXPECT_NEAR(v[1], y, 1e-4);
    EXPECT_NEAR(v[2], z, 1e-4);
}

}  // namespace

TEST_F(Object3dTest, RecordsFollowTheCreationFlags) {
    struct Case {
        uint32_t flags;
        bool velocity, orientation, top;
    } cases[] = {
        {0, false, false, false},
        {kObjVelocity | kObjFront, false, false, false},  // not positional: no records
        {kObjPositional, false, false, false},
        {kObjPositional | kObjVelocity, true, false, false},
        {kObjPositional | kObjFront, false, true, false},
        {kObjPositional | kObjTop, false, true, true},  // velocity record, but no flag 2
        {kObjPositional | kObjVelocity | kObjTop, true, true, true},
    };
    for (const Case& c : cases) {
        Object3d object(c.flags);
        EXPECT_EQ(object.creationFlags(), c.flags);
        EXPECT_EQ(object.velocity() != nullptr, c.velocity) << c.flags;
        EXPECT_EQ(object.orientation() != nullptr, c.orientation) << c.flags;
        EXPECT_EQ(object.relativePosition() != nullptr, (c.flags & kObjPositional) != 0) << c.flags;
        // Front and top count as set straight after construction because the object fills in
        // default axes. A top flag brings a front with it, so kObjPositional | kObjTop expects 4 |
        // 8 = 12.
        uint32_t expectedSet = (c.orientation ? 4u : 0u) | (c.top ? 8u : 0u);  // front, top
        EXPECT_EQ(object.setBits(), expectedSet) << c.flags;
    }
}

TEST_F(Object3dTest, TopVectorObjectGetsDefaultsButRefusesVelocity) {
    Object3d object(kObjPositional | kObjTop);
    const float* o = object.orientation();
    ASSERT_NE(o, nullptr);
    expectNear3(o, 1, 0, 0);
    expectNear3(o + 3, 0, 0, 1);
    // The two getters differ on purpose here: velocity() is null without the velocity flag, as the
    // table above checks, while worldVelocity() still has storage, which a root needs when its
    // children add its velocity to theirs.
    EXPECT_NE(object.worldVelocity(), nullptr);
    object.setVelocity(1, 2, 3);
    EXPECT_EQ(object.setBits() & kSetVelocity, 0u);
    object.setFront(0, 2, 0);  // stored unchanged
    expectNear3(object.orientation(), 0, 2, 0);
}

// A setter whose record was not created is ignored without touching the set bits, so callers may
// set everything on any kind of object. The second half shows that a front alone does not make
// room for a top.
TEST_F(Object3dTest, SettersNeedTheirRecords) {
    Object3d flat(0);
    flat.setPosition(1, 2, 3);
    flat.setVelocity(1, 2, 3);
    flat.setFront(1, 0, 0);
    flat.setTop(0, 0, 1);
    EXPECT_EQ(flat.setBits(), 0u);
    EXPECT_EQ(flat.worldPosition(), nullptr);

    Object3d front(kObjPositional | kObjFront);
    front.setTop(0, 1, 0);
    EXPECT_EQ(front.setBits() & kSetTop, 0u);
    front.setPosition(5, 6, 7);
    EXPECT_EQ(front.setBits() & kSetPosition, kSetPosition);
    EXPECT_EQ(front.worldPosition()[2], 7.0);
}

// The subtraction gives (1003.5 - 1000.5, -16 + 20, 3 - 3) = (3, 4, 0), and the squared distance
// is 9 + 16 = 25.
TEST_F(Object3dTest, PositionsBecomeListenerRelative) {
    placeListener(1000.5, -20.0, 3.0);
    Object3d object(kObjPositional);
    object.setPosition(1003.5, -16.0, 3.0);
    object.update(nullptr);
    expectNear3(object.relativePosition(), 3, 4, 0);
    EXPECT_FLOAT_EQ(object.distanceSquared(), 25.0f);
}

// A relative child's coordinates count along its root's front, side and top, in that order, from
// the root's listener-relative position. With front (0, 1, 0), a child at (2, 0, 0) lands two
// units along y: (100, 2, 0). Moving the listener to x = 10 shifts the result to 90 and leaves the
// offset alone.
TEST_F(Object3dTest, RelativeChildSitsInItsRootsAxes) {
    struct Case {
        double listenerX;
        float front[3];
        float child[3];
        float expected[3];
    } cases[] = {
        {0, {0, 1, 0}, {2, 0, 0}, {100, 2, 0}},
        {10, {0, 1, 0}, {2, 0, 0}, {90, 2, 0}},
        {0, {1, 0, 0}, {2, 3, 4}, {102, 3, 4}},
        {0, {0, 1, 0}, {0, 1, 0}, {99, 0, 0}},  // side axis = top x front = (-1, 0, 0)
    };
    for (const Case& c : cases) {
        placeListener(c.listenerX, 0, 0);
        Object3d root(kObjPositional | kObjVelocity | kObjTop);
        root.setPosition(100, 0, 0);
        root.setFront(c.front[0], c.front[1], c.front[2]);
        root.setTop(0, 0, 1);
        Object3d child(kObjPositional | kObjRelative);
        child.setParent(&root);
        child.setPosition(c.child[0], c.child[1], c.child[2]);
        // Only the root is updated; the child's relative position is worked out in the same pass.
        root.update(nullptr);
        expectNear3(child.relativePosition(), c.expected[0], c.expected[1], c.expected[2]);
    }
}

// The root keeps its default axes, which line up with the world's, so the sum is simply (10, 0, 0)
// + (0, 3, 0). The child's own velocity() must stay as set, or the root's share would be added
// again at each update.
TEST_F(Object3dTest, RelativeChildAddsItsRootsVelocity) {
    Object3d root(kObjPositional | kObjVelocity | kObjTop);
    root.setVelocity(10, 0, 0);
    Object3d moving(kObjPositional | kObjRelative | kObjVelocity);
    Object3d carried(kObjPositional | kObjRelative);
    moving.setParent(&root);
    carried.setParent(&root);
    moving.setVelocity(0, 3, 0);
    root.update(nullptr);
    expectNear3(moving.velocity(), 0, 3, 0);
    expectNear3(moving.worldVelocity(), 10, 3, 0);
    expectNear3(carried.worldVelocity(), 10, 0, 0);
    EXPECT_EQ(carried.velocity(), nullptr);
    // The speed comes from the world velocity: 10 * 10 + 3 * 3 = 109. The child's own velocity
    // would give 3.
    EXPECT_NEAR(moving.speed(), std::sqrt(109.0f), 1e-4);
    EXPECT_EQ(Object3d(kObjPositional).speed(), 0.0f);
}

TEST_F(Object3dTest, ChildOfAnUnorientedRootKeepsItsOwnPosition) {
    Object3d root(kObjPositional);
    root.setPosition(50, 0, 0);
    Object3d child(kObjPositional | kObjRelative);
    child.setParent(&root);
    child.setPosition(1, 2, 3);
    root.update(nullptr);
    // Without axes on the root there is no frame to place the child in, so not even the root's 50
    // along x is added.
    expectNear3(child.relativePosition(), 1, 2, 3);
}

// The value is the dot product of the front with the listener-to-object direction, so it is
// positive when the front points away from the listener. For (3, 4, 0) and front (2, 0, 0) it is 6
// / 5 = 1.2; callers can't rely on a range of -1 to 1. At zero distance the result is 0, not a
// division by zero.
TEST_F(Object3dTest, FrontCosineSeenFromTheListener) {
    struct Case {
        double position[3];
        float front[3];
        float cosine;
    } cases[] = {
        {{10, 0, 0}, {1, 0, 0}, 1.0f},   // straight ahead of its front
        {{0, 10, 0}, {1, 0, 0}, 0.0f},   // side-on
        {{-5, 0, 0}, {1, 0, 0}, -1.0f},
        {{3, 4, 0}, {2, 0, 0}, 1.2f},    // the front is not normalised
        {{0, 0, 0}, {1, 0, 0}, 0.0f},    // at the listener
    };
    for (const Case& c : cases) {
        Object3d object(kObjPositional | kObjFront);
        object.setPosition(c.position[0], c.position[1], c.position[2]);
        object.setFront(c.front[0], c.front[1], c.front[2]);
        object.update(nullptr);
        EXPECT_NEAR(object.frontCosine(), c.cosine, 1e-5);
    }
    Object3d round(kObjPositional);
    round.setPosition(1, 0, 0);
    round.update(nullptr);
    EXPECT_EQ(round.frontCosine(), 0.0f);

    Object3d parent(kObjPositional | kObjFront);
    parent.setPosition(0, 10, 0);
    Object3d child(kObjPositional | kObjRelative | kObjFront);
    child.setParent(&parent);
    parent.update(nullptr);
    EXPECT_NEAR(child.frontCosine(), parent.frontCosine(), 1e-6);
}

TEST_F(Object3dTest, ParentsAndChildren) {
    Object3d parent(kObjPositional), other(kObjPositional);
    Object3d a(kObjPositional), b(kObjPositional);
    a.setParent(&parent);
    b.setParent(&parent);
    EXPECT_EQ(parent.firstChild(), &b);  // newest first
    EXPECT_EQ(b.nextSibling(), &a);
    // Setting the same parent again must not relink the child, which would move it to the head of
    // the list and change the order.
    a.setParent(&parent);  // unchanged
    EXPECT_EQ(parent.firstChild(), &b);
    b.setParent(&other);
    EXPECT_EQ(parent.firstChild(), &a);
    EXPECT_EQ(other.firstChild(), &b);
    b.setParent(nullptr);
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(other.firstChild(), nullptr);
    EXPECT_FALSE(b.isNearParent());
    {
        Object3d temporary(kObjPositional);
        b.setParent(&temporary);
    }
    EXPECT_EQ(b.parent(), nullptr);  // a destroyed parent leaves roots behind
}

// The near child is 1 unit from a parent about 100 units from the listener, well inside the limit
// of about 10; the far child, 50 units away, is outside it. An object with no position of its own
// counts as near.
TEST_F(Object3dTest, NearParentWithinATenthOfTheDistance) {
    Object3d parent(kObjPositional);
    parent.setPosition(100, 0, 0);
    Object3d nearChild(kObjPositional), farChild(kObjPositional);
    nearChild.setParent(&parent);
    farChild.setParent(&parent);
    nearChild.setPosition(101, 0, 0);
    farChild.setPosition(150, 0, 0);
    parent.update(nullptr);
    EXPECT_TRUE(nearChild.isNearParent());
    EXPECT_FALSE(farChild.isNearParent());
    Object3d flat(0);
    flat.setParent(&parent);
    EXPECT_TRUE(flat.isNearParent());
}

TEST_F(Object3dTest, ListenerIsPositionalWithVelocityAndTop) {
    Object3d& l = listener();
    EXPECT_EQ(l.creationFlags(), 11u);
    EXPECT_NE(l.velocity(), nullptr);
    ASSERT_NE(l.orientation(), nullptr);
    expectNear3(l.orientation() + 3, 0, 0, 1);
}

// A position beyond the float range (the host's own, or the one relative
// to the listener, or its frame's) leaves the object out of range, its
// listener-relative position held at the largest float (as far as the
// device can place it, never an infinity), until one within the range is
// set. A NaN is not taken at all.
TEST_F(Object3dTest, PositionsBeyondTheFloatRangeLeaveTheObjectOutOfRange) {
    Object3d root(kObjPositional | kObjTop);
    root.setFront(0.0f, 1.0f, 0.0f);
    Object3d child(kObjPositional | kObjRelative);
    child.setParent(&root);
    child.setPosition(2.0, 0.0, 0.0);
    ASSERT_TRUE(root.setPosition(10.0, 0.0, 0.0));
    root.update(nullptr);
    EXPECT_FALSE(root.outOfRange());
    EXPECT_FALSE(child.outOfRange());
    expectNear3(child.relativePosition(), 10.0f, 2.0f, 0.0f);

    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double x, y, z;
        float heldX, heldY, heldZ;
    } beyond[] = {{"1e39", 1e39, 0.0, 0.0, FLT_MAX, 0.0f, 0.0f},
                  {"+Inf", inf, 0.0, 0.0, FLT_MAX, 0.0f, 0.0f},
                  {"-Inf", 0.0, -inf, 0.0, 0.0f, -FLT_MAX, 0.0f},
                  {"-1e300", 0.0, 0.0, -1e300, 0.0f, 0.0f, -FLT_MAX}};
    for (const auto& b : beyond) {
        SCOPED_TRACE(b.what);
        ASSERT_TRUE(root.setPosition(b.x, b.y, b.z));
        EXPECT_EQ(root.setBits() & kSetPosition, kSetPosition);
        root.update(nullptr);
        EXPECT_TRUE(root.outOfRange());
        EXPECT_TRUE(child.outOfRange());  // placed in its frame
        expectNear3(root.relativePosition(), b.heldX, b.heldY, b.heldZ);
        // Two units along the root's front, held too.
        expectNear3(child.relativePosition(), b.heldX, b.heldY == -FLT_MAX ? -FLT_MAX : 2.0f, b.heldZ);
        // Coming back into range must clear the state of root and child alike, and it gives the
        // next row a clean start.
        ASSERT_TRUE(root.setPosition(10.0, 0.0, 0.0));
        root.update(nullptr);
        EXPECT_FALSE(root.outOfRange());
        EXPECT_FALSE(child.outOfRange());
    }

    EXPECT_FALSE(root.setPosition(std::nan(""), 0.0, 0.0));
    // A refused NaN leaves the last accepted position, 10 from the end of the loop, in place.
    EXPECT_EQ(root.worldPosition()[0], 10.0);

    // Within the range on its own, but not relative to the listener.
    Object3d distant(kObjPositional);
    distant.setPosition(3e38, 0.0, 0.0);
    // The difference is 3e38 + 3e38 = 6e38, above the largest float of about 3.4e38, though each
    // position fits by itself. With the listener at 2e38 it is 1e38 and back in range.
    placeListener(-3e38, 0.0, 0.0);
    distant.update(nullptr);
    EXPECT_TRUE(distant.outOfRange());
    expectNear3(distant.relativePosition(), FLT_MAX, 0.0f, 0.0f);
    placeListener(2e38, 0.0, 0.0);
    distant.update(nullptr);
    EXPECT_FALSE(distant.outOfRange());
    expectNear3(distant.relativePosition(), 1e38f, 0.0f, 0.0f);
}

// Lengths and cosines of vectors as large as a float holds stay finite:
// each product and sum is held at the largest float, and a length whose
// squares overflow is taken in double precision.
TEST_F(Object3dTest, HugeVectorsGiveFiniteLengthsAndCosines) {
    Object3d o(kObjPositional | kObjVelocity | kObjFront);
    o.setPosition(1e30, 1e30, 0.0);
    o.setVelocity(3e38f, 3e38f, 0.0f);
    o.setFront(-3e38f, -3e38f, 3e38f);
    o.update(nullptr);
    EXPECT_NEAR(o.distance(), 1.41421356e30f, 1e24f);
    EXPECT_EQ(o.distanceSquared(), FLT_MAX);
    EXPECT_EQ(o.speed(), FLT_MAX);  // 4.24e38, held
    EXPECT_TRUE(std::isfinite(o.frontCosine()));
    // The direction is about (0.707, 0.707, 0), so each product is -2.12e38 and the sum, -4.24e38,
    // is held. Holding the undivided dot product first and then dividing by 1.41e30 would give
    // about -2.4e8 instead.
    EXPECT_EQ(o.frontCosine(), -FLT_MAX);

    const Vector3f side = Vector3f(0.0f, 3e38f, 0.0f).cross(Tuple3f(3e38f, 0.0f, 0.0f));
    EXPECT_EQ(side.z, -FLT_MAX);
    Matrix3f frame;
    frame.setFrame(Tuple3f(3e38f, 0.0f, 0.0f), Tuple3f(0.0f, 0.0f, 3e38f), Tuple3f(3e38f, 0.0f, 0.0f));
    const Point3f p = frame.transformPoint(Tuple3f(1.0f, 1.0f, 1.0f));
    // The front's 3e38 plus the position's 3e38 passes the float limit. The y value depends on the
    // side axis, whose 3e38 * 3e38 product must already be held when the frame is built.
    EXPECT_EQ(p.x, FLT_MAX);
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_TRUE(std::isfinite(p.z));
}

TEST(Matrix3fTest, FrameColumnsAndTransform) {
    Matrix3f m;
    // A new matrix is all zeros, not the identity, so it needs setFrame before it can transform
    // points.
    for (float v : m.m) EXPECT_EQ(v, 0.0f);
    m.setFrame(Tuple3f(0, 1, 0), Tuple3f(0, 0, 1), Tuple3f(5, 6, 7));
    // Rows (fx, sx, tx, px) with s = t x f = (-1, 0, 0).
    const float expected[16] = {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]) << i;
    // Worked by rows: x = -1 * 2 + 5 = 3, y = 1 * 1 + 6 = 7, z = 1 * 3 + 7 = 10.
    Point3f p = m.transformPoint(Tuple3f(1, 2, 3));
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 7);
    EXPECT_FLOAT_EQ(p.z, 10);
    // Top cross front gives +y for the default axes; swapping the operands would flip the side
    // axis and mirror each relative child.
    Vector3f side = Vector3f(0, 0, 1).cross(Tuple3f(1, 0, 0));
    EXPECT_FLOAT_EQ(side.y, 1);
    EXPECT_FLOAT_EQ(Tuple3f(3, 4, 0).length(), 5);
}

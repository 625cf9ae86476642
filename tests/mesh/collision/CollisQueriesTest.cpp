// Collision queries on loaded meshes, hierarchical meshes and skinned
// objects against answers worked out by hand: which part answers, the
// fractions and depths, the hit records and their names, the sorted hit
// list and its 500 records.
#include "mesh/collision/CollisQueries.h"

#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/MeshObj.h"
#include "mesh/skinned/SkinedObj.h"
#include "platform/Qmx.h"

#include "MeshObjectFiles.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace meshtest;

namespace {

// A part section of a box from x0 to x1, 1 wide in y and z.
std::string BoxPart(int part, float x0, float x1, const std::string& name, const std::string& extra = "") {
    // Box takes half sizes and is centred on the origin, so the move goes to the middle: from 3 to
    // 4 gives h = 0.5 and a centre at 3.5.
    const float h = (x1 - x0) / 2;
    // The extra text follows the Name line in the same section and must be made of whole lines.
    return PartSections(0, part, {Moved(Box(h, 0.5f, 0.5f), x0 + h, 0, 0)}, "Name " + name + "\n" + extra);
}

// StaticSkin with one collision block of the given parts.
std::string SkinWithBlock(int parts, const std::string& sections) {
    // The mesh's own [CoCommon] section announces the number of blocks and has to agree with the
    // single block 0 appended after it.
    return StaticSkin().Text() + "[CoCommon]\nNBlocks 1\n" + BlockSections(0, parts, sections);
}

// Every object made by the helpers goes into held and is released in TearDown, so tests use plain
// pointers and must not release them.
class CollisionQueries : public PlaneFiles {
protected:
    void SetUp() override {
        PlaneFiles::SetUp();
        identity.SetIdentity();
        // This body has two parts that the tests below rely on: Nose from x 0.5 to 1.5 and Tail
        // from -1.5 to -0.5, both reaching 0.5 either way in y and z.
        Put("h/body.sim", "[Body]\nMesh body\n");
    }
    void TearDown() override {
        // The objects go before the base class takes down what they were loaded from.
        for (GObj* o : held) o->Release();
        PlaneFiles::TearDown();
    }
    MeshObj* Mesh(const std::string& sim) {
        auto* mesh = new MeshObj;
        // Recorded before the load, so the object is released even when loading raises something.
        held.push_back(mesh);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(RaisedText([&] { mesh->LoadSIM(sim.c_str()); }), "(nothing raised)");
        return mesh;
    }
    // A mesh of the given collision parts.
    MeshObj* MeshOf(const std::string& name, int parts, const std::string& sections) {
        // The sim names the mesh without folder or extension, so both files share the name and lie
        // in the same folder.
        Put("h/" + name + ".msh", SkinWithBlock(parts, sections));
        Put("h/" + name + ".sim", "[Body]\nMesh " + name + "\n");
        return Mesh("h/" + name + ".sim");
    }
    HierMeshObj* Hier(const std::string& him) {
        auto* object = new HierMeshObj;
        held.push_back(object);
        EXPECT_EQ(RaisedText([&] { object->LoadHIM(him.c_str()); }), "(nothing raised)");
        return object;
    }
    // Joins the four names of the last hit: the chunk hit, then the other chunk or the kind of
    // query in angle brackets, then the two part names. A query without a second part leaves the
    // last one empty. The record is global, so it has to be read before the next query that hits.
    static std::string Texts() {
        return std::string(CollisLastHit.Text(0)) + "|" + CollisLastHit.Text(1) + "|" + CollisLastHit.Text(2) + "|" +
               CollisLastHit.Text(3);
    }

    Matrix4f identity;
    std::vector<GObj*> held;
};

TEST_F(CollisionQueries, PointBoxSphereAndQuadOnTheBody) {
    MeshObj* body = Mesh("h/body.sim");
    EXPECT_FLOAT_EQ(body->collision.radius, std::sqrt(1.5f * 1.5f + 0.5f));
    EXPECT_EQ(body->DetectPoint(identity, Vec3f{1.2f, 0, 0}), 1);
    EXPECT_EQ(Texts(), "Body|<point>|Nose|");
    EXPECT_EQ(body->DetectPoint(identity, Vec3f{0, 0, 0}), -1) << "between the parts";
    EXPECT_EQ(body->DetectPoint(Placement(90, 0, 0, 0), Vec3f{0, -1, 0}), 1) << "turned: the tail at y -1";
    EXPECT_STREQ(CollisLastHit.Text(2), "Tail");

    // The box is a square of half side h, and zl and zh are measured from the position's z of -1.
    // So 0 to 0.6 covers z -1 to -0.4 and dips into the parts, which begin at -0.5, while 1.6 to
    // 2.0 covers 0.6 to 1.0 and passes above them.
    struct BoxCase {
        float h, zl, zh;
        int expected;
    } boxes[] = {
        {0.6f, 0.0f, 0.6f, 1},   // x -0.6..0.6 meets both parts' inner faces
        {0.4f, 0.0f, 0.6f, -1},  // x -0.4..0.4 lies between them
        {0.6f, 1.6f, 2.0f, -1},  // above them
    };
    for (const BoxCase& c : boxes)
        EXPECT_EQ(body->DetectBox(identity, Vec3f{0, 0, -1}, c.h, c.zl, c.zh), c.expected) << c.h << " " << c.zl;
    // Asked again because the last case of the loop missed, and the name below should come from a
    // box that hit.
    EXPECT_EQ(body->DetectBox(identity, Vec3f{0, 0, -1}, 0.6f, 0.0f, 0.6f), 1);
    EXPECT_STREQ(CollisLastHit.Text(1), "<box>");

    // Both inner faces are 0.5 from the origin, so 0.6 reaches Nose and Tail equally and the part
    // order decides, while 0.4 reaches neither.
    EXPECT_EQ(body->DetectSphere(identity, Vec3f{0, 0, 0}, 0.6f), 1);
    EXPECT_EQ(Texts(), "Body|<sphere>|Nose|") << "the first part that hits";
    EXPECT_EQ(body->DetectSphere(identity, Vec3f{0, 0, 0}, 0.4f), -1);
    // The centre lies well inside Nose, yet a sphere without size hits nothing. It does not turn
    // into a point query.
    EXPECT_EQ(body->DetectSphere(identity, Vec3f{1, 0, 0}, 0.0f), -1) << "a radius of 0";

    // A square in the plane x = 1 whose edges all run outside the part, so only its inner area
    // cuts Nose. A test of its corners or edges alone would miss.
    const Vec3f acrossNose[4] = {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}};
    EXPECT_EQ(body->DetectQuad(identity, acrossNose), 0.0f);
    EXPECT_EQ(Texts(), "Body|<quad>|Nose|");
    const Vec3f between[4] = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
    EXPECT_EQ(body->DetectQuad(identity, between), -1.0f);
    // Four corners on one line have no normal. The query writes its complaint to stderr and
    // answers as a miss instead of raising, hence the capture.
    const Vec3f flat[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    testing::internal::CaptureStderr();
    EXPECT_EQ(body->DetectQuad(identity, flat), -1.0f);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("quad coll: normal"), std::string::npos);
    // All hits: one record for the entry's first part that touches.
    const Vec3f lengthwise[4] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    // The square lies in y = 0 and cuts both Nose and Tail. Both belong to one entry, so one
    // record comes back.
    ASSERT_EQ(body->DetectQuadMulti(identity, lengthwise), 1);
    EXPECT_STREQ(CollisHitList.hits[0].partName, "Nose");
    EXPECT_STREQ(CollisHitList.hits[0].chunkName, "Body");
    EXPECT_EQ(CollisHitList.hits[0].distance, 0.0f);
}

TEST_F(CollisionQueries, PlaneDepths) {
    MeshObj* body = Mesh("h/body.sim");
    const Vec4f plane{0, 0, 1, 0.3f};  // z = -0.3
    // The parts reach down to z = -0.5, which is 0.2 below the plane. Lowered by 1 they reach
    // -1.5, and the depth grows to 1.2; raised by 1 they end at 0.5 and stay clear.
    EXPECT_FLOAT_EQ(body->DetectPlane(identity, plane), 0.2f);
    EXPECT_EQ(Texts(), "Body|<plane>|Nose|") << "equal depths: the first part stays";
    EXPECT_FLOAT_EQ(body->DetectPlane(Placement(0, 0, 0, -1), plane), 1.2f);
    EXPECT_EQ(body->DetectPlane(Placement(0, 0, 0, 1), plane), -1.0f) << "wholly above";
}

TEST_F(CollisionQueries, APlaneFarBelowTheSelectionRadiusTestsNoPart) {
    // The hierarchy's collision sphere (0.5) says the object lies above the
    // plane although its part reaches below.
    Put("h/small.him", "[_ROOT_]\nVisibilitySphere 3\nCollisionObject sphere 0.5\n" +
                           HimChunk("Low", "_ROOT_", "body", 0, 0, -3));
    HierMeshObj* object = Hier("h/small.him");
    // The plane z = -1 is 1 away from the object's origin, more than its sphere of 0.5, so the
    // query ends there although the chunk reaches z = -3.5. The plane z = -0.4 is within the
    // sphere, and the same part then gives a depth.
    EXPECT_EQ(object->DetectPlane(identity, Vec4f{0, 0, 1, 1}), -1.0f);
    EXPECT_GT(object->DetectPlane(identity, Vec4f{0, 0, 1, 0.4f}), 0.0f);
}

TEST_F(CollisionQueries, SegmentsTakeTheNearestEntry) {
    // The segment is 10 long, so a hit at x gives the fraction x / 10.
    const Vec3f start{0, 0, 0}, end{10, 0, 0};
    MeshObj* same = MeshOf("same", 2, BoxPart(0, 3, 4, "First") + BoxPart(1, 3, 5, "Second"));
    EXPECT_NEAR(same->DetectSegment(identity, start, end), 0.3f, 1e-6f);
    EXPECT_EQ(Texts(), "Body|<edge>|First|") << "equal fractions: the earlier part";
    // The nearer box is the second part, so stopping at the first part that hits would give 0.6
    // instead of 0.2.
    MeshObj* apart = MeshOf("apart", 2, BoxPart(0, 6, 7, "Far") + BoxPart(1, 2, 3, "Near"));
    EXPECT_NEAR(apart->DetectSegment(identity, start, end), 0.2f, 1e-6f);
    EXPECT_STREQ(CollisLastHit.Text(2), "Near");
    EXPECT_EQ(apart->DetectSegment(identity, Vec3f{0, 3, 0}, Vec3f{10, 3, 0}), -1.0f);
    EXPECT_EQ(apart->DetectSegment(identity, Vec3f{2.5f, 0, 0}, end), 0.0f) << "starting inside";
}

TEST_F(CollisionQueries, AllHitsOfASegmentSorted) {
    MeshObj* apart = MeshOf("apart", 2, BoxPart(0, 6, 7, "Far") + BoxPart(1, 2, 3, "Near"));
    const Vec3f start{0, 0, 0}, end{10, 0, 0};
    // With 1 as the last argument each part crossed gives two records, where the segment goes in
    // and where it comes out: 2 parts, 4 records.
    ASSERT_EQ(apart->DetectSegmentMulti(identity, start, end, 1), 4);
    struct Expected {
        float t;
        int kind;
        float nx;
        const char* part;
    } expected[] = {{0.2f, kSegmentEnter, -1, "Near"}, {0.3f, kSegmentExit, 1, "Near"},
                    {0.6f, kSegmentEnter, -1, "Far"},  {0.7f, kSegmentExit, 1, "Far"}};
    for (int i = 0; i < 4; ++i) {
        // The list is global and is filled anew by each query, so it is read before the next one.
        // The order here is by distance and not by part number: Far is part 0 but comes last.
        const CollisHit& hit = CollisHitList.hits[i];
        EXPECT_NEAR(hit.distance, expected[i].t, 1e-6f) << i;
        EXPECT_EQ(hit.kind, expected[i].kind) << i;
        EXPECT_NEAR(hit.normal.x, expected[i].nx, 1e-6f) << i;
        EXPECT_STREQ(hit.partName, expected[i].part) << i;
        EXPECT_STREQ(hit.chunkName, "Body");
    }
    ASSERT_EQ(apart->DetectSegmentMulti(identity, Vec3f{2.5f, 0, 0}, end, 1), 4);
    // Starting at x = 2.5, inside Near, there is no face to enter through. The first record stands
    // at fraction 0 with a kind of its own, and the exit from Near and the two crossings of Far
    // follow.
    EXPECT_EQ(CollisHitList.hits[0].distance, 0.0f);
    EXPECT_EQ(CollisHitList.hits[0].kind, kSegmentInside);
    // First hits only: one record per part, no normals.
    ASSERT_EQ(apart->DetectSegmentMulti(identity, start, end, 0), 2);
    EXPECT_NEAR(CollisHitList.hits[0].distance, 0.2f, 1e-6f);
    // The normal is cleared rather than left over from the earlier query, which filled this same
    // slot.
    EXPECT_EQ(CollisHitList.hits[1].normal.x, 0.0f);
    EXPECT_STREQ(CollisHitList.hits[1].partName, "Far");
}

TEST_F(CollisionQueries, InternalAndExternalParts) {
    // Internal parts answer only the multi-hit segment query and external ones only the
    // single-answer queries. A part without a type line is in both lists, as the last mesh shows.
    MeshObj* inner = MeshOf("inner", 1, BoxPart(0, -1, 1, "Inside", "TypeIntExt INTERNAL\n"));
    EXPECT_EQ(inner->DetectPoint(identity, Vec3f{0, 0, 0}), -1) << "not in the single-answer list";
    ASSERT_EQ(inner->DetectSegmentMulti(identity, Vec3f{-2, 0, 0}, Vec3f{2, 0, 0}, 0), 1);
    EXPECT_STREQ(CollisHitList.hits[0].partName, "Inside");
    MeshObj* outer = MeshOf("outer", 1, BoxPart(0, -1, 1, "Shell", "TypeIntExt EXTERNAL\n"));
    EXPECT_EQ(outer->DetectPoint(identity, Vec3f{0, 0, 0}), 1);
    EXPECT_EQ(outer->DetectSegmentMulti(identity, Vec3f{-2, 0, 0}, Vec3f{2, 0, 0}, 0), 0);
    MeshObj* both = MeshOf("both", 1, BoxPart(0, -1, 1, "Both"));
    EXPECT_EQ(both->DetectPoint(identity, Vec3f{0, 0, 0}), 1);
    EXPECT_EQ(both->DetectSegmentMulti(identity, Vec3f{-2, 0, 0}, Vec3f{2, 0, 0}, 0), 1);
}

TEST_F(CollisionQueries, MeshAgainstMesh) {
    MeshObj* a = Mesh("h/body.sim");
    MeshObj* b = Mesh("h/body.sim");
    // b's tail (x 1.4 .. 2.4) overlaps a's nose (0.5 .. 1.5).
    EXPECT_EQ(a->DetectMesh(identity, *b, Placement(0, 2.9f, 0, 0)), 1);
    EXPECT_EQ(Texts(), "Body|Body|Nose|Tail");
    // Tail now begins at 1.6, just 0.1 beyond the end of Nose at 1.5.
    EXPECT_EQ(a->DetectMesh(identity, *b, Placement(0, 3.1f, 0, 0)), -1);
    EXPECT_EQ(a->DetectMesh(identity, *b, Placement(0, 0, 5, 0)), -1);

    MeshObj* one = MeshOf("one", 1, BoxPart(0, -0.5f, 0.5f, "Cube"));
    MeshObj* two = MeshOf("two", 1, BoxPart(0, -0.5f, 0.5f, "Block"));
    // Turned by 45 degrees, the second cube points an edge at the first and reaches 0.707 from its
    // centre, to x = 0.193. That is inside the first cube, which ends at 0.5.
    EXPECT_EQ(one->DetectMesh(identity, *two, Placement(45, 0.9f, 0, 0)), 1);
    EXPECT_EQ(Texts(), "Body|Body|Cube|Block");
    // Each cube's origin sphere has a radius of sqrt(0.75), about 0.87. At a distance of 3 the
    // spheres cannot meet.
    EXPECT_EQ(one->DetectMesh(identity, *two, Placement(0, 3, 0, 0)), -1) << "origin spheres apart";
}

TEST_F(CollisionQueries, HierarchicalMeshesNameTheirChunks) {
    // The same body hangs in the hierarchy as the chunk Crate, raised by 2, so its parts lie at z
    // 1.5 to 2.5 and hits carry the chunk's name instead of "Body".
    Put("h/crate.him", "[_ROOT_]\nVisibilitySphere 5\nCollisionObject sphere 5\n" +
                           HimChunk("Crate", "_ROOT_", "body", 0, 0, 2));
    HierMeshObj* crate = Hier("h/crate.him");
    MeshObj* body = Mesh("h/body.sim");
    EXPECT_EQ(crate->DetectPoint(identity, Vec3f{1, 0, 2}), 1);
    EXPECT_EQ(Texts(), "Crate|<point>|Nose|");
    EXPECT_EQ(crate->DetectMesh(identity, *body, Placement(0, 0, 0, 1.5f)), 1);
    // Only the chunk names are compared: both meshes have two parts that overlap in pairs, and
    // which pair is reported is not fixed here.
    EXPECT_EQ(std::string(CollisLastHit.Text(0)) + "|" + CollisLastHit.Text(1), "Crate|Body");
    HierMeshObj* other = Hier("h/crate.him");
    EXPECT_EQ(crate->DetectHierMesh(identity, *other, Placement(0, 2.9f, 0, 0)), 1);
    EXPECT_EQ(Texts(), "Crate|Crate|Nose|Tail");
    // A chunk that moves takes its entry along.
    const int p = crate->hierarchy->Find("Crate");
    // The local move comes on top of the chunk's own offset, so the parts end up around z = 2 + 10
    // = 12. The subtree is marked after the write, before the next query asks for the new place.
    crate->Chunk(p).local.SetTranslation(Vec3f{0, 0, 10});
    crate->MarkSubtree(p);
    EXPECT_EQ(crate->DetectPoint(identity, Vec3f{1, 0, 2}), -1);
    EXPECT_EQ(crate->DetectPoint(identity, Vec3f{1, 0, 12}), 1);
    ASSERT_EQ(crate->DetectSegmentMulti(identity, Vec3f{-3, 0, 12}, Vec3f{3, 0, 12}, 0), 2);
    EXPECT_STREQ(CollisHitList.hits[0].chunkName, "Crate");
    // The segment runs from x -3 to 3 and meets Tail at -1.5, a quarter of the way, before it
    // meets Nose.
    EXPECT_STREQ(CollisHitList.hits[0].partName, "Tail");
}

TEST_F(CollisionQueries, FiveHundredRecordsAtMost) {
    // Chunks of five parts in a row along x; a segment crosses them all.
    const std::string row = BoxPart(0, 0, 0.8f, "P0") + BoxPart(1, 1, 1.8f, "P1") + BoxPart(2, 2, 2.8f, "P2") +
                            BoxPart(3, 3, 3.8f, "P3") + BoxPart(4, 4, 4.8f, "P4");
    Put("h/row.msh", SkinWithBlock(5, row));
    auto chunks = [&](int n) {
        // The large collision sphere matters: with 101 chunks the row runs to x = 504.8, and a
        // small sphere could rule the object out before any part was tested.
        std::string text = "[_ROOT_]\nVisibilitySphere 5\nCollisionObject sphere 1000\n";
        for (int k = 0; k < n; ++k)
            text += HimChunk("c" + std::to_string(k), "_ROOT_", "row", 5.0f * static_cast<float>(k), 0, 0);
        return text;
    };
    // The segment starts before the first box and ends beyond the last one of the longest row, so
    // no part starts or ends it.
    const Vec3f start{-1, 0, 0}, end{600, 0, 0};
    struct Case {
        // Without exits a chunk gives 5 records, so 100 chunks fill the list exactly with 500;
        // with exits it gives 10, and 50 chunks do. One more chunk in either mode goes over the
        // limit.
        int chunks, entryAndExit;
        const char* raised;
        int count;
    } cases[] = {
        {100, 0, "(nothing raised)", 500},
        {101, 0, "ERROR: Too many collisioned parts\n", 0},
        {50, 1, "(nothing raised)", 500},
        {51, 1, "ERROR: Too many collisioned parts\n", 0},
    };
    for (const Case& c : cases) {
        const std::string name = "h/row" + std::to_string(c.chunks) + ".him";
        Put(name, chunks(c.chunks));
        HierMeshObj* object = Hier(name);
        int count = 0;
        EXPECT_EQ(RaisedText([&] { count = object->DetectSegmentMulti(identity, start, end, c.entryAndExit); }),
                  c.raised)
            << c.chunks;
        // A count of 0 marks the cases that raise, where there is no list to check.
        if (c.count) {
            EXPECT_EQ(count, c.count);
            // Sorted means that no record belongs before the one ahead of it. Asking it this way
            // round allows neighbours that compare as equal.
            for (int i = 1; i < count; ++i)
                EXPECT_FALSE(CollisHitCompare(CollisHitList.hits[i], CollisHitList.hits[i - 1])) << i;
        }
    }
}

TEST_F(CollisionQueries, SkinnedObjectsPoseTheirBones) {
    // The game time is global to the process, so it is saved here and put back at the end. Holding
    // it at 0 fixes the pose and makes the answers exact.
    const int64_t savedTime = QMX_GetCurrentGameTime();
    QMX_SetGameTime(0);
    Put("s/s.ske", Skeleton4().Text());
    Sections skin = BonedSkin();
    skin.Set("[CoCommon]", {"NBlocks 1"});
    Put("s/m.msh", skin.Text() + BlockOnBone(0, 2));
    Put("s/skin1.mat", "[ClassInfo]\nClassName TMaterial\n");
    Put("s/still.ani", Animation3().Text());
    auto* object = new SkinedObj;
    held.push_back(object);
    ASSERT_EQ(RaisedText([&] {
                  object->Load("s/s.ske", "s/m.msh");
                  object->LoadAnimation("s/still.ani");
              }),
              "(nothing raised)");
    // Loading an animation does not yet play it. Until a slot is filled there is no pose, and both
    // queries miss at places where they hit further down.
    EXPECT_EQ(object->CollisionPoint(identity, Vec3f{0, 0, 1}), -1) << "no slots: no pose";
    EXPECT_EQ(object->CollisionLine(identity, Vec3f{0, 0, -5}, Vec3f{0, 0, 5}), -1.0f);
    object->AddAnimation(0, 1, 100);
    // The spine lies at z 1 over the root (at x 0 at time 0).
    EXPECT_EQ(object->CollisionPoint(identity, Vec3f{0, 0, 1}), 1);
    // A skinned object reports the bone's name where a mesh reports its chunk. The part was
    // written without a name, so the third text is empty.
    EXPECT_EQ(Texts(), "Spine|<point>||");
    // The line is 10 long and starts at z = -4, so 0.45 is z = 0.5, the underside of the part
    // around z = 1.
    EXPECT_NEAR(object->CollisionLine(identity, Vec3f{0, 0, -4}, Vec3f{0, 0, 6}), 0.45f, 1e-5f);
    QMX_SetGameTime(savedTime);
}

}  // namespace

// The hits' order is a strict weak one whatever the distances, so that
// std::sort never walks past the list: a distance that is no number sorts
// after every other, and the others as without it.
TEST(CollisHitOrder, ADistanceThatIsNoNumberSortsLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equal values and several NaNs of both signs are mixed in on purpose: a plain less-than makes
    // a NaN equal to every number, so 0.25 and 0.5 would both equal it without equalling each
    // other.
    const float distances[] = {0.5f, nan, 0.25f, 0.5f, -nan, 0.0f, 1.0f, nan};
    std::vector<CollisHit> hits;
    for (int i = 0; i < 8; ++i) {
        CollisHit hit{};
        // The original position, which shows after sorting where each record came from and settles
        // the order of equal distances.
        hit.entry = i;
        hit.distance = distances[i];
        hits.push_back(hit);
    }
    // Irreflexive, asymmetric, and incomparability transitive.
    for (const CollisHit& a : hits) {
        EXPECT_FALSE(CollisHitCompare(a, a));
        for (const CollisHit& b : hits) {
            EXPECT_FALSE(CollisHitCompare(a, b) && CollisHitCompare(b, a)) << a.entry << " " << b.entry;
            for (const CollisHit& c : hits) {
                // Two records count as equal when neither goes before the other. If a equals b and
                // b equals c, then a must equal c, which is checked for all 512 triples.
                const bool ab = !CollisHitCompare(a, b) && !CollisHitCompare(b, a);
                const bool bc = !CollisHitCompare(b, c) && !CollisHitCompare(c, b);
                const bool ac = !CollisHitCompare(a, c) && !CollisHitCompare(c, a);
                EXPECT_FALSE(ab && bc && !ac) << a.entry << " " << b.entry << " " << c.entry;
            }
        }
    }
    std::sort(hits.begin(), hits.end(), CollisHitCompare);
    // std::sort does not keep equal records in place, so this exact order holds only because ties
    // go by entry: 0 before 3 for the two 0.5s, and 1, 4, 7 for the NaNs at the end.
    const int order[] = {5, 2, 0, 3, 6, 1, 4, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hits[static_cast<std::size_t>(i)].entry, order[i]) << i;
}

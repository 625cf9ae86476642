// The second group of Mesh natives through a real JVM: materials replaced
// by name, similar meshes, decal materials, the ground queries of a mesh's
// height-map mesh and the results of the last collision query.
#include "mesh/collision/CollisQueries.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/heightmap/HeightMapMesh.h"
#include "mesh/objects/HierMeshObj.h"

#include "MeshJni.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The ramp: one face (0, 0, 0), (2, 0, 1), (0, 2, 0), rising by 0.5 along x.
meshtest::Sections Ramp() {
    // The group line "0 0 3 0 1" repeats the totals of "3 1", so a mesh derived from this one must
    // change its face groups along with its vertices and faces. The stored vertex normals all
    // point straight up although the face slopes, so a query that answered with them would fail
    // the ramp's normal test.
    meshtest::Sections s;
    s.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"100"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {"3 1", "0 0 3 0 1"})
        .Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "2 0 1  0 0 1", "0 2 0  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "0 1"})
        .Set("[Faces]", {"0 1 2"});
    return s;
}

// The unit square split along its diagonal: face 0 flat at 0, face 1
// rising as y - x; both are 0 on the diagonal.
meshtest::Sections Square() {
    // Header, LOD and material come from the ramp; the four sections that depend on the shape are
    // set anew. Face 1 runs through (0, 0, 0), (1, 1, 0) and (0, 1, 1), which gives the height y -
    // x.
    meshtest::Sections s = Ramp();
    s.Set("[FaceGroups]", {"4 2", "0 0 4 0 2"})
        .Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "1 0 0  0 0 1", "1 1 0  0 0 1", "0 1 1  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "1 1", "0 1"})
        .Set("[Faces]", {"0 1 2", "0 2 3"});
    return s;
}

// A 10 m plate split like the square (face 0 flat, face 1 rising as y - x)
// and six slivers 5 below its corner (10, 0), so that the grid is fine
// enough for cells inside one face.
meshtest::Sections Plate() {
    meshtest::Sections s = Ramp();
    std::vector<std::string> vertices = {"0 0 0  0 0 1", "10 0 0  0 0 1", "10 10 0  0 0 1", "0 10 10  0 0 1"};
    std::vector<std::string> mapping = {"0 0", "1 0", "1 1", "0 1"};
    std::vector<std::string> faces = {"0 1 2", "0 2 3"};
    // All six slivers lie in the same place, each with three vertices of its own after the plate's
    // four: k = 0 takes 4, 5, 6 and k = 5 takes 19, 20, 21.
    for (int k = 0; k < 6; ++k) {
        vertices.insert(vertices.end(), {"9.9 0 -5  0 0 1", "10 0 -5  0 0 1", "10 0.1 -5  0 0 1"});
        mapping.insert(mapping.end(), {"0 0", "1 0", "1 1"});
        const int v = 4 + 3 * k;
        faces.push_back(std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + 2));
    }
    // The totals are 4 + 6 * 3 = 22 vertices and 2 + 6 = 8 faces; they must follow if the number
    // of slivers changes.
    s.Set("[FaceGroups]", {"22 8", "0 0 22 0 8"})
        .Set("[Vertices_Frame0]", vertices)
        .Set("[MaterialMapping]", mapping)
        .Set("[Faces]", faces);
    return s;
}

// Writes small ground meshes below g/ for each test and gives the tests short forms of the
// placement and height natives. The meshes under h/ that some tests load are not written here.
class MeshGround : public MeshJni {
protected:
    void SetUp() override {
        MeshJni::SetUp();
        Put("g/ramp.msh", Ramp().Text());
        Put("g/square.msh", Square().Text());
        Put("g/plate.msh", Plate().Text());
        meshtest::Sections wall = Ramp();
        // All three vertices have y = 0, so the face stands upright and covers no area seen from
        // above. That leaves nothing to build a height map from, which MeshesWithoutAGround relies
        // on.
        wall.Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "2 0 0  0 0 1", "0 0 2  0 0 1"});
        Put("g/wall.msh", wall.Text());
        Put("g/tween.msh", meshtest::TweenSkin().Text());
        for (const char* m : {"ramp", "square", "plate", "wall", "tween"})
            Put(std::string("g/") + m + ".sim", std::string("[Body]\nMesh ") + m + "\n");
        Put("g/plain.mat", "[ClassInfo]\nClassName TMaterial\n");
        Put("g/skin1.mat", "[ClassInfo]\nClassName TMaterial\n");
    }

    // The world point of local (u, v) under the mesh's placement.
    void World(jint handle, float u, float v, double& x, double& y) {
        MeshObj* mesh = Object(handle);
        // Elements 0, 1 and 4, 5 are the images of the local x and y axes. The local height is
        // left out, which holds only while the mesh is turned about z alone, as Place does. The
        // sum stays in double: near 50000 a float moves in steps of about 0.004, too coarse for
        // the tolerance of 1e-3 on the heights.
        const Matrix4f& m = mesh->placement.GetMatrix();
        x = mesh->placement.position[0] + m.m[0] * u + m.m[4] * v;
        y = mesh->placement.position[1] + m.m[1] * u + m.m[5] * v;
    }
    void Place(jint handle, double x, double y, double z, float azimuth) {
        Void("SetPosXYZATK", "(IDDDFFF)V", handle, x, y, z, azimuth, 0.0f, 0.0f);
    }
    jfloat Height(jint handle, double x, double y) {
        return Float("HeightMapMeshGetHeight", "(IDD)F", handle, x, y);
    }
};

TEST_F(MeshGround, MaterialReplacedByName) {
    const jint body = Load("h/body.sim");
    ASSERT_NE(body, 0);
    MeshObj* mesh = Object(body);
    // Slots 0, 1 and 2 hold skin1, metal and glass. The pointers are kept to compare identity
    // later: a replaced slot must share the very material that is already loaded, not an equal
    // copy.
    TMaterial* skin1 = mesh->materials[0].Get();
    TMaterial* glass = mesh->materials[2].Get();
    ASSERT_NE(glass, nullptr);
    const char* sig = "(ILjava/lang/String;Ljava/lang/String;)V";

    Void("MaterialReplace", sig, body, env->NewStringUTF("METAL"), env->NewStringUTF("glass"));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(mesh->materials[1].Get(), glass) << "the name is found without regard to case";
    // A name the mesh does not use changes nothing.
    Void("MaterialReplace", sig, body, env->NewStringUTF("chrome"), env->NewStringUTF("metal"));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(mesh->materials[1].Get(), glass);
    EXPECT_EQ(mesh->materials[0].Get(), skin1);
    // A material that does not load leaves the slot empty.
    Void("MaterialReplace", sig, body, env->NewStringUTF("skin1"), env->NewStringUTF("none"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Material: Can't load 'none.mat'\n");
    EXPECT_EQ(mesh->materials[0].Get(), nullptr);
    // A name too long for the file name changes nothing.
    Void("MaterialReplace", sig, body, env->NewStringUTF("glass"), env->NewStringUTF(std::string(256, 'x').c_str()));
    // The length is refused before the slot is touched, so glass stays, whereas the failed load
    // above had already emptied its slot.
    EXPECT_NE(testhost::TakeException().find("Material: Name is too long"), std::string::npos);
    EXPECT_EQ(mesh->materials[2].Get(), glass);

    Void("MaterialReplace", sig, 4321, env->NewStringUTF("glass"), env->NewStringUTF("metal"));
    EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
}

TEST_F(MeshGround, SimilarMeshes) {
    Put("h/plane.him", meshtest::PlaneHim());
    const jint body = Load("h/body.sim");
    const jint body2 = Load("h/body.sim");
    const jint wing = Load("h/wing.sim");
    auto Hier = [&] {
        auto* hier = new HierMeshObj;
        held.push_back(hier);
        // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can only
        // leave a void function. The object goes into held before the load, so the fixture has it
        // even if the load raises.
        EXPECT_EQ(RaisedText([&] { hier->LoadHIM("h/plane.him"); }), "(nothing raised)");
        return hier;
    };
    HierMeshObj* a = Hier();
    HierMeshObj* b = Hier();
    HierMeshObj* c = Hier();
    // c's last chunk takes another mesh.
    c->Chunk(c->ChunkCount() - 1).mesh.Assign(Object(body)->skin.Get());
    // Meshes compare by skin and hierarchies chunk by chunk, so different handles can be similar.
    // The mixed pair is tried in both orders. A bad handle answers false without an exception,
    // unlike the other natives here, and two zeros are not similar even though they are equal.
    const struct {
        jint a, b;
        bool similar;
        const char* why;
    } cases[] = {
        {body, body2, true, "two meshes of one skin"},
        {body, wing, false, "other skins"},
        {a->Handle(), a->Handle(), true, "the same hierarchy"},
        {a->Handle(), b->Handle(), true, "the same meshes in every chunk"},
        {a->Handle(), c->Handle(), false, "one chunk differs"},
        {body, a->Handle(), false, "a mesh and a hierarchy"},
        {a->Handle(), body, false, "a hierarchy and a mesh"},
        {body, 4321, false, "a forged handle"},
        {0, 0, false, "no handles"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(CallBool(kMesh, "IsSimilar", "(II)Z", k.a, k.b), k.similar) << k.why;
        EXPECT_EQ(testhost::TakeException(), "") << k.why;
    }
    Void("renderMeshes", "()V");
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(MeshGround, DecalMaterialsUpTo255) {
    // The list outlives a single test, so it is emptied first: the codes checked below are
    // positions in it and must start at 0.
    DecalMaterials().Free();
    testhost::TakePrintedLines();
    auto Add = [&](const char* base, const char* name) {
        return Int("addDecalMaterial", "(Ljava/lang/String;Ljava/lang/String;)I", env->NewStringUTF(base),
                   env->NewStringUTF(name));
    };
    Add("h/wing.msh", "none");
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Material: Can't load 'none.mat'\n");
    Add("h/wing.msh", std::string(300, 'm').c_str());
    EXPECT_NE(testhost::TakeException().find("Material: Name is too long"), std::string::npos);
    // The failed additions used up no code; otherwise glass would not get 0 below.
    EXPECT_EQ(DecalMaterials().count, 0);

    EXPECT_EQ(Add("h/wing.msh", "glass"), 0) << "the first code";
    EXPECT_EQ(Add("h/wing.msh", "metal"), 1);
    // Codes 2 to 254 bring the list to 255 entries. The same name is added each time and still
    // gets a new code, so duplicates are not merged. ASSERT stops at the first wrong code instead
    // of reporting each one after it.
    for (int k = 2; k < 255; ++k) ASSERT_EQ(Add("h/wing.msh", "skin1"), k);
    EXPECT_EQ(testhost::TakeException(), "");
    // Lines printed so far are dropped, so the warning found below can only come from the next
    // call.
    testhost::TakePrintedLines();
    EXPECT_EQ(Add("h/wing.msh", "glass"), -1) << "the 256th";
    EXPECT_EQ(testhost::TakeException(), "") << "only a warning";
    bool warned = false;
    for (const std::string& line : testhost::TakePrintedLines())
        warned = warned || line.find("*** Too many decal mats") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(DecalMaterials().count, 255);
    EXPECT_NE(DecalMaterials()[1].Get(), DecalMaterials()[0].Get());
    DecalMaterials().Free();
}

TEST_F(MeshGround, HeightsNormalsAndPlanesOfTheRamp) {
    const jint ramp = Load("g/ramp.sim");
    ASSERT_NE(ramp, 0);
    // Far from the origin and turned: the queries take the turn about z.
    for (float azimuth : {0.0f, 90.0f, 33.0f}) {
        Place(ramp, 50000.75, -20000.5, 12.0, azimuth);
        const struct {
            float u, v;
        } points[] = {{0.5f, 0.5f}, {1.2f, 0.3f}, {0.1f, 1.5f}};
        // A point is inside the face while u + v < 2; the sums here are 1.0, 1.5 and 1.6. The
        // answers include the mesh's own height of 12, for example 12 + 0.5 * 1.2 = 12.6.
        for (const auto& p : points) {
            double x, y;
            World(ramp, p.u, p.v, x, y);
            const float h = Height(ramp, x, y);
            EXPECT_NEAR(h, 12.0 + 0.5 * p.u, 1e-3) << azimuth << " " << p.u << " " << p.v;

            jfloatArray n = Floats({9, 9, 9});
            EXPECT_TRUE(CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", ramp, x, y, n));
            const std::vector<float> got = Read(n);
            // The face's normal (-0.5, 0, 1) / |.| turned like the mesh.
            const float k = 1.0f / std::sqrt(1.25f);
            const Matrix4f& m = Object(ramp)->placement.GetMatrix();
            EXPECT_NEAR(got[0], m.m[0] * -0.5f * k, 1e-5);
            EXPECT_NEAR(got[1], m.m[1] * -0.5f * k, 1e-5);
            EXPECT_NEAR(got[2], k, 1e-5);

            jdoubleArray plane = Doubles({9, 9, 9, 9});
            EXPECT_TRUE(CallBool(kMesh, "HeightMapMeshGetPlane", "(IDD[D)Z", ramp, x, y, plane));
            const std::vector<double> q = Read(plane);
            // The plane is in world coordinates. Its last term grows with the distance from the
            // origin, hence doubles and a wider tolerance than for the height.
            EXPECT_NEAR(q[0] * x + q[1] * y + q[2] * h + q[3], 0.0, 2e-3) << "the point lies on the plane";
        }
    }
    EXPECT_EQ(testhost::TakeException(), "");

    // No face under the point.
    Place(ramp, 0, 0, 5, 0);
    // The point is inside the ramp's bounding square but beyond its slanted edge, as 1.5 + 1.5 >
    // 2. FLT_MIN is the smallest positive normal float, not a very low height, so a caller has to
    // compare for equality to notice the miss.
    EXPECT_EQ(Height(ramp, 1.5, 1.5), FLT_MIN);
    EXPECT_EQ(Height(ramp, -3, 0.5), FLT_MIN) << "left of the grid";
    jfloatArray n = Floats({9, 9, 9});
    EXPECT_FALSE(CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", ramp, 5.0, 5.0, n));
    // A miss still writes the array: straight up instead of the nines. Meshes that can have no
    // ground leave it untouched.
    EXPECT_EQ(Read(n), (std::vector<float>{0, 0, 1}));
    jdoubleArray plane = Doubles({9, 9, 9, 9});
    EXPECT_FALSE(CallBool(kMesh, "HeightMapMeshGetPlane", "(IDD[D)Z", ramp, 5.0, 5.0, plane));
    EXPECT_EQ(Read(plane), (std::vector<double>{0, 0, 1, -5})) << "level with the ground's lowest point";
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(MeshGround, CellLookup) {
    // On the shared edge of the square's faces the first face listed in the
    // cell answers.
    const jint square = Load("g/square.sim");
    Place(square, 0, 0, 0, 0);
    // Both faces give 0 here, so the height cannot tell which one answered; the normals below can.
    // The call also has to come before HeightMap(), since the first query builds the map.
    EXPECT_EQ(Height(square, 0.5, 0.5), 0.0f);
    HeightMapMesh* hmm = Object(square)->skin->HeightMap();
    ASSERT_NE(hmm, nullptr) << "built on first use";
    // hmm->min is not subtracted, which works because the square starts at (0, 0); the plate's
    // loop below does add it.
    const int ix = static_cast<int>(0.5f * hmm->invCellWidth), iy = static_cast<int>(0.5f * hmm->invCellHeight);
    const int at = hmm->cells[ix + hmm->nx * iy];
    ASSERT_GT(hmm->cellLists[at], 1) << "both faces listed";
    // A positive entry in cellLists is a count followed by that many face numbers. A negative one
    // stands for a single face, stored as its complement.
    const int first = hmm->cellLists[at + 1];
    jfloatArray n = Floats({0, 0, 0});
    EXPECT_TRUE(CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", square, 0.5, 0.5, n));
    EXPECT_NEAR(Read(n)[0], hmm->planes[first].x, 1e-6);
    EXPECT_NEAR(Read(n)[1], hmm->planes[first].y, 1e-6);

    // A cell that holds one face answers with it without testing the point:
    // the cell's face is swapped for the other one here, which does not
    // reach the cell.
    const jint plate = Load("g/plate.sim");
    Place(plate, 0, 0, 0, 0);
    Height(plate, 1, 1);
    hmm = Object(plate)->skin->HeightMap();
    ASSERT_NE(hmm, nullptr);
    bool tried = false;
    for (int cell = 0; cell < hmm->nx * hmm->ny && !tried; ++cell) {
        const int c = hmm->cells[cell];
        // Only cells with a single face are wanted: a list index above 0 whose entry is negative.
        if (c <= 0 || hmm->cellLists[c] >= 0) continue;
        tried = true;
        // Face 0 is stored as -1 and face 1 as -2. Taking 1 - own for the other face is enough,
        // because the slivers lie beneath face 0 and so never have a cell to themselves.
        const int own = ~hmm->cellLists[c], other = 1 - own;
        const float x = hmm->min.x + (static_cast<float>(cell % hmm->nx) + 0.5f) * hmm->cellWidth;
        const float y = hmm->min.y + (static_cast<float>(cell / hmm->nx) + 0.5f) * hmm->cellHeight;
        const float ownHeight = own == 0 ? 0.0f : y - x;
        EXPECT_NEAR(Height(plate, x, y), ownHeight, 1e-4);
        // With the other face entered, its plane is extended to a point outside it. At a centre of
        // (6, 2), for example, the height would go from 0 to 2 - 6 = -4; a test of the point
        // against the face would report a miss instead.
        hmm->cellLists[c] = ~other;
        EXPECT_NEAR(Height(plate, x, y), other == 0 ? 0.0f : y - x, 1e-4) << x << ", " << y;
        // The entry is put back, since the table belongs to the skin and not to this query.
        hmm->cellLists[c] = ~own;
    }
    EXPECT_TRUE(tried) << "a cell covered by one face";
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(MeshGround, RayHits) {
    const jint ramp = Load("g/ramp.sim");
    Place(ramp, 1000.5, 2000.5, 100.0, 45.0f);
    double x, y;
    World(ramp, 1.0f, 0.5f, x, y);
    // Straight down from 10 above to 10 below the mesh's origin: the ground
    // lies 0.5 above it there.
    const float t = Float("HeightMapMeshGetRayHit", "(I[D)F", ramp, Doubles({x, y, 110.0, x, y, 90.0}));
    // The answer is a fraction of the segment: the ground is at 100.5, so 110 - 100.5 = 9.5 of the
    // 20 units are covered, or 0.475.
    EXPECT_NEAR(t, 9.5f / 20.0f, 1e-4);
    World(ramp, 1.8f, 1.8f, x, y);
    // 1.8 + 1.8 is beyond the slanted edge, so the ray passes the face. A miss is exactly -1,
    // which cannot be mistaken for a fraction from 0 to 1.
    EXPECT_EQ(Float("HeightMapMeshGetRayHit", "(I[D)F", ramp, Doubles({x, y, 110.0, x, y, 90.0})), -1.0f);
    EXPECT_EQ(testhost::TakeException(), "");
    Float("HeightMapMeshGetRayHit", "(I[D)F", 0, Doubles({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
}

TEST_F(MeshGround, MeshesWithoutAGround) {
    const struct {
        const char* sim;
        const char* text;
    } cases[] = {
        {"g/tween.sim", "java.lang.RuntimeException: ERROR: Skin: HMM not allowed\n"},
        {"g/wall.sim", "java.lang.RuntimeException: INTERNAL ERROR: Skin: can't create HMM\n"},
    };
    for (const auto& k : cases) {
        const jint mesh = Load(k.sim);
        ASSERT_NE(mesh, 0) << k.sim;
        // Only the exception counts here; the returned height is ignored. Each later query must
        // raise the same text again, so a failed build is not taken for an empty ground.
        Height(mesh, 0.5, 0.1);
        EXPECT_EQ(testhost::TakeException(), k.text) << k.sim;
        jfloatArray n = Floats({9, 9, 9});
        CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", mesh, 0.5, 0.1, n);
        EXPECT_EQ(testhost::TakeException(), k.text) << k.sim;
        EXPECT_EQ(Read(n), (std::vector<float>{9, 9, 9})) << "untouched";
        jdoubleArray plane = Doubles({9, 9, 9, 9});
        CallBool(kMesh, "HeightMapMeshGetPlane", "(IDD[D)Z", mesh, 0.5, 0.1, plane);
        EXPECT_EQ(testhost::TakeException(), k.text) << k.sim;
        EXPECT_EQ(Read(plane), (std::vector<double>{9, 9, 9, 9}));
        Float("HeightMapMeshGetRayHit", "(I[D)F", mesh, Doubles({0, 0, 1, 0, 0, -1}));
        EXPECT_EQ(testhost::TakeException(), k.text) << k.sim;
        EXPECT_EQ(Object(mesh)->skin->HeightMap(), nullptr);
    }
}

TEST_F(MeshGround, ForgedHandlesAndShortArrays) {
    const jint ramp = Load("g/ramp.sim");
    for (jint h : {0, 4321}) {
        // (What a native returns with an exception pending does not reach the host.)
        Height(h, 0, 0);
        EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
        CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", h, 0.0, 0.0, Floats({0, 0, 0}));
        EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
        CallBool(kMesh, "HeightMapMeshGetPlane", "(IDD[D)Z", h, 0.0, 0.0, Doubles({0, 0, 0, 0}));
        EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
    }
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { CallBool(kMesh, "HeightMapMeshGetNormal", "(IDD[F)Z", ramp, 0.1, 0.1, Floats({0, 0})); },
         "Mesh.HeightMapMeshGetNormal: array of 2 elements, 3 needed"},
        {[&] { CallBool(kMesh, "HeightMapMeshGetPlane", "(IDD[D)Z", ramp, 0.1, 0.1, Doubles({0, 0, 0})); },
         "Mesh.HeightMapMeshGetPlane: array of 3 elements, 4 needed"},
        {[&] { Float("HeightMapMeshGetRayHit", "(I[D)F", ramp, Doubles({0, 0, 0, 0, 0})); },
         "Mesh.HeightMapMeshGetRayHit: array of 5 elements, 6 needed"},
        {[&] { Void("collisionNormalMulti", "(I[D)V", 0, Doubles({0, 0})); },
         "Mesh.collisionNormalMulti: array of 2 elements, 3 needed"},
    };
    // One hit for the normal's array test.
    CollisHitList.count = 1;
    // The first three calls use a valid handle and the last one a hit in range, so the array's
    // length is the only thing left to refuse. The first argument of collisionNormalMulti is a
    // hit's index, not a handle.
    for (const auto& k : cases) {
        k.call();
        EXPECT_EQ(testhost::TakeException(), std::string("java.lang.RuntimeException: ") + k.text);
    }
}

TEST_F(MeshGround, ResultsOfTheLastQuery) {
    const jint body = Load("h/body.sim");
    jdoubleArray at = Doubles({0.5, 0, 0, 0, 0, 0});
    // Through Tail (about x -0.5 here) and Nose (about 1.5).
    const jint hits = Int("DetectCollisionLineMulti", "(I[D[D[D)I", body, at, Doubles({-5, 0, 0}),
                          Doubles({5, 0, 0}));
    // Fatal, because the names below are read at 0 and at hits - 1 and must belong to two
    // different parts. The hits are expected in order along the line, from Tail at the start to
    // Nose at the end.
    ASSERT_GE(hits, 2);
    ASSERT_EQ(hits, CollisHitList.count);
    jclass c = Cls(kMesh);
    auto Name = [&](jint i, bool second) {
        jobject s = env->CallStaticObjectMethod(c, Method(c, "collisionNameMulti", "(IZ)Ljava/lang/String;"), i,
                                                second ? JNI_TRUE : JNI_FALSE);
        // The exception is left pending, so whoever gets "(raised)" must call TakeException before
        // the next JNI call.
        return env->ExceptionCheck() ? std::string("(raised)") : Text(s);
    };
    EXPECT_EQ(Name(0, false), "Body");
    EXPECT_EQ(Name(0, true), "Tail");
    EXPECT_EQ(Name(hits - 1, true), "Nose");
    for (jint i = 0; i < hits; ++i) {
        const CollisHit& hit = CollisHitList.hits[i];
        EXPECT_EQ(Float("collisionDistMulti", "(I)F", i), hit.distance);
        EXPECT_EQ(Int("collisionTypeMulti", "(I)I", i), hit.kind);
        jdoubleArray n = Doubles({9, 9, 9});
        Void("collisionNormalMulti", "(I[D)V", i, n);
        EXPECT_EQ(Read(n), (std::vector<double>{hit.normal.x, hit.normal.y, hit.normal.z}));
    }
    EXPECT_EQ(testhost::TakeException(), "");
    // Past the hits: a host exception, not a stale record.
    for (jint i : {hits, -1, 499}) {
        Float("collisionDistMulti", "(I)F", i);
        // The limit is the count of the last query, not the size of the array: with two hits,
        // index 2 is reported as outside 0..1.
        EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Mesh.collisionDistMulti: hit " +
                                                 std::to_string(i) + " outside 0.." + std::to_string(hits - 1));
        EXPECT_EQ(Name(i, true), "(raised)");
        EXPECT_NE(testhost::TakeException(), "");
    }

    // The single-answer query's names, slot 7 as slot 3.
    EXPECT_EQ(Int("DetectCollisionPoint", "(I[D[D)I", body, at, Doubles({1.5, 0, 0})), 1);
    auto Chunk = [&](jint slot) {
        jobject s = env->CallStaticObjectMethod(c, Method(c, "collisionChunk", "(I)Ljava/lang/String;"), slot);
        return env->ExceptionCheck() ? std::string("(raised)") : Text(s);
    };
    EXPECT_EQ(Chunk(0), CollisLastHit.ownChunk);
    EXPECT_EQ(Chunk(1), CollisLastHit.other);
    EXPECT_EQ(Chunk(2), "Nose");
    EXPECT_EQ(Chunk(3), CollisLastHit.otherPart);
    // Slots outside 0..3 raise nothing and answer like slot 3, unlike the indices of the multi-hit
    // natives above.
    EXPECT_EQ(Chunk(7), Chunk(3));
    EXPECT_EQ(Chunk(-1), Chunk(3));
    EXPECT_EQ(testhost::TakeException(), "");
}

}  // namespace

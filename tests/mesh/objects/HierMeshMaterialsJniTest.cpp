// The HierMesh material, decal and visual-ray natives through a real JVM:
// material ids across the chunks, finding and replacing slots by id and by
// the meshes' material names, the material's host peer, decals put on a
// chunk and moved to another, and rays against the drawn faces (blended
// and alpha-tested layers let them through).
#include "mesh/decals/DecalScratch.h"
#include "mesh/skin/SkinVisualRay.h"

#include "HierMeshJni.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

class HierMeshMaterials : public HierMeshJni {
protected:
    HierMeshMaterials() { textured = true; }
    void SetUp() override {
        HierMeshJni::SetUp();
        Put("h/blend.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfBlend 1\n");
        Put("h/cutout.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestA 1\n");
        DecalScratch.grabbed.SetCount(0);
    }
    void TearDown() override {
        DecalScratch.grabbed.SetCount(0);
        HierMeshJni::TearDown();
    }
    jint MaterialFind(jint h, const char* name, jint first, jint last) {
        return HInt("MaterialFind", "(ILjava/lang/String;II)I", h, name ? env->NewStringUTF(name) : nullptr, first,
                    last);
    }
    TMaterial* Slot(jint h, const char* chunk, int slot) {
        return Object(h)->Chunk(Find(h, chunk) + 1).materials[slot].Get();
    }
    jstring S(const char* text) { return env->NewStringUTF(text); }
    // A ray (origin, direction) against the object placed at (x, y, z).
    bool Ray(jint h, std::vector<double> ray, double x = 0, double y = 0, double z = 0) {
        const std::vector<double> frame = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
        return CallBool(kHier, "isVisualRayHit", "(I[DDD[D)Z", h, Doubles(ray), 0.0, 100.0, Doubles(frame));
    }
    // A frame looking down -z at (x, y, z), element for element.
    jdoubleArray Looking(double x, double y, double z) {
        return Doubles({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, x, y, z, 1});
    }
    jint Decal(jint h, float size, jint aimed, jintArray chunks, jint count, jdoubleArray frame,
               std::vector<float> direction = {0, 0, -1}) {
        return HInt("ApplyDecal", "(IIFFI[D[FI[II)I", h, 1, size, 0.0f, 0, frame, Floats(direction), aimed, chunks,
                    count);
    }
};

TEST_F(HierMeshMaterials, FindingSlots) {
    const jint h = LoadPlane();
    ASSERT_NE(h, 0);
    HierMeshObj& o = *Object(h);
    // Every chunk's mesh names skin1, metal and glass.
    const int perChunk = o.Chunk(1).materials.count;
    ASSERT_EQ(perChunk, 3);
    const jint total = HInt("Materials", "(I)I", h);
    EXPECT_EQ(total, 7 * perChunk);
    struct Case {
        const char* name;
        jint first, last;
        jint expected;
    } cases[] = {
        {"METAL", 0, -1, 65536 + 1},
        {"metal", 2, -1, 2 * 65536 + 1},          // from chunk 1's last slot on
        {"skin1", 1, 3, 2 * 65536 + 0},           // ranges cross chunks
        {"metal", 0, 0, -1},                      // skin1 only
        {"metal", 0, 1000, 65536 + 1},            // last beyond: to the end
        {"glass", total - 1, -1, 7 * 65536 + 2},  // the last slot
        {"glass", total, -1, -1},                 // first at the total
        {"glass", -1, -1, -1},
        {"glass", 5, 3, -1},                      // last before first
        {"tyre", 0, -1, -1},
        {nullptr, 0, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialFind(h, c.name, c.first, c.last), c.expected)
            << (c.name ? c.name : "null") << " " << c.first << ".." << c.last;

    const jint wingR = Find(h, "WingR");
    EXPECT_EQ(HInt("MaterialFindInChunk", "(ILjava/lang/String;I)I", h, S("GLASS"), wingR),
              (wingR + 1) * 65536 + 2);
    Select(h, "WingR");
    EXPECT_EQ(HInt("MaterialFindInChunk", "(ILjava/lang/String;I)I", h, S("metal"), -1), (wingR + 1) * 65536 + 1)
        << "the current chunk";
    EXPECT_EQ(HInt("MaterialFindInChunk", "(ILjava/lang/String;I)I", h, S("tyre"), wingR), -1);
    HInt("MaterialFindInChunk", "(ILjava/lang/String;I)I", h, S("metal"), 7);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (8, N:8)"));
}

TEST_F(HierMeshMaterials, PeersAndReplacing) {
    const jint h = LoadPlane();
    const jint body = Find(h, "Body");
    const jint metalOfBody = (body + 1) * 65536 + 1;

    // The same peer twice; one link only for the first.
    TMaterial* metal = Slot(h, "Body", 1);
    ASSERT_NE(metal, nullptr);
    const int links = metal->linkCount;
    jobject peer = HObject("Material", "(II)Ljava/lang/Object;", h, metalOfBody);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(metal->linkCount, links + 1);
    EXPECT_TRUE(env->IsSameObject(HObject("Material", "(II)Ljava/lang/Object;", h, metalOfBody), peer));
    EXPECT_EQ(metal->linkCount, links + 1);
    // The host's collection of the peer, done here: the named material must
    // not outlive the test with its peer.
    metal->SetJavaObject(nullptr);
    metal->Release();
    EXPECT_EQ(HObject("Material", "(II)Ljava/lang/Object;", h, HInt("Materials", "(I)I", h)), nullptr);
    EXPECT_EQ(testhost::TakeException(), "") << "a flat id out of range says nothing";

    // By id, with a material's handle.
    TMaterial* skin = Slot(h, "WingL", 0);
    HVoid("MaterialReplace", "(III)V", h, metalOfBody, skin->Handle());
    EXPECT_EQ(Slot(h, "Body", 1), skin);
    HVoid("MaterialReplace", "(III)V", h, 9999, metal->Handle());
    EXPECT_EQ(Slot(h, "Body", 1), skin) << "a flat id beyond the slots";
    HVoid("MaterialReplace", "(III)V", h, metalOfBody, h);
    EXPECT_EQ(Slot(h, "Body", 1), nullptr) << "a handle that is no material empties the slot";
    EXPECT_EQ(testhost::TakeException(), "");

    // By id, with a material file.
    HVoid("MaterialReplace", "(IILjava/lang/String;)V", h, metalOfBody, S("blend"));
    ASSERT_NE(Slot(h, "Body", 1), nullptr);
    EXPECT_STREQ(Slot(h, "Body", 1)->Name(), "h/blend.mat");
    HVoid("MaterialReplace", "(IILjava/lang/String;)V", h, metalOfBody, S("nothing"));
    EXPECT_EQ(testhost::TakeException(), Internal("Material: Can't load 'nothing.mat'"));
    EXPECT_EQ(Slot(h, "Body", 1), nullptr) << "emptied before the load";

    // By the meshes' material name: every chunk's first match.
    HVoid("MaterialReplace", "(ILjava/lang/String;I)V", h, S("GLASS"), skin->Handle());
    for (const char* chunk : {"Body", "WingL", "GearL_Door"}) EXPECT_EQ(Slot(h, chunk, 2), skin) << chunk;
    HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", h, S("glass"), S("cutout"));
    EXPECT_STREQ(Slot(h, "GearL", 2)->Name(), "h/cutout.mat");
    // A name no mesh uses changes nothing and says nothing.
    TMaterial* before = Slot(h, "WingL", 0);
    HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", h, S("tyre"), S("nothing"));
    HVoid("MaterialReplace", "(ILjava/lang/String;I)V", h, S("tyre"), 0);
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(Slot(h, "WingL", 0), before);
    // A failed load stops at the first chunk.
    HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", h, S("skin1"), S("nothing"));
    EXPECT_EQ(testhost::TakeException(), Internal("Material: Can't load 'nothing.mat'"));
}

TEST_F(HierMeshMaterials, RaysHitOpaqueDrawnFacesOnly) {
    const jint h = LoadPlane();
    // Straight down at (0.5, 0.5): Body's triangle (metal, at z 1) first.
    const std::vector<double> down = {0.5, 0.5, 5, 0, 0, -1};
    ASSERT_TRUE(Ray(h, down));
    jfloatArray info = Floats(std::vector<float>(9, -1.0f));
    HVoid("GetRayHitVisualInfo", "(I[F)V", 0, info);
    const std::vector<float> got = Read(info);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_NEAR(got[1], 0.5f, 1e-5f);
    EXPECT_NEAR(got[2], 0.5f, 1e-5f);
    EXPECT_NEAR(got[3], 1.0f, 1e-5f) << "the triangle's height";
    EXPECT_NEAR(got[6], 1.0f, 1e-5f) << "its normal";

    struct Case {
        const char* what;
        std::vector<double> ray;
        double x;
        bool hit;
    } cases[] = {
        {"placed far", {1000.5, 0.5, 5, 0, 0, -1}, 1000, true},
        {"outside the sphere", {50, 50, 5, 0, 0, -1}, 0, false},
        {"pointing away", {0.5, 0.5, 5, 0, 0, 1}, 0, false},
        {"from below: back faces", {0.5, 0.5, -5, 0, 0, 1}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Ray(h, c.ray, c.x), c.hit) << c.what;

    // Only blended and alpha-tested materials left: the ray passes through.
    HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", h, S("metal"), S("blend"));
    HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", h, S("skin1"), S("cutout"));
    EXPECT_FALSE(Ray(h, down));
    HVoid("GetRayHitVisualInfo", "(I[F)V", 0, info);
    EXPECT_EQ(Read(info)[0], 0.0f);
    // One opaque chunk again: Gear1's triangle one metre down.
    const jint gear1 = Find(h, "Gear1");
    HVoid("MaterialReplace", "(IILjava/lang/String;)V", h, (gear1 + 1) * 65536 + 1, S("metal"));
    EXPECT_TRUE(Ray(h, down));
    // Hidden, it is not drawn.
    Select(h, "Gear1");
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_FALSE);
    EXPECT_FALSE(Ray(h, down));
}

TEST_F(HierMeshMaterials, DecalsOnAChunkAndMovedToAnother) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    const jint wingL = Find(h, "WingL"), wingR = Find(h, "WingR"), gear1 = Find(h, "Gear1");
    jintArray onlyWingL = Ints({wingL});
    // A listed number beyond the chunks is met where the decal reaches its
    // chunks: every result code that comes before stands.
    jintArray beyond = Ints({0, 300});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float size;
        jint aimed;
        jintArray chunks;
        jint count;
        double over;  // the frame's x
        std::vector<float> direction;
        jint expected;
    } cases[] = {
        {"no size", 0.0f, wingL, beyond, 2, 0.5, {0, 0, -1}, -1},
        {"aimed at the root", 0.25f, -1, beyond, 2, 0.5, {0, 0, -1}, -2},
        {"no count", 0.25f, wingL, beyond, 0, 0.5, {0, 0, -1}, -3},
        {"no list", 0.25f, wingL, nullptr, 2, 0.5, {0, 0, -1}, -4},
        {"no surface under the decal", 0.25f, wingL, beyond, 2, 5.0, {0, 0, -1}, -6},
        {"no projection direction", 0.25f, wingL, beyond, 2, 0.5, {nan, nan, nan}, -7},
        {"applied", 0.25f, wingL, onlyWingL, 1, 0.5, {0, 0, -1}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decal(h, c.size, c.aimed, c.chunks, c.count, Looking(c.over, 2.5, 0.2), c.direction), c.expected)
            << c.what;
        EXPECT_EQ(testhost::TakeException(), "") << c.what;
    }
    EXPECT_EQ(o.decals.RecordCount(), 1);
    Decal(h, 0.25f, 7, onlyWingL, 1, Looking(0.5, 2.5, 0.2));
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (8, N:8)"));
    Decal(h, 0.25f, wingL, Ints({wingL, 300}), 2, Looking(0.5, 2.5, 0.2));
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (301, N:8)"));
    Decal(h, 0.25f, wingL, onlyWingL, 2, Looking(0.5, 2.5, 0.2));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: HierMesh.ApplyDecal: array of 1 elements, 2 needed");

    // Grab WingL's decal, move WingR onto WingL's place, apply it there.
    EXPECT_EQ(HInt("GrabDecalsFromChunk", "(II)I", h, wingL), 1);
    ASSERT_EQ(DecalScratch.grabbed.count, 1);
    EXPECT_NEAR(DecalScratch.grabbed[0].frame.m[13], 2.5f, 1e-5f) << "in the object's space";
    Select(h, "WingR");
    HVoid("SetChunkLocate", "(I[F[F)V", h, Floats({0, 4, 0}), static_cast<jfloatArray>(nullptr));
    EXPECT_EQ(HInt("ApplyGrabbedDecalsToChunk", "(II)I", h, wingR), 1);
    EXPECT_EQ(o.decals.RecordCount(), 2);
    EXPECT_EQ(o.decals.Record(1).chunk, wingR + 1);

    // A chunk without decals of an object that has some: the held list empties.
    EXPECT_EQ(HInt("GrabDecalsFromChunk", "(II)I", h, gear1), 0);
    EXPECT_EQ(DecalScratch.grabbed.count, 0);
    EXPECT_EQ(HInt("ApplyGrabbedDecalsToChunk", "(II)I", h, wingR), 0);
    EXPECT_EQ(o.decals.RecordCount(), 2);

    // A hidden chunk takes none.
    HInt("GrabDecalsFromChunk", "(II)I", h, wingL);
    Select(h, "WingR");
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_FALSE);
    HInt("ApplyGrabbedDecalsToChunk", "(II)I", h, wingR);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ERROR: applyGrabDecal: hidden chunk (WingR)\n");
    HInt("GrabDecalsFromChunk", "(II)I", h, 7);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (8, N:8)"));
}

TEST_F(HierMeshMaterials, ForgedHandlesAndShortArrays) {
    const jint h = LoadPlane();
    const jint forged = h + 1;
    jdoubleArray frame = Looking(0, 0, 0);
    const std::string runtime = "java.lang.RuntimeException: ";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {"Materials", [&] { HInt("Materials", "(I)I", forged); }, kCorrupted},
        {"MaterialFind", [&] { MaterialFind(forged, "metal", 0, -1); }, kCorrupted},
        {"MaterialFindInChunk", [&] { HInt("MaterialFindInChunk", "(ILjava/lang/String;I)I", forged, S("a"), 0); },
         kCorrupted},
        {"Material", [&] { HObject("Material", "(II)Ljava/lang/Object;", forged, 0); }, kCorrupted},
        {"MaterialReplace", [&] { HVoid("MaterialReplace", "(III)V", forged, 0, 0); }, kCorrupted},
        {"MaterialReplace names",
         [&] { HVoid("MaterialReplace", "(ILjava/lang/String;Ljava/lang/String;)V", forged, S("a"), S("b")); },
         kCorrupted},
        {"ApplyDecal", [&] { Decal(forged, 1.0f, 0, Ints({0}), 1, frame); }, kCorrupted},
        {"GrabDecalsFromChunk", [&] { HInt("GrabDecalsFromChunk", "(II)I", forged, 0); }, kCorrupted},
        {"ApplyGrabbedDecalsToChunk", [&] { HInt("ApplyGrabbedDecalsToChunk", "(II)I", forged, 0); }, kCorrupted},
        {"isVisualRayHit",
         [&] { CallBool(kHier, "isVisualRayHit", "(I[DDD[D)Z", forged, Doubles(std::vector<double>(6)), 0.0, 1.0, frame); },
         kCorrupted},
        {"short ray",
         [&] { CallBool(kHier, "isVisualRayHit", "(I[DDD[D)Z", h, Doubles(std::vector<double>(5)), 0.0, 1.0, frame); },
         runtime + "HierMesh.isVisualRayHit: array of 5 elements, 6 needed"},
        {"short direction",
         [&] {
             HInt("ApplyDecal", "(IIFFI[D[FI[II)I", h, 1, 1.0f, 0.0f, 0, frame, Floats({0, 0}), 0, Ints({0}), 1);
         },
         runtime + "HierMesh.ApplyDecal: array of 2 elements, 3 needed"},
        {"short info", [&] { HVoid("GetRayHitVisualInfo", "(I[F)V", forged, Floats({0})); },
         runtime + "HierMesh.GetRayHitVisualInfo: array of 1 elements, 9 needed"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(testhost::TakeException(), c.text) << c.name;
    }
}

}  // namespace

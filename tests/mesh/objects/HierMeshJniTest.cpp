// The HierMesh natives through a real JVM on the plane's hierarchy: loading
// and subtree copies, the tree, walks of subtrees by prefix, lookups and the
// current chunk, visibility, matrices out transposed, frames, the pose
// checksum, placement, the draw consuming the frame's lights, levels of
// detail and radii; forged handles and short host arrays.
#include "mesh/objects/HierMeshObj.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"

#include "HierMeshJni.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using HierMeshNatives = HierMeshJni;

// Chunk numbers leave out the root: the seven chunks are 0 to 6 for the host, while the object
// itself holds eight nodes and keeps chunk c at node c + 1. The error texts print the node and the
// node count, so they read one higher than the number passed in.
TEST_F(HierMeshNatives, LoadingAndTheTree) {
    const jint h = LoadPlane();
    ASSERT_NE(h, 0);
    EXPECT_EQ(HInt("Chunks", "(I)I", h), 7);
    EXPECT_STREQ(Object(h)->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/HierMeshObj");
    EXPECT_EQ(CurrentName(h), "Body") << "chunk 0 is current after a load";

    // (parent, first child, next sibling) as chunk numbers.
    const std::vector<jint> links = Read(static_cast<jintArray>(HObject("GetHierarchy3", "(I)[I", h)));
    ASSERT_EQ(links.size(), 21u);
    const jint body = Find(h, "Body"), wingL = Find(h, "WingL"), flapL = Find(h, "flapl");
    EXPECT_EQ(links[3 * body], -1) << "directly under the root";
    EXPECT_EQ(links[3 * body + 2], -1) << "no sibling";
    EXPECT_EQ(links[3 * wingL], body);
    EXPECT_EQ(links[3 * wingL + 1], flapL);
    EXPECT_EQ(links[3 * flapL], wingL);
    EXPECT_EQ(links[3 * flapL + 1], -1);

    // A file that is no hierarchy: 0 and the loader's text.
    EXPECT_EQ(Create("Load", "(Ljava/lang/String;)I", env->NewStringUTF("h/none.him")), 0);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMeshObj: Can't load HIM h/none.him"));
}

TEST_F(HierMeshNatives, SubtreesByPrefix) {
    const jint h = LoadPlane();
    // An empty prefix matches all chunks. The numbers come out ascending because the nodes are
    // stored depth first, each parent ahead of its children.
    const std::vector<jint> all = Walk("GetChunksInSubtrees", h, "");
    EXPECT_EQ(all, (std::vector<jint>{0, 1, 2, 3, 4, 5, 6})) << "every chunk, depth first";
    // The expected names are listed for reading, not in node order, so both sides are sorted for
    // the comparison. The order of the walk is checked separately, by the numbers ascending.
    auto sorted = [](std::vector<jint> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    struct Case {
        const char* native;
        const char* prefix;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {"GetChunksInSubtrees", "wing", {"WingL", "FlapL", "WingR"}},
        // A match inside a matched subtree adds nothing twice.
        {"GetChunksInSubtrees", "Gear", {"Gear1", "GearL", "GearL_Door"}},
        {"GetChunksInSubtrees", "Body", {"Body", "WingL", "FlapL", "WingR", "Gear1", "GearL", "GearL_Door"}},
        // A digit after the prefix does not match; the walk goes on below.
        {"GetChunksInSubtreesSpec", "Gear", {"GearL", "GearL_Door"}},
        {"GetChunksInSubtreesSpec", "", {"Body", "WingL", "FlapL", "WingR", "Gear1", "GearL", "GearL_Door"}},
        {"GetChunksInSubtrees", "Tail", {}},
        {"GetChunksInSubtrees", nullptr, {}},
    };
    for (const Case& c : cases) {
        const std::vector<jint> found = Walk(c.native, h, c.prefix);
        EXPECT_EQ(sorted(found), sorted(Chunks(h, c.names))) << c.native << " " << (c.prefix ? c.prefix : "null");
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << "walk order";
    }
    // Without a match the native answers a null array, not an empty one, so a host must test for
    // null before taking its length.
    EXPECT_EQ(HObject("GetChunksInSubtrees", "(ILjava/lang/String;)[I", h, env->NewStringUTF("Tail")), nullptr);

    // Hiding: the visible separable ones are answered, all are hidden.
    HierMeshObj& o = *Object(h);
    const int shadows = o.shadowChunks;
    // FlapL is hidden with its parent but is missing from the answer. The shadow count below
    // therefore falls by three (WingL, FlapL, WingR) although two chunks are returned.
    EXPECT_EQ(sorted(Walk("HideChunksInSubtrees", h, "Wing")), sorted(Chunks(h, {"WingL", "WingR"})));
    Select(h, "FlapL");
    EXPECT_FALSE(CallBool(kHier, "GetChunkVisibility", "(I)Z", h));
    EXPECT_EQ(o.shadowChunks, shadows - 3);
    EXPECT_EQ(HObject("HideChunksInSubtrees", "(ILjava/lang/String;)[I", h, env->NewStringUTF("Wing")), nullptr)
        << "matched, but nothing visible is left";
}

TEST_F(HierMeshNatives, LookupsAndTheCurrentChunk) {
    const jint h = LoadPlane();
    // ChunkFind answers 0 on failure, which is also the number of the first chunk, so the
    // exception alone tells the two apart. ChunkFindCheck answers -1 and raises nothing. Neither
    // finds the root by its name.
    EXPECT_EQ(HInt("ChunkFind", "(ILjava/lang/String;)I", h, env->NewStringUTF("_ROOT_")), 0);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Can't find chunk '_ROOT_'"));
    EXPECT_EQ(Find(h, "_ROOT_"), -1);
    EXPECT_EQ(Find(h, "Nothing"), -1);
    EXPECT_EQ(HInt("ChunkFindCheck", "(ILjava/lang/String;)I", h, static_cast<jstring>(nullptr)), -1);
    EXPECT_EQ(HInt("ChunkFind", "(ILjava/lang/String;)I", h, static_cast<jstring>(nullptr)), 0);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Chunk name is 0"));

    // The name is matched without regard to case, and the native both selects the chunk and
    // answers its number.
    const jint gear = HInt("SetCurChunkByName", "(ILjava/lang/String;)I", h, env->NewStringUTF("GEARL"));
    EXPECT_EQ(gear, Find(h, "GearL"));
    EXPECT_EQ(CurrentName(h), "GearL");
    // -1 would be node 0, the root, which cannot be made current. The check comes before the
    // assignment, so a refused number keeps the old selection.
    HVoid("SetCurChunk", "(II)V", h, -1);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (0, N:8)"));
    EXPECT_EQ(CurrentName(h), "GearL") << "unchanged";
    HVoid("SetCurChunk", "(II)V", h, 7);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (8, N:8)"));
    HVoid("SetCurChunk", "(II)V", h, Find(h, "WingR"));
    EXPECT_EQ(CurrentName(h), "WingR");
}

TEST_F(HierMeshNatives, Visibility) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    Select(h, "WingL");
    // Refreshing first clears the stale mark, so the mark afterwards tells whether the setter
    // changed anything.
    o.collision.Refresh();
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_TRUE);
    EXPECT_FALSE(o.collision.Stale()) << "already visible: nothing changes";
    const float before = HFloat("PoseCRC", "(I)F", h);
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_FALSE);
    EXPECT_TRUE(o.collision.Stale());
    EXPECT_FALSE(CallBool(kHier, "GetChunkVisibility", "(I)Z", h));
    // Entries are numbered without the root, hence node - 1. Hiding a chunk must also clear bit
    // 0x80 of its entry, or the collision side would disagree with what is shown.
    const CollisSelectionEntry& entry = o.collision.entries[o.currentChunk - 1];
    EXPECT_EQ(entry.singleMask & 0x80, 0);
    EXPECT_NE(HFloat("PoseCRC", "(I)F", h), before);
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_TRUE);
    // The checksum depends on the present pose and not on how it was reached, so exact equality
    // holds after hiding and showing again.
    EXPECT_EQ(HFloat("PoseCRC", "(I)F", h), before) << "the same pose, the same checksum";
    EXPECT_FLOAT_EQ(HFloat("GetChunkVisibilityR", "(I)F", h), o.Chunk(o.currentChunk).mesh->radius);
}

TEST_F(HierMeshNatives, MatricesAreWrittenTransposed) {
    const jint h = LoadPlane();
    Select(h, "WingL");
    // WingL hangs at y 2. The chunk's own matrix holds just the location given here (y 2), while
    // the other one includes the attachment (2 + 2 = 4).
    HVoid("SetChunkLocate", "(I[F[F)V", h, Floats({1, 2, 3}), static_cast<jfloatArray>(nullptr));
    const std::vector<double> local = Matrix("GetChunkJTM", h);
    EXPECT_EQ(local[3], 1.0);
    EXPECT_EQ(local[7], 2.0);
    EXPECT_EQ(local[11], 3.0);
    EXPECT_EQ(local[15], 1.0);
    const std::vector<double> world = Matrix("GetChunkLTM", h);
    EXPECT_EQ(world[3], 1.0);
    EXPECT_EQ(world[7], 4.0) << "attached at y 2";
    EXPECT_EQ(world[11], 3.0);

    // A rotation: host element r x 4 + c is row r, column c.
    HVoid("SetChunkAngles", "(I[F)V", h, Floats({30, 20, 10}));
    // The expected matrix comes from the same float routine, and widening a float to double is
    // exact, so the elements are compared without a tolerance. Host element 1 (row 0, column 1),
    // for example, is m[4].
    Matrix4f expected;
    expected.SetIdentity();
    expected.SetAnglesATK(30, 20, 10);
    const std::vector<double> turned = Matrix("GetChunkJTM", h);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(turned[4 * r + c], static_cast<double>(expected.m[4 * c + r])) << r << c;
    }
    // The flap under the wing follows it.
    const float crc = HFloat("PoseCRC", "(I)F", h);
    EXPECT_EQ(HFloat("PoseCRC", "(I)F", h), crc) << "stable";
    // One degree on one angle is enough to change the checksum, and restoring the angle restores
    // it exactly.
    HVoid("SetChunkAngles", "(I[F)V", h, Floats({31, 20, 10}));
    EXPECT_NE(HFloat("PoseCRC", "(I)F", h), crc) << "a chunk turned";
    HVoid("SetChunkAngles", "(I[F)V", h, Floats({30, 20, 10}));
    EXPECT_EQ(HFloat("PoseCRC", "(I)F", h), crc);

    // Short arrays and a bad current chunk leave the host arrays alone.
    HVoid("GetChunkJTM", "(I[D)V", h, Doubles(std::vector<double>(15, 0.0)));
    EXPECT_NE(testhost::TakeException().find("RuntimeException"), std::string::npos);
    HVoid("SetChunkAngles", "(I[F)V", h, Floats({1, 2}));
    EXPECT_NE(testhost::TakeException().find("RuntimeException"), std::string::npos);
    HVoid("GetChunkCurVisBoundBox", "(I[F)V", h, Floats({0, 0, 0, 0, 0}));
    EXPECT_NE(testhost::TakeException().find("RuntimeException"), std::string::npos);
    jfloatArray box = Floats({9, 9, 9, 9, 9, 9});
    HVoid("GetChunkCurVisBoundBox", "(I[F)V", h, box);
    HierMeshObj& o = *Object(h);
    Vec3f min, max;
    // The reference box is that of frame 0 in the mesh's first level, which fits because WingL's
    // frames have not been changed.
    o.Chunk(o.currentChunk).mesh->lods[0].vertexData->Bounds(0, min, max);
    EXPECT_EQ(Read(box), (std::vector<float>{min.x, min.y, min.z, max.x, max.y, max.z}));
}

// The current chunk's box of its mesh's first level for the chunk's frames
// (the cases of BlendedBoxCases).
TEST_F(HierMeshNatives, TheCurrentChunksBoxOfBlendedFrames) {
    // The mesh is put in place before the hierarchy that names it is loaded.
    Put("h/apart.msh", meshtest::TweenSkinApart().Text());
    Put("h/apart.him", "[_ROOT_]\nVisibilitySphere 20\n" + meshtest::HimChunk("Tail", "_ROOT_", "gear", 0, 0, 0) +
                           meshtest::HimChunk("Flag", "Tail", "apart", 0, 0, 3));
    const jint h = Create("Load", "(Ljava/lang/String;)I", env->NewStringUTF("h/apart.him"));
    ASSERT_NE(h, 0);
    Select(h, "Flag");
    for (const meshtest::BlendedBoxCase& c : meshtest::BlendedBoxCases()) {
        HVoid("SetFrame", "(IIIF)V", h, c.frame0, c.frame1, c.blend);
        // A fresh array filled with -1 for each case keeps one case's box from passing for the
        // next one's.
        jfloatArray box = Floats(std::vector<float>(6, -1.0f));
        HVoid("GetChunkCurVisBoundBox", "(I[F)V", h, box);
        EXPECT_EQ(Read(box), c.box) << c.why;
    }
}

TEST_F(HierMeshNatives, FramesOfTheCurrentChunk) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    Select(h, "Gear1");
    const HierChunk& chunk = o.Chunk(o.currentChunk);
    // The mesh has a single frame, yet the cases below store frames such as 10 and 11: the setters
    // do not limit frames to what the mesh has.
    EXPECT_EQ(HInt("Frames", "(I)I", h), 1);
    // The position is first + (last - first) x fraction, with the fraction held to 0..1; its whole
    // part is the first frame and the rest is the blend. 0 to 10 at 0.35 gives 3.5, so frames 3
    // and 4 at 0.5; 10 to 0 gives 6.5, so 6 and 7. The second frame is one further even at the end
    // of the range (10, 11), except where first equals last or the next frame would overflow an
    // int. INT_MIN to INT_MAX spans more than an int holds, so the difference must not be taken in
    // ints.
    struct Case {
        int first, last;
        float t;
        int f0, f1;
        float blend;
    } cases[] = {
        {0, 10, 0.35f, 3, 4, 0.5f},
        {10, 0, 0.35f, 6, 7, 0.5f},
        {0, 10, 1.0f, 10, 11, 0.0f},
        {4, 4, 0.7f, 4, 4, 0.0f},
        {0, 10, -3.0f, 0, 1, 0.0f},
        // A fraction that is no number keeps the frames; the infinities are
        // clamped; ranges at the ends of the ints give frames in them.
        {0, 10, std::nanf(""), 0, 1, 0.0f},
        {0, 10, HUGE_VALF, 10, 11, 0.0f},
        {10, 0, -HUGE_VALF, 10, 11, 0.0f},
        {INT_MAX - 1, INT_MAX, 1.0f, INT_MAX, INT_MAX, 0.0f},
        {INT_MIN, INT_MAX, 0.5f, 0, 1, 0.0f},
        {4, 4, std::nanf(""), 4, 4, 0.0f},
    };
    // Lines printed earlier are dropped here, so the warning check after the loop sees this loop's
    // output alone.
    testhost::TakePrintedLines();
    // The rows share one chunk, so their order matters: the first row without a number expects 0,
    // 1 and 0 because the row before it left them. The last row expects 4, 4 although the row
    // before left 0, 1, since a range of one frame needs no fraction.
    for (const Case& c : cases) {
        HVoid("SetFrameFromRange", "(IIIF)V", h, c.first, c.last, c.t);
        EXPECT_EQ(chunk.frame0, c.f0) << c.first << " " << c.last << " " << c.t;
        EXPECT_EQ(chunk.frame1, c.f1);
        EXPECT_FLOAT_EQ(chunk.blend, c.blend);
    }
    // Four rows pass a fraction that is not finite, yet the warning may appear no more than once.
    ExpectNonFiniteWarningAtMostOnce("HierMesh.SetFrameFromRange");
    // The blend is clamped to 1, so 1.5 means wholly the second frame.
    HVoid("SetFrame", "(IIIF)V", h, 2, 5, 1.5f);
    EXPECT_EQ(chunk.blend, 1.0f);
    // The short form of SetFrame, chosen by its signature, sets both frames alike and clears the
    // blend left by the call before.
    HVoid("SetFrame", "(II)V", h, 3);
    EXPECT_EQ(chunk.frame0, 3);
    EXPECT_EQ(chunk.frame1, 3);
    EXPECT_EQ(chunk.blend, 0.0f);
}

TEST_F(HierMeshNatives, PlacementLevelsAndRadii) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    HVoid("SetPosXYZATK", "(IDDDFFF)V", h, 1.0, 2.0, 3.0, 10.0f, 20.0f, 30.0f);
    // Building the matrix marks it valid. Moving the object must keep that mark, as the rotation
    // does not depend on the position, while a change in a single angle (30 to 31) must clear it
    // or the old rotation would stay in use.
    o.placement.GetMatrix();
    HVoid("SetPosXYZATK", "(IDDDFFF)V", h, 5.0, 6.0, 7.0, 10.0f, 20.0f, 30.0f);
    EXPECT_EQ(o.placement.matrixValid, 1) << "same angles, rotation kept";
    EXPECT_EQ(o.placement.position[0], 5.0);
    HVoid("SetPosXYZATK", "(IDDDFFF)V", h, 5.0, 6.0, 7.0, 10.0f, 20.0f, 31.0f);
    EXPECT_EQ(o.placement.matrixValid, 0) << "kren changed";

    EXPECT_FLOAT_EQ(HFloat("VisibilityR", "(I)F", h), 20.0f);
    EXPECT_FLOAT_EQ(HFloat("CollisionR", "(I)F", h), 15.0f);
    EXPECT_FLOAT_EQ(HFloat("GetUniformMaxDist", "(I)F", h), o.Chunk(1).mesh->lods[1].distance);

    // Levels for a viewer at a point: at a level's distance the next one.
    Camera.uniformScale = 1.0f;
    Camera.uniformOffset = 0.0f;
    const double at[3] = {Camera.position[0], Camera.position[1], Camera.position[2]};
    Select(h, "Body");
    const float first = o.Chunk(o.currentChunk).mesh->lods[0].switchDistance;
    EXPECT_EQ(HInt("GetIdxOfCurrentMiplevelOfChunk", "(IDDD)I", h, at[0] + 1.0, at[1], at[2]), 0);
    // The switch distance belongs to the next level: exactly at it the answer is already 1. Beyond
    // the last level the answer is -1, meaning none.
    EXPECT_EQ(HInt("GetIdxOfCurrentMiplevelOfChunk", "(IDDD)I", h, at[0] + first, at[1], at[2]), 1);
    EXPECT_EQ(HInt("GetIdxOfCurrentMiplevelOfChunk", "(IDDD)I", h, at[0] + 1e6, at[1], at[2]), -1);

    // A subtree copy: the selected chunk and its descendants.
    Select(h, "WingL");
    // The copy is numbered afresh: WingL becomes chunk 0 and is current, as after a load, and
    // FlapL becomes 1.
    const jint copy = Create("LoadSubtree", "(I)I", h);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(HInt("Chunks", "(I)I", copy), 2);
    EXPECT_EQ(CurrentName(copy), "WingL");
    EXPECT_EQ(Find(copy, "FlapL"), 1);
    // This frame is read element for element, so its y 2 stands in element 13, while the matrix
    // read back is transposed and has y in element 7. WingL's y 2 seen from that frame is 2 - 2 =
    // 0.
    const jint located = Create("LoadSubtreeLoc", "(I[D)I", h,
                                Doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}));
    ASSERT_NE(located, 0);
    EXPECT_EQ(Matrix("GetChunkLTM", located)[7], 0.0) << "where it was, seen from the frame at y 2";
}

// A hierarchy may hold nothing but its root. The counts are then 0 and the distance is -1. The
// current node is still 1, which does not exist among the N = 1 nodes, so natives that use the
// current chunk must check it even straight after a load.
TEST_F(HierMeshNatives, OnlyTheRoot) {
    Put("h/root.him", "[_ROOT_]\nVisibilitySphere 3\n");
    const jint h = Create("Load", "(Ljava/lang/String;)I", env->NewStringUTF("h/root.him"));
    ASSERT_NE(h, 0);
    EXPECT_EQ(HInt("Chunks", "(I)I", h), 0);
    EXPECT_EQ(HFloat("GetUniformMaxDist", "(I)F", h), -1.0f);
    EXPECT_EQ(Read(static_cast<jintArray>(HObject("GetHierarchy3", "(I)[I", h))).size(), 0u);
    // The frame natives test the current chunk like the others.
    EXPECT_EQ(HInt("Frames", "(I)I", h), 0);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (1, N:1)"));
    HVoid("SetFrameFromRange", "(IIIF)V", h, 0, 10, 0.5f);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (1, N:1)"));
}

TEST_F(HierMeshNatives, RenderConsumesTheFrameLights) {
    const jint h = LoadPlane();
    TLightPoint light{{100.0, 0.0, 0.0}, {0, 0, 0}, {1, 1, 1}, 1.0f, 10.0f, 1.0f};
    LightPoint_SetOffset(5.0f, 0.0f, 0.0f);
    // The light is a local added by its address, so the list has to be emptied before this test
    // returns.
    LightPoint_AddToRender(&light);
    HVoid("Render", "(I)V", h);
    EXPECT_EQ(FrameLightList.count, 0);
    EXPECT_EQ(FrameLightList.offsetMark, -1);
    EXPECT_EQ(light.pos[0], 100.0) << "moved for the draw and back";
    // The mark is set by hand while the list is empty, to show that Render resets it even with no
    // light to move back.
    FrameLightList.offsetMark = 0;
    HVoid("Render", "(I)V", h);
    EXPECT_EQ(FrameLightList.offsetMark, -1) << "a draw without lights clears the mark";
}

TEST_F(HierMeshNatives, ForgedHandlesAndSources) {
    const jint h = LoadPlane();
    const jint forged = h + 1;
    struct Call {
        const char* name;
        std::function<void()> call;
    };
    // The lambdas check the neutral answers (0, 0.0 or null) that go with the exception; the loop
    // then takes and compares the text.
    const std::vector<Call> calls = {
        {"Chunks", [&] { EXPECT_EQ(HInt("Chunks", "(I)I", forged), 0); }},
        {"PoseCRC", [&] { EXPECT_EQ(HFloat("PoseCRC", "(I)F", forged), 0.0f); }},
        {"VisibilityR", [&] { EXPECT_EQ(HFloat("VisibilityR", "(I)F", forged), 0.0f); }},
        {"ChunkFindCheck", [&] { Find(forged, "Body"); }},
        {"GetHierarchy3", [&] { EXPECT_EQ(HObject("GetHierarchy3", "(I)[I", forged), nullptr); }},
        {"SetPosXYZATK", [&] { HVoid("SetPosXYZATK", "(IDDDFFF)V", forged, 1.0, 2.0, 3.0, 0.0f, 0.0f, 0.0f); }},
        {"Render", [&] { HVoid("Render", "(I)V", forged); }},
        {"GetChunkLTM", [&] { HVoid("GetChunkLTM", "(I[D)V", forged, Doubles(std::vector<double>(16, 0.0))); }},
    };
    for (const Call& c : calls) {
        c.call();
        EXPECT_EQ(testhost::TakeException(), kCorrupted) << c.name;
    }
    // The two copy natives name themselves in their texts, loadSTL and loadST, so they are checked
    // apart from the shared message.
    EXPECT_EQ(Create("LoadSubtree", "(I)I", forged), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: loadSTL: internal pointer to object HierMeshObj is corrupted");
    EXPECT_EQ(Create("LoadSubtreeLoc", "(I[D)I", forged, Doubles(std::vector<double>(16, 0.0))), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: loadST: internal pointer to object HierMeshObj is corrupted");
    // The handle is real here and the frame has 12 elements instead of 16; the answer is still 0,
    // so no half-made copy is handed out.
    EXPECT_EQ(Create("LoadSubtreeLoc", "(I[D)I", h, Doubles(std::vector<double>(12, 0.0))), 0);
    EXPECT_NE(testhost::TakeException().find("RuntimeException"), std::string::npos) << "short frame";
    // The first two arrays have their full 16 elements, which leaves the third, with 3, as the
    // cause of the exception.
    HVoid("RenderChunkMirror", "(I[D[D[D)V", h, Doubles(std::vector<double>(16, 0.0)),
          Doubles(std::vector<double>(16, 0.0)), Doubles(std::vector<double>(3, 0.0)));
    EXPECT_NE(testhost::TakeException().find("RuntimeException"), std::string::npos) << "short projection";
}

}  // namespace

// The HierMesh hook natives through a real JVM: hook ids (encoded and
// flat), names and frames in the object's space, and the three hook-face
// searches with their chunk rules (hidden, slippery, collision-active).
#include "HierMeshJni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Hook tests speak of chunks in two numberings. The host counts chunks from 0 and leaves the root
// out, while an encoded hook id carries the node, which counts the root as 0. An encoded id is
// node x 65536 + hook index, so hook 1 of chunk 2 is 3 x 65536 + 1 = 196609. Flat ids stay below
// 65536 and count the hooks of the whole hierarchy.
class HierMeshHooks : public HierMeshJni {
protected:
    // A null name goes to the native as a null Java string, so the null case takes the same route
    // as a real name.
    jint HookFind(jint h, const char* name) {
        return HInt("HookFind", "(ILjava/lang/String;)I", h, name ? env->NewStringUTF(name) : nullptr);
    }
    std::string HookName(jint h, jint id) { return Text(HObject("HookName", "(II)Ljava/lang/String;", h, id)); }
    static jint Node(jint chunk) { return chunk + 1; }
    // A query frame at (x, y, z) without rotation, element for element.
    jdoubleArray Query(double x, double y, double z) {
        // Queries go in with the translation in elements 12 to 14, while the natives' answers come
        // out transposed, with it in elements 3, 7 and 11.
        std::vector<double> q(16, 0.0);
        q[0] = q[5] = q[10] = q[15] = 1.0;
        q[12] = x, q[13] = y, q[14] = z;
        return Doubles(q);
    }
};

TEST_F(HierMeshHooks, IdsNamesAndFind) {
    const jint h = LoadTwoBodies();
    ASSERT_NE(h, 0);
    const jint fore = Find(h, "Fore"), aft = Find(h, "Aft"), wing = Find(h, "Wing");
    // Two bodies with two hooks each; Wing's mesh adds none.
    EXPECT_EQ(HInt("Hooks", "(I)I", h), 4);
    // Flat indices walk the chunks in node order.
    std::vector<std::string> flat;
    for (jint i = 0; i < 4; ++i) flat.push_back(HookName(h, i));
    EXPECT_EQ(flat, (std::vector<std::string>{"Eye", "Gun", "Eye", "Gun"}));
    // The search answers the first match in node order, and the test does not assume which body
    // was stored first. The lower-case name also shows that case is ignored.
    const jint first = std::min(fore, aft);
    EXPECT_EQ(HookFind(h, "gun"), Node(first) * 65536 + 1);

    // An id whose node exists but whose hook does not is answered with "(null)" and raises
    // nothing, which the check after the loop confirms.
    struct Case {
        jint id;
        std::string name;
    } cases[] = {
        {4, "(null)"},                       // the flat index of the total count
        {65536, "Eye"},                      // node 1, hook 0: chunk 0's first hook
        {Node(aft) * 65536 + 1, "Gun"},
        {Node(aft) * 65536 + 2, "(null)"},   // beyond the mesh's hooks
        {Node(wing) * 65536, "(null)"},      // a mesh without hooks
    };
    for (const Case& c : cases) EXPECT_EQ(HookName(h, c.id), c.name) << c.id;
    EXPECT_EQ(testhost::TakeException(), "");

    // A negative id counts as encoded: its node is checked.
    EXPECT_EQ(HookName(h, -1), "(null)");
    // The id is split as an unsigned number: -1 is 0xFFFFFFFF, so its upper half gives node 65535.
    // N counts the root, so nodes 1 to 3 are the valid ones here.
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (65535, N:4)"));
    EXPECT_EQ(HookName(h, 9 * 65536), "(null)");
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (9, N:4)"));

    // A hidden chunk's hooks are still found.
    Select(h, "Fore");
    // Both bodies are hidden before the next search, so a hook that is found can only belong to a
    // hidden chunk.
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_FALSE);
    Select(h, "Aft");
    HVoid("SetChunkVisibility", "(IZ)V", h, JNI_FALSE);
    EXPECT_EQ(HookFind(h, "EYE"), Node(first) * 65536);
    EXPECT_EQ(HookFind(h, "Tail"), -1);
    EXPECT_EQ(HookFind(h, nullptr), -1);

    // The chunk of an encoded id, with or without an object.
    EXPECT_EQ(HInt("ChunkByHookNamed", "(II)I", h, 65536 * 3 + 2), 2);
    EXPECT_EQ(HInt("ChunkByHookNamed", "(II)I", 0, 65536), 0);
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(HierMeshHooks, MatricesInTheObjectsSpace) {
    const jint h = LoadTwoBodies();
    const jint aft = Find(h, "Aft");
    // The filler 7 appears in no expected matrix, so an element the native failed to write would
    // show.
    jdoubleArray m = Doubles(std::vector<double>(16, 7.0));
    HVoid("HookMatrix", "(II[D)V", h, Node(aft) * 65536 + 1, m);
    // Transposed: the gun at (2, 0, 0) of Aft at x -4.
    EXPECT_EQ(Read(m), (std::vector<double>{1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The chunk's own transform moves it.
    Select(h, "Aft");
    // The location is added to the chunk's attachment and does not replace it: x stays -4 + 2 =
    // -2, and the new z 1 arrives in element 11.
    HVoid("SetChunkLocate", "(I[F[F)V", h, Floats({0, 0, 1}), static_cast<jfloatArray>(nullptr));
    HVoid("HookMatrix", "(II[D)V", h, Node(aft) * 65536 + 1, m);
    EXPECT_EQ(Read(m)[3], -2.0);
    EXPECT_EQ(Read(m)[11], 1.0);
    // A flat index works the same; no hook leaves the array alone.
    const jint flatGun = HookFind(h, "Gun") == Node(aft) * 65536 + 1 ? 1 : 3;
    jdoubleArray flat = Doubles(std::vector<double>(16, 7.0));
    HVoid("HookMatrix", "(II[D)V", h, flatGun, flat);
    EXPECT_EQ(Read(flat), Read(m));
    jdoubleArray untouched = Doubles(std::vector<double>(16, 7.0));
    // Index 4 equals the hook count, so it is one past the last flat index.
    HVoid("HookMatrix", "(II[D)V", h, 4, untouched);
    EXPECT_EQ(Read(untouched), std::vector<double>(16, 7.0));
    // -5 is 0xFFFFFFFB, whose upper half is again 65535, so the message is the same as for -1.
    HVoid("HookMatrix", "(II[D)V", h, -5, untouched);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (65535, N:4)"));
    EXPECT_EQ(Read(untouched), std::vector<double>(16, 7.0));
}

TEST_F(HierMeshHooks, FaceSearchesSkipHiddenAndSlipperyChunks) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    const jint body = Find(h, "Body"), gear1 = Find(h, "Gear1");
    // Near (0.7, 0.3, 0.05): Body's first face (centroid (2/3, 1/3, 0),
    // normal down); without Body, the triangle of Gear1 (one metre down:
    // centroid (2/3, 2/3, 0)).
    jintArray chunk = Ints({-9});
    jdoubleArray result = Doubles(std::vector<double>(16, 0.0));
    auto search = [&](const char* native) {
        // The chunk is reset before each search, so a number left by an earlier search cannot pass
        // for a new answer.
        env->SetIntArrayRegion(chunk, 0, 1, std::vector<jint>{-9}.data());
        return HInt(native, "(I[D[I[D)I", h, Query(0.7, 0.3, 0.05), chunk, result);
    };
    // 0 is a valid face code; a search that finds nothing answers a negative one.
    EXPECT_EQ(search("HookFaceFind"), 0);
    EXPECT_EQ(Read(chunk)[0], body);
    const std::vector<double> local = Read(result);
    // The face's z axis follows its normal, which points down, so a point 0.05 above the plane has
    // z -0.05 in the face's frame.
    EXPECT_NEAR(local[11], -0.05, 1e-5) << "behind the face";
    // How the frame's x and y axes turn within the face is left open; the distance from the
    // centroid, about 0.047, holds for any turn.
    EXPECT_NEAR(std::hypot(local[3], local[7]), std::hypot(0.7 - 2.0 / 3.0, 0.3 - 1.0 / 3.0), 1e-5);

    // The face's own frame in the object's space.
    jdoubleArray face = Doubles(std::vector<double>(16, 0.0));
    HVoid("HookFaceMatrix", "(III[D)V", h, 65536, gear1, face);
    EXPECT_NEAR(Read(face)[3], 2.0 / 3.0, 1e-5);
    EXPECT_NEAR(Read(face)[7], 2.0 / 3.0, 1e-5);
    EXPECT_NEAR(Read(face)[11], 0.0, 1e-5) << "Gear1 lies one metre down";
    // Chunk 7 is node 8, one past the last of the 8 nodes; the message prints the node.
    HVoid("HookFaceMatrix", "(III[D)V", h, 0, 7, face);
    EXPECT_EQ(testhost::TakeException(), Internal("HierMesh: Wrong chunk idx (8, N:8)"));

    // The changes add up, so the order of the rows matters: in the last row Body is both slippery
    // and hidden. Slippery takes it out of the plain search alone, and the collision column of the
    // last row shows what hiding adds.
    struct Case {
        const char* what;
        std::function<void()> change;
        jint visible, collision;  // chunk found by HookFaceFind / HookFaceCollisFind (-1 none)
    } cases[] = {
        {"all", [] {}, body, body},
        {"Body slippery", [&] { o.Chunk(body + 1).flags |= kChunkSlippery; }, gear1, body},
        {"Body hidden", [&] { o.SetChunkVisibility(body + 1, 0); }, gear1, gear1},
    };
    for (const Case& c : cases) {
        c.change();
        const jint code = search("HookFaceFind");
        // The chunk is read only after a hit, as a failed search leaves -9 in it.
        EXPECT_EQ(code < 0 ? -1 : Read(chunk)[0], c.visible) << c.what;
        const jint collisionCode = search("HookFaceCollisFind");
        EXPECT_EQ(collisionCode < 0 ? -1 : Read(chunk)[0], c.collision) << c.what;
    }

    // The current chunk only: Body (hidden, slippery) gives -1.
    Select(h, "Body");
    jdoubleArray one = Doubles(std::vector<double>(16, 5.0));
    EXPECT_EQ(HInt("HookChunkFaceFind", "(I[D[D)I", h, Query(0.7, 0.3, 0.05), one), -1);
    EXPECT_EQ(Read(one), std::vector<double>(16, 5.0)) << "nothing written without a face";
    Select(h, "Gear1");
    // The code 65536 is the one given to HookFaceMatrix above for Gear1's triangle.
    EXPECT_EQ(HInt("HookChunkFaceFind", "(I[D[D)I", h, Query(0.7, 0.3, 0.05), one), 65536);
}

TEST_F(HierMeshHooks, CollisionSearchNeedsAnActiveChunk) {
    const jint h = LoadPlane();
    HierMeshObj& o = *Object(h);
    // Collision entries have no place for the root, so node p has entry p - 1. The chunks stay
    // visible, which leaves the disabled entries as the reason for finding nothing.
    for (int p = 1; p < o.ChunkCount(); ++p) o.collision.SetEntryEnabled(p - 1, 0);
    jintArray chunk = Ints({-9});
    jdoubleArray result = Doubles(std::vector<double>(16, 3.0));
    EXPECT_EQ(HInt("HookFaceCollisFind", "(I[D[I[D)I", h, Query(0.7, 0.3, 0.05), chunk, result), -1);
    // A failed search writes neither the chunk nor the matrix, so both keep their fillers.
    EXPECT_EQ(Read(chunk)[0], -9);
    EXPECT_EQ(Read(result), std::vector<double>(16, 3.0));
}

TEST_F(HierMeshHooks, ForgedHandlesAndShortArrays) {
    const jint h = LoadPlane();
    // The rows with this handle pass full-sized arrays, and the rows with a bad array pass the
    // real handle, so one argument is at fault in each row.
    const jint forged = h + 1;
    jdoubleArray q16 = Query(0, 0, 0);
    const std::string shortArray = "java.lang.RuntimeException: ";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {"Hooks", [&] { HInt("Hooks", "(I)I", forged); }, kCorrupted},
        {"HookFind", [&] { HookFind(forged, "Eye"); }, kCorrupted},
        {"HookName", [&] { HookName(forged, 0); }, kCorrupted},
        {"HookMatrix", [&] { HVoid("HookMatrix", "(II[D)V", forged, 0, Query(0, 0, 0)); }, kCorrupted},
        {"HookFaceFind", [&] { HInt("HookFaceFind", "(I[D[I[D)I", forged, q16, Ints({0}), Query(0, 0, 0)); },
         kCorrupted},
        {"HookChunkFaceFind", [&] { HInt("HookChunkFaceFind", "(I[D[D)I", forged, q16, Query(0, 0, 0)); },
         kCorrupted},
        {"HookFaceCollisFind",
         [&] { HInt("HookFaceCollisFind", "(I[D[I[D)I", forged, q16, Ints({0}), Query(0, 0, 0)); }, kCorrupted},
        {"HookFaceMatrix", [&] { HVoid("HookFaceMatrix", "(III[D)V", forged, 0, 0, Query(0, 0, 0)); }, kCorrupted},
        {"short matrix", [&] { HVoid("HookMatrix", "(II[D)V", h, 0, Doubles(std::vector<double>(15))); },
         shortArray + "HierMesh.HookMatrix: array of 15 elements, 16 needed"},
        {"short query",
         [&] { HInt("HookFaceFind", "(I[D[I[D)I", h, Doubles(std::vector<double>(12)), Ints({0}), Query(0, 0, 0)); },
         shortArray + "HierMesh.HookFaceFind: array of 12 elements, 16 needed"},
        {"no chunk array",
         [&] { HInt("HookFaceCollisFind", "(I[D[I[D)I", h, q16, static_cast<jintArray>(nullptr), Query(0, 0, 0)); },
         shortArray + "HierMesh.HookFaceCollisFind: null array"},
        {"short result", [&] { HInt("HookChunkFaceFind", "(I[D[D)I", h, q16, Doubles({0})); },
         shortArray + "HierMesh.HookChunkFaceFind: array of 1 elements, 16 needed"},
    };
    // The exception is taken after each call, so it cannot be counted for the next row.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(testhost::TakeException(), c.text) << c.name;
    }
}

}  // namespace

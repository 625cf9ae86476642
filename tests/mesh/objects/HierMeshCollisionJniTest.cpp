// The HierMesh collision natives through a real JVM: locations about the
// first location's integer origin, the parts of visible collision-active
// chunks only, the single and multi-hit queries with their hit names, and
// the messages of forged handles and short host arrays.
#include "mesh/collision/CollisQueries.h"
#include "mesh/objects/QueryFrame.h"

#include "HierMeshJni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture helpers that build the Java arrays for the natives and select chunks by name. The tests
// call the natives through HInt, HFloat and HVoid with a method name and its JNI signature, then
// read the hit names from the CollisLastHit and CollisHitList globals, which hold the result of
// the latest query and so must be read before the next one.
class HierMeshCollision : public HierMeshJni {
protected:
    // Locations are arrays of six doubles, the length the natives insist on. The tests here vary
    // the first three and leave the rest at 0.
    jdoubleArray At(double x, double y = 0, double z = 0, double a = 0, double t = 0, double k = 0) {
        return Doubles({x, y, z, a, t, k});
    }
    jdoubleArray P3(double x, double y, double z) { return Doubles({x, y, z}); }
    // A null name is passed on as a null Java string, which the lookup must answer with -1.
    jint FindPart(jint h, const char* name) {
        return HInt("FindCollisionPart", "(ILjava/lang/String;)I", h, name ? env->NewStringUTF(name) : nullptr);
    }
    // Visibility is set on the current chunk, so the chunk has to be selected first. It stays
    // selected afterwards, which matters to later calls that work on the current chunk.
    void Show(jint h, const char* chunk, bool on) {
        Select(h, chunk);
        HVoid("SetChunkVisibility", "(IZ)V", h, on ? JNI_TRUE : JNI_FALSE);
    }
};

// The integer part of the first location becomes the origin, and the matrix keeps the remainder.
// Truncation, unlike rounding down, turns -0.5 into 0 and -7.9 into -7. Without withZ the z origin
// is 0 and the matrix holds the full 7.9.
TEST_F(HierMeshCollision, OriginIsTruncatedTowardZero) {
    struct Case {
        double x, y, z;
        bool withZ;
        double x0, y0, z0;
    } cases[] = {
        {-0.5, 0.5, 7.9, false, 0, 0, 0},
        {-1.5, 2.75, -7.9, true, -1, 2, -7},
        {3000000.25, -4000000.75, 100.25, true, 3000000, -4000000, 100},
    };
    for (const Case& c : cases) {
        QueryFrame frame;
        ASSERT_TRUE(frame.Read(env, At(c.x, c.y, c.z), c.withZ, "test"));
        EXPECT_EQ(frame.x0, c.x0) << c.x;
        EXPECT_EQ(frame.y0, c.y0) << c.y;
        EXPECT_EQ(frame.z0, c.z0) << c.z;
        // Elements 12 and 14 are the x and z translation relative to the origin: for 3000000.25
        // the matrix holds 0.25.
        EXPECT_FLOAT_EQ(frame.m.m[12], static_cast<float>(c.x - c.x0));
        EXPECT_FLOAT_EQ(frame.m.m[14], static_cast<float>(c.z - c.z0));
    }
}

TEST_F(HierMeshCollision, PartsOfVisibleActiveChunksOnly) {
    const jint h = LoadTwoBodies();
    ASSERT_NE(h, 0);
    // The test reaches the object directly so that it can clear the masks of a single collision
    // entry below.
    HierMeshObj& o = *Object(h);
    // Find's results serve both as the expected part answers and as indices into the collision
    // entries.
    const jint fore = Find(h, "Fore"), aft = Find(h, "Aft");
    // The rows are steps of one sequence, since each "before" leaves its change in place. With
    // both chunks hidden nothing is found; showing Fore brings it back; clearing Fore's masks
    // gives -1 because Aft is still hidden; showing Aft then makes the search pass over Fore and
    // answer Aft.
    struct Case {
        const char* name;
        std::function<void()> before;
        jint expected;
    } cases[] = {
        {"nose", [] {}, fore},
        {"TAIL", [] {}, fore},
        {"Fin", [] {}, -1},
        {nullptr, [] {}, -1},
        {"Nose", [&] { Show(h, "Fore", false); }, aft},
        {"Nose", [&] { Show(h, "Aft", false); }, -1},
        {"Nose", [&] { Show(h, "Fore", true); }, fore},
        // An entry that takes no part, on a visible chunk.
        {"Nose", [&] { o.collision.entries[fore].singleMask = o.collision.entries[fore].multiMask = 0; }, -1},
        {"Nose", [&] { Show(h, "Aft", true); }, aft},
    };
    for (const Case& c : cases) {
        // The change has to run just before its own lookup, not while the table is built, or later
        // rows would affect earlier ones.
        c.before();
        EXPECT_EQ(FindPart(h, c.name), c.expected) << (c.name ? c.name : "null");
    }

    // The box of a part of the current chunk.
    Select(h, "Aft");
    // The array starts out as nines, so an element the native failed to write would show in the
    // comparison.
    jfloatArray box = Floats(std::vector<float>(6, 9.0f));
    EXPECT_EQ(HInt("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", h, env->NewStringUTF("tail"), box), 1);
    // Three minima, then three maxima, in the chunk's own frame: the tail spans x -1.5 to -0.5
    // here, though it lies at -5.5 to -4.5 about the object.
    EXPECT_EQ(Read(box), (std::vector<float>{-1.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f}));
    Select(h, "Wing");
    EXPECT_EQ(HInt("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", h, env->NewStringUTF("tail"), box), 0)
        << "no collision block";
}

TEST_F(HierMeshCollision, QueriesFarFromTheOriginAnswerAsNearIt) {
    const jint h = LoadTwoBodies();
    const jint other = LoadTwoBodies();
    // Fore's nose spans x 0.5..1.5 about the object, Aft's tail x -5.5..-4.5.
    for (const double far : {0.0, 5000000.0, -3000000.0}) {
        SCOPED_TRACE(far);
        // The object stands at -0.5, so its nose covers 0 to 1 and the point at 0.7 is inside.
        EXPECT_EQ(HInt("DetectCollisionPoint", "(I[D[D)I", h, At(far - 0.5), P3(far + 0.7, 0, 0)), 1);
        // Text(0) names the chunk and Text(2) the part that was hit.
        EXPECT_STREQ(CollisLastHit.Text(0), "Fore");
        EXPECT_STREQ(CollisLastHit.Text(2), "Nose");
        EXPECT_EQ(HInt("DetectCollisionPoint", "(I[D[D)I", h, At(far - 0.5), P3(far - 2.5, 0, 0)), 0);
        // Measured from the object this point is at -4.7, inside Aft's tail, while the point
        // before it is at -2.0, where there is no part.
        EXPECT_EQ(HInt("DetectCollisionPoint", "(I[D[D)I", h, At(far - 0.5), P3(far - 5.2, 0, 0)), 1);
        EXPECT_STREQ(CollisLastHit.Text(0), "Aft");
        EXPECT_STREQ(CollisLastHit.Text(2), "Tail");
        // The two centres differ by 0.2 in height, which is enough to turn a hit into a miss.
        EXPECT_EQ(HInt("DetectCollisionSphere", "(I[D[DF)I", h, At(far + 10), P3(far + 10, 0, 0.9), 0.5f), 1);
        EXPECT_EQ(HInt("DetectCollisionSphere", "(I[D[DF)I", h, At(far + 10), P3(far + 10, 0, 1.1), 0.5f), 0);
        EXPECT_EQ(HInt("DetectCollisionWithAABox", "(I[D[DFFF)I", h, At(far + 10), P3(far + 11, 0, -1), 0.6f, 0.0f,
                       0.6f),
                  1);
        // The result is a fraction of the segment: from -8 to the face at -5.5 is 2.5 of a length
        // of 10, hence 0.25. A miss gives -1.
        EXPECT_NEAR(HFloat("DetectCollisionLine", "(I[D[D[D)F", h, At(far), P3(far - 8, 0, 0), P3(far + 2, 0, 0)),
                    0.25f, 1e-5f)
            << "Aft's tail face at x -5.5";
        EXPECT_EQ(HFloat("DetectCollisionLine", "(I[D[D[D)F", h, At(far), P3(far - 8, 5, 0), P3(far + 2, 5, 0)), -1.0f);
        // The segment passes through both chunks, and the nose and tail of each give four hits.
        // The first entry is Aft's tail, the part nearest to the segment's start.
        EXPECT_EQ(HInt("DetectCollisionLineMulti", "(I[D[D[D)I", h, At(far), P3(far - 8, 0, 0), P3(far + 2, 0, 0)), 4);
        EXPECT_STREQ(CollisHitList.hits[0].chunkName, "Aft");
        EXPECT_STREQ(CollisHitList.hits[0].partName, "Tail");
        // Two objects: the second placed about the first one's origin.
        EXPECT_EQ(HInt("DetectCollision", "(I[DI[D)I", h, At(far - 0.3), other, At(far + 2.9)), 1);
        EXPECT_EQ(std::string(CollisLastHit.Text(0)) + "|" + CollisLastHit.Text(1), "Fore|Aft");
        EXPECT_EQ(HInt("DetectCollision", "(I[DI[D)I", h, At(far - 0.3), other, At(far + 10)), 0);
    }
    // Quadrilaterals take the integer part of z as well.
    const std::vector<double> acrossNose = {11, -1, 99, 11, 1, 99, 11, 1, 101, 11, -1, 101};
    // A hit gives 0 here and a miss -1, so the value must not be taken as true or false.
    EXPECT_EQ(HFloat("DetectCollisionQuad", "(I[D[D)F", h, At(10, 0, 100.25), Doubles(acrossNose)), 0.0f);
    EXPECT_EQ(HInt("DetectCollisionQuadMultiH", "(I[D[D)I", h, At(10, 0, 100.25), Doubles(acrossNose)), 1);
    EXPECT_EQ(HFloat("DetectCollisionQuad", "(I[D[D)F", h, At(20, 0, 100.25), Doubles(acrossNose)), -1.0f);
    // A mesh against the object.
    const jint mesh = Load("h/body.sim");
    // At 2.2 apart the plain mesh touches Fore, and the second hit text is then the name of the
    // mesh; at 6.3 apart there is no hit.
    EXPECT_EQ(HInt("DetectCollisionMesh", "(I[DI[D)I", h, At(-0.3), mesh, At(1.9)), 1);
    EXPECT_EQ(std::string(CollisLastHit.Text(0)) + "|" + CollisLastHit.Text(1), "Fore|Body");
    EXPECT_EQ(HInt("DetectCollisionMesh", "(I[DI[D)I", h, At(-0.3), mesh, At(6)), 0);
    // A hidden chunk takes no part.
    Show(h, "Aft", false);
    // This is the query that hit Aft's tail above with the origin at 0; hiding the chunk is the
    // single difference.
    EXPECT_EQ(HInt("DetectCollisionPoint", "(I[D[D)I", h, At(-0.5), P3(-5.2, 0, 0)), 0);
}

TEST_F(HierMeshCollision, HorizontalPlaneIgnoresTheOriginShift) {
    const jint h = LoadTwoBodies();
    // The plane is a normal and a constant, with points on it giving 0: z - 10 = 0.
    const jdoubleArray z10 = Doubles({0, 0, 1, -10});
    // The answer is the depth below the plane: an object at 9.8 reaches down to 9.3, and 10 - 9.3
    // = 0.7.
    const float near = HFloat("DetectCollisionPlane", "(I[D[D)F", h, At(0.5, 0.5, 9.8), z10);
    EXPECT_NEAR(near, 0.7f, 1e-5f) << "the bodies' bottom at 9.3";
    // Moving the origin adds normal times origin to the constant. With x and y of the normal at 0
    // this adds nothing, so the results are compared exactly.
    EXPECT_EQ(HFloat("DetectCollisionPlane", "(I[D[D)F", h, At(5000.5, 7000.5, 9.8), z10), near);
    // A tilted plane moves with the origin.
    const double s = std::sqrt(0.5);
    // In both calls the plane passes through the object's location, so the depths agree. With
    // origin 5000 the constant -5000.5 s becomes -0.5 s, the value of the second call; if the
    // shift were left out, the first depth would be off by thousands. The products round, hence
    // the comparison with tolerance.
    EXPECT_FLOAT_EQ(HFloat("DetectCollisionPlane", "(I[D[D)F", h, At(5000.5, 0, 0), Doubles({s, 0, s, -5000.5 * s})),
                    HFloat("DetectCollisionPlane", "(I[D[D)F", h, At(0.5, 0, 0), Doubles({s, 0, s, -0.5 * s})));
}

TEST_F(HierMeshCollision, ForgedHandlesAndShortArrays) {
    const jint h = LoadTwoBodies();
    // A value next to a real handle, which must be recognised as naming no object.
    const jint forged = h + 1;
    const jint mesh = Load("h/body.sim");
    jdoubleArray place = At(0);
    jdoubleArray point = P3(0, 0, 0);
    jdoubleArray quad = Doubles(std::vector<double>(12));
    // The message tells which argument was refused: a second object is named by its class, and a
    // mesh argument as Mesh.
    const std::string meshCorrupted = "java.lang.RuntimeException: internal pointer to object Mesh is corrupted";
    const std::string otherCorrupted =
        "java.lang.RuntimeException: internal pointer to object HierMeshObj is corrupted";
    // With both handles forged, DetectCollision reports the other one, so that handle is checked
    // first. The mesh query given a valid HierMesh handle as its mesh is refused as well, which
    // shows that the kind of object is checked and not just its existence. The array rows use a
    // valid handle, so that the call gets as far as the length check.
    struct Case {
        const char* name;
        // The return type double lets int and float natives share one table. The value is ignored,
        // since the exception is what counts.
        std::function<double()> call;
        std::string text;
    } cases[] = {
        {"FindCollisionPart", [&] { return FindPart(forged, "Nose"); }, kCorrupted},
        {"GetCollisionPartBoundBox",
         [&] {
             return HInt("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", forged, env->NewStringUTF("Nose"),
                         Floats(std::vector<float>(6)));
         },
         kCorrupted},
        {"DetectCollision own", [&] { return HInt("DetectCollision", "(I[DI[D)I", forged, place, h, place); },
         kCorrupted},
        {"DetectCollision other", [&] { return HInt("DetectCollision", "(I[DI[D)I", h, place, forged, place); },
         otherCorrupted},
        {"DetectCollision both", [&] { return HInt("DetectCollision", "(I[DI[D)I", forged, place, forged, place); },
         otherCorrupted},
        {"DetectCollisionMesh other",
         [&] { return HInt("DetectCollisionMesh", "(I[DI[D)I", h, place, h, place); }, meshCorrupted},
        {"DetectCollisionMesh own",
         [&] { return HInt("DetectCollisionMesh", "(I[DI[D)I", forged, place, mesh, place); }, kCorrupted},
        {"DetectCollisionWithAABox",
         [&] { return HInt("DetectCollisionWithAABox", "(I[D[DFFF)I", forged, place, point, 1.0f, 0.0f, 1.0f); },
         kCorrupted},
        {"DetectCollisionSphere", [&] { return HInt("DetectCollisionSphere", "(I[D[DF)I", forged, place, point, 1.0f); },
         kCorrupted},
        {"DetectCollisionPoint", [&] { return HInt("DetectCollisionPoint", "(I[D[D)I", forged, place, point); },
         kCorrupted},
        {"DetectCollisionLine",
         [&] { return HFloat("DetectCollisionLine", "(I[D[D[D)F", forged, place, point, point); }, kCorrupted},
        {"DetectCollisionLineMulti",
         [&] { return HInt("DetectCollisionLineMulti", "(I[D[D[D)I", forged, place, point, point); }, kCorrupted},
        {"DetectCollisionQuad", [&] { return HFloat("DetectCollisionQuad", "(I[D[D)F", forged, place, quad); },
         kCorrupted},
        {"DetectCollisionQuadMultiH",
         [&] { return HInt("DetectCollisionQuadMultiH", "(I[D[D)I", forged, place, quad); }, kCorrupted},
        {"DetectCollisionPlane",
         [&] { return HFloat("DetectCollisionPlane", "(I[D[D)F", forged, place, Doubles({0, 0, 1, 0})); },
         kCorrupted},
        // Short and missing arrays.
        {"short location",
         [&] { return HInt("DetectCollisionPoint", "(I[D[D)I", h, Doubles({0, 0, 0, 0, 0}), point); },
         "java.lang.RuntimeException: HierMesh location: array of 5 elements, 6 needed"},
        {"null location", [&] { return HFloat("DetectCollisionLine", "(I[D[D[D)F", h, nullptr, point, point); },
         "java.lang.RuntimeException: HierMesh location: null array"},
        {"short second location",
         [&] { return HInt("DetectCollision", "(I[DI[D)I", h, place, h, Doubles({0, 0, 0})); },
         "java.lang.RuntimeException: HierMesh location: array of 3 elements, 6 needed"},
        {"short point", [&] { return HInt("DetectCollisionSphere", "(I[D[DF)I", h, place, Doubles({0, 0}), 1.0f); },
         "java.lang.RuntimeException: HierMesh point: array of 2 elements, 3 needed"},
        {"short quad",
         [&] { return HFloat("DetectCollisionQuad", "(I[D[D)F", h, place, Doubles(std::vector<double>(11))); },
         "java.lang.RuntimeException: HierMesh quad: array of 11 elements, 12 needed"},
        {"short plane", [&] { return HFloat("DetectCollisionPlane", "(I[D[D)F", h, place, Doubles({0, 0, 1})); },
         "java.lang.RuntimeException: HierMesh plane: array of 3 elements, 4 needed"},
        {"short box",
         [&] {
             // The part box is asked of the current chunk, so one that has a Nose is selected
             // before the short array is passed.
             Select(h, "Fore");
             return HInt("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", h, env->NewStringUTF("Nose"),
                         Floats({0}));
         },
         "java.lang.RuntimeException: HierMesh.GetCollisionPartBoundBox: array of 1 elements, 6 needed"},
    };
    for (const Case& c : cases) {
        c.call();
        // The pending exception has to be taken after each call: JNI allows few calls while one is
        // pending, and it would otherwise be blamed on the next row.
        const std::string thrown = testhost::TakeException();
        // The start of the text is compared, so anything that follows the message is left open. A
        // call that threw nothing does not match.
        EXPECT_EQ(thrown.substr(0, c.text.size()), c.text) << c.name;
    }
}

}  // namespace

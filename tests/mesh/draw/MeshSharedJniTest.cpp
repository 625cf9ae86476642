// The MeshShared natives through a real JVM: the 2048-instance limit before
// any array is read, host arrays shorter than the count, a handle that is
// no mesh (the draw stops there, the light detail comes back), the shadow
// natives and the refused high-quality volumes.
#include "mesh/objects/MeshObj.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"

#include "MeshJni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kShared[] = "com/qorvex/ux7/engine/MeshShared";
// JNI signature: a boolean, the count, then the int handles, double positions and float angles,
// returning void. The shadow natives below take the same without the boolean.
const char kArray[] = "(ZI[I[D[F)V";
const char kShadowArray[] = "(I[I[D[F)V";

class MeshSharedNatives : public MeshJni {
protected:
    void SetUp() override {
        MeshJni::SetUp();
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        testhost::TakePrintedLines();
        PlaceCamera({0.0, 0.0, 50.0, 0.0, -90.0, 0.0});
        // No exception may be left from the set-up, or a test's first check would report it as its
        // own.
        EXPECT_EQ(testhost::TakeException(), "");
    }
    void RenderArray(jint n, jintArray meshes, jdoubleArray positions, jfloatArray angles) {
        CallVoid(kShared, "RenderArray", kArray, JNI_FALSE, n, meshes, positions, angles);
    }
};

TEST_F(MeshSharedNatives, TheInstanceLimit) {
    RenderArray(2049, nullptr, nullptr, nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: r_arr: too many objs")
        << "refused before the arrays are read";
    CallVoid(kShared, "RenderArrayShadowProjective", kShadowArray, 2049, nullptr, nullptr, nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: r_arrsh: too many objs");
    // Exactly 2048 instances must still pass. Each needs one handle, three position values and
    // three angles, so the two larger arrays hold 6144 elements.
    const jint wing = Load("h/wing.sim");
    const int n = 2048;
    RenderArray(n, Ints(std::vector<jint>(n, wing)), Doubles(std::vector<double>(3 * n, 0.0)),
                Floats(std::vector<float>(3 * n, 0.0f)));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(LightDetailFactor, 1.0f);
    // A count of zero with empty arrays is valid and raises nothing.
    RenderArray(0, Ints({}), Doubles({}), Floats({}));
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(MeshSharedNatives, ShortHostArrays) {
    const jint wing = Load("h/wing.sim");
    // Only the handles are short here: two instances need 2 handles, 6 position values and 6
    // angles. The next call supplies both handles and cuts the positions to 5, so that each
    // message can come from one array alone.
    RenderArray(2, Ints({wing}), Doubles(std::vector<double>(6)), Floats(std::vector<float>(6)));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: MeshShared.RenderArray: array of 1 elements, 2 needed");
    RenderArray(2, Ints({wing, wing}), Doubles(std::vector<double>(5)), Floats(std::vector<float>(6)));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: MeshShared.RenderArray: array of 5 elements, 6 needed");
    CallVoid(kShared, "RenderArrayShadowVolume", kShadowArray, 1, Ints({wing}), Doubles({0, 0}), Floats({0, 0, 0}));
    // The message names RenderArrayShadow although RenderArrayShadowVolume was called, so the
    // expected text must not be derived from the native's name.
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: MeshShared.RenderArrayShadow: array of 2 elements, 3 needed");
}

TEST_F(MeshSharedNatives, AHandleThatIsNoMesh) {
    const jint wing = Load("h/wing.sim");
    // The array lengths are right, so the call gets past the length checks and fails on the handle
    // 777. It stands between two valid ones, so the failure comes in the middle of the array.
    RenderArray(3, Ints({wing, 777, wing}), Doubles(std::vector<double>(9, 0.0)), Floats(std::vector<float>(9, 0.0f)));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Mesh is corrupted");
    EXPECT_EQ(LightDetailFactor, 1.0f) << "the factor is restored";
    // Handle 0 is refused like any other invalid one, not skipped as an empty slot.
    CallVoid(kShared, "RenderArrayShadowProjective", kShadowArray, 2, Ints({wing, 0}), Doubles(std::vector<double>(6)),
             Floats(std::vector<float>(6)));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Mesh is corrupted");
}

TEST_F(MeshSharedNatives, Shadows) {
    const jint wing = Load("h/wing.sim");
    // Both natives share one signature, so the same two instances, at (0, 0, 10) and (5, 5, 10),
    // serve for each.
    for (const char* native : {"RenderArrayShadowProjective", "RenderArrayShadowVolume"}) {
        CallVoid(kShared, native, kShadowArray, 2, Ints({wing, wing}), Doubles({0, 0, 10, 5, 5, 10}),
                 Floats(std::vector<float>(6, 0.0f)));
        EXPECT_EQ(testhost::TakeException(), "") << native;
    }
    // The arguments are well formed for one instance, so the exception can only be the native's
    // own refusal and not a length or handle error.
    CallVoid(kShared, "RenderArrayShadowVolumeHQ", kShadowArray, 1, Ints({wing}), Doubles({0, 0, 0}),
             Floats({0, 0, 0}));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: array volume HQ - not realised");
}

}  // namespace

// The natives of LightPoint and Sun called through a real JVM.
#include "foundation/host/ErrorReport.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"

#include "RenderNatives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Calls the LightPoint and Sun natives by class name, method name and JNI signature, then checks
// what comes back to the Java side and what changed in the C++ globals FrameLightList, SunState
// and CurEnv. New gives an int handle that leads the arguments of the natives working on one
// light, and Finalize ends that handle. A bad handle or a short array raises a RuntimeException,
// whereas a value that is not finite is ignored without one. Because the globals are shared, the
// tests clear the render list and finalize their lights before they end.
TEST_F(RenderNatives, LightPointFieldsAndTheRenderList) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    const jint a = CallInt(lp, "New", "()I");
    const jint b = CallInt(lp, "New", "()I");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, a);
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.5f, 2.5f, 3.5f);
    CallVoid(lp, "setColor", "(IFFF)V", a, 0.1f, 0.2f, 0.3f);
    CallVoid(lp, "setEmit", "(IFF)V", a, 4.0f, 50.0f);
    // The getters fill an array supplied by the caller instead of returning one, so the same array
    // serves several calls.
    jfloatArray three = Floats({0, 0, 0});
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    EXPECT_EQ(Read(three), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    CallVoid(lp, "getColor", "(I[F)V", a, three);
    EXPECT_EQ(Read(three), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    jfloatArray two = Floats({0, 0});
    CallVoid(lp, "getEmit", "(I[F)V", a, two);
    EXPECT_EQ(Read(two), (std::vector<float>{4.0f, 50.0f}));

    CallVoid(lp, "addToRender", "(I)V", a);
    // Only a is listed at this point, so the mark becomes 1: a lies before it and b, added next,
    // lies after it.
    CallVoid(lp, "setOffset", "(FFF)V", 10.0f, 0.0f, 0.0f);
    CallVoid(lp, "addToRender", "(I)V", b);
    EXPECT_EQ(LightPoint_RenderCount(), 2);
    CallVoid(lp, "clearRender", "()V");
    EXPECT_EQ(LightPoint_RenderCount(), 0);
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    EXPECT_EQ(Read(three)[0], 1.5f) << "before the mark";
    CallVoid(lp, "Finalize", "(I)V", a);
    CallVoid(lp, "Finalize", "(I)V", b);
}

TEST_F(RenderNatives, AFreedLightIsNeverUsedAgain) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    const jint a = CallInt(lp, "New", "()I");
    const jint b = CallInt(lp, "New", "()I");
    CallVoid(lp, "addToRender", "(I)V", a);
    CallVoid(lp, "addToRender", "(I)V", b);
    CallVoid(lp, "Finalize", "(I)V", a);
    // Freed while listed: out of the list at once.
    EXPECT_EQ(LightPoint_RenderCount(), 1);
    // b was second and has moved down to index 0, so the list has no gap where a was.
    EXPECT_EQ(LightPoint_RenderList()[0], LightPoint_Find(b));
    const std::string corrupted = "java.lang.RuntimeException: internal pointer to object LightPoint is corrupted";
    for (const char* call : {"addToRender", "Finalize"}) {
        CallVoid(lp, call, "(I)V", a);
        // Taking the exception also readies the next pass, which must raise its own.
        EXPECT_EQ(testhost::TakeException(), corrupted) << call;
    }
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    // The sevens show whether a failed getter writes to the array: they must still be there after
    // the exception.
    jfloatArray three = Floats({7, 7, 7});
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    EXPECT_EQ(Read(three), (std::vector<float>{7, 7, 7}));
    // Handle 0 is treated like a freed one and gives the same message.
    CallVoid(lp, "getColor", "(I[F)V", 0, three);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    EXPECT_EQ(LightPoint_RenderCount(), 1);
    // A short array for a good light.
    CallVoid(lp, "getEmit", "(I[F)V", b, Floats({0}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: LightPoint.getEmit: array of 1 elements, 2 needed");
    CallVoid(lp, "clearRender", "()V");
    CallVoid(lp, "Finalize", "(I)V", b);
}

// ---- Sun ----

// New, clearRender, setOffset and Sun.setNative never store their env; the
// other LightPoint natives only before raising the handle error.
TEST_F(RenderNatives, LightsKeepTheStoredEnvUnlessTheHandleIsBad) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    // Starts from null so that a native storing its env shows up in the check further down.
    CurEnv = nullptr;
    const jint a = CallInt(lp, "New", "()I");
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.0f, 2.0f, 3.0f);
    CallVoid(lp, "setOffset", "(FFF)V", 0.0f, 0.0f, 0.0f);
    CallVoid(lp, "addToRender", "(I)V", a);
    CallVoid(lp, "clearRender", "()V");
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 0.0f, 0.0f, 1.0f, 0.4f, 0.7f, 0.9f, 1.0f,
             1.0f, 1.0f);
    CallVoid(lp, "Finalize", "(I)V", a);
    EXPECT_EQ(CurEnv, nullptr);
    // The handle was finalized just above, so this call takes the error path, the one case here in
    // which env gets stored.
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(CurEnv, env);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: internal pointer to object LightPoint is corrupted");
}

// A light's place, colour, intensity and range, the offset and the sun's
// values that are not finite numbers (they would become map cells and colour
// bytes) leave what the natives would set as it was.
TEST_F(RenderNatives, LightsAndTheSunKeepWhatTheyHadForValuesThatAreNotFinite) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    // SunState is global and setNative overwrites it, so a copy is kept and put back at the end.
    const SunStateRec sunAtStart = SunState;
    const jint light = CallInt(lp, "New", "()I");
    CallVoid(lp, "setPos", "(IFFF)V", light, 1.0f, 2.0f, 3.0f);
    CallVoid(lp, "setColor", "(IFFF)V", light, 0.1f, 0.2f, 0.3f);
    CallVoid(lp, "setEmit", "(IFF)V", light, 4.0f, 50.0f);
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 1.0f, 0.0f, 0.0f, 0.4f, 0.7f, 0.9f, 1.0f,
             0.9f, 0.8f);
    // The list is empty, so the mark becomes 0, and the offset gets values that differ from the
    // 0.5 used later.
    CallVoid(lp, "setOffset", "(FFF)V", 5.0f, 6.0f, 7.0f);
    testhost::TakePrintedLines();
    // Gathers everything the five natives can set into one vector of 23 floats: 8 from the light,
    // 4 from the offset and its mark, 11 from the sun. One comparison then covers all of it, and a
    // NaN that got through would fail too, since NaN never equals itself.
    auto lightState = [&] {
        std::vector<float> all;
        for (const char* getter : {"getPos", "getColor"}) {
            jfloatArray three = Floats({0, 0, 0});
            CallVoid(lp, getter, "(I[F)V", light, three);
            for (float v : Read(three)) all.push_back(v);
        }
        jfloatArray two = Floats({0, 0});
        CallVoid(lp, "getEmit", "(I[F)V", light, two);
        for (float v : Read(two)) all.push_back(v);
        const FrameLightListRec& list = FrameLightList;
        all.insert(all.end(), {static_cast<float>(list.offsetMark), list.offset[0], list.offset[1], list.offset[2]});
        const SunStateRec& sun = SunState;
        all.insert(all.end(), {sun.toSun.x, sun.toSun.y, sun.toSun.z, sun.sunLight.x, sun.sunLight.z, sun.sunAmbient,
                               sun.sunDiffuse, sun.sunSpecular, sun.sunColour[0], sun.sunColour[1], sun.sunColour[2]});
        return all;
    };
    const std::vector<float> before = lightState();
    const struct {
        const char* native;
        // How many leading floats of the array passed to call are used; it also bounds the slots
        // tried below.
        int values;
        std::function<void(const float*)> call;
    } natives[] = {
        {"LightPoint.setPos", 3, [&](const float* v) { CallVoid(lp, "setPos", "(IFFF)V", light, v[0], v[1], v[2]); }},
        {"LightPoint.setColor", 3,
         [&](const float* v) { CallVoid(lp, "setColor", "(IFFF)V", light, v[0], v[1], v[2]); }},
        {"LightPoint.setEmit", 2, [&](const float* v) { CallVoid(lp, "setEmit", "(IFF)V", light, v[0], v[1]); }},
        {"LightPoint.setOffset", 3, [&](const float* v) { CallVoid(lp, "setOffset", "(FFF)V", v[0], v[1], v[2]); }},
        {"Sun.setNative", 9,
         [&](const float* v) {
             CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", v[0], v[1], v[2], v[3], v[4], v[5],
                      v[6], v[7], v[8]);
         }},
    };
    for (const auto& n : natives) {
        for (int slot = 0; slot < n.values; ++slot) {
            for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
                // The other slots hold a finite 0.5, which differs from each value set above. A
                // native that stored its good arguments before meeting the bad one would therefore
                // be caught, so a call has to be refused as a whole.
                float values[9] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
                values[slot] = bad;
                n.call(values);
                EXPECT_EQ(lightState(), before) << n.native << " value " << slot << " " << bad;
            }
        }
        // Checked once per native after all its bad calls, for instance 9 slots x 3 values = 27
        // for the sun.
        ExpectNonFiniteWarningAtMostOnce(n.native);
    }
    EXPECT_EQ(testhost::TakeException(), "");
    // Also takes the mark back from 0 to -1, so the offset does not reach a later test.
    CallVoid(lp, "clearRender", "()V");
    CallVoid(lp, "Finalize", "(I)V", light);
    SunState = sunAtStart;
}

TEST_F(RenderNatives, SunFromTheHost) {
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 1.0f, 0.0f, 0.0f, 0.4f, 0.7f, 0.9f, 1.0f,
             0.9f, 0.8f);
    // The light direction is not just the negated toSun: z is about -0.45 although the sun was
    // given with z = 0. The length stays about 1, as 0.8909 squared plus 0.4543 squared shows.
    EXPECT_NEAR(SunState.sunLight.x, -0.8909f, 1e-4);
    EXPECT_NEAR(SunState.sunLight.z, -0.4543f, 1e-4);
    // toSun keeps the direction exactly as given.
    EXPECT_EQ(SunState.toSun.x, 1.0f);
    EXPECT_EQ(SunState.sunAmbient, 0.4f);
    EXPECT_EQ(SunState.sunColour[1], 0.9f);
}

}  // namespace

// The natives of ScreenMode called through a real JVM, over the display
// stand-in.
#include "platform/DisplayTest.h"

#include "RenderNatives.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// EGet takes an index and an array of three ints, which it fills with width, height and colour
// depth. The arrays of -1 show that a refused index leaves the caller's values as they were.
TEST_F(RenderNatives, ScreenModesAreListedAndTested) {
    const char* sm = "com/qorvex/qmx/ScreenMode";
    jintArray mode = Ints({0, 0, 0});
    EXPECT_TRUE(CallBool(sm, "EGet", "(I[I)Z", 1, mode));
    EXPECT_EQ(Read(mode), (std::vector<jint>{800, 600, 32}));
    jintArray untouched = Ints({-1, -1, -1});
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 4, untouched));
    EXPECT_EQ(Read(untouched), (std::vector<jint>{-1, -1, -1}));
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    EXPECT_EQ(Read(mode), (std::vector<jint>{1024, 768, 32}));
    // -1 and -2 name the current and the registry mode of the enumeration;
    // an index below them is past the list.
    ASSERT_TRUE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600, 32})));
    // After the switch to 800 x 600 the two special indices must differ: -1 follows the switch,
    // while -2 still gives 1024 x 768, so ESet changes the current mode and not the registry's.
    jintArray current = Ints({0, 0, 0}), registry = Ints({0, 0, 0});
    EXPECT_TRUE(CallBool(sm, "EGet", "(I[I)Z", -1, current));
    EXPECT_EQ(Read(current), (std::vector<jint>{800, 600, 32}));
    EXPECT_TRUE(CallBool(sm, "EGet", "(I[I)Z", -2, registry));
    EXPECT_EQ(Read(registry), (std::vector<jint>{1024, 768, 32}));
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", -3, untouched));
    EXPECT_EQ(Read(untouched), (std::vector<jint>{-1, -1, -1}));
    // A mode that fails its test is not offered.
    const W32_DisplayMode modes[] = {{640, 480, 16, 60, 0, DISP_CHANGE_BADMODE, DISP_CHANGE_BADMODE}};
    W32_SetDisplayModes(modes, 1, -1);
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 0, mode));
    // An array that is too short is reported by a Java exception as well as by the false result,
    // so the exception is fetched and its text compared.
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 0, Ints({0, 0})));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ScreenMode.EGet: array of 2 elements, 3 needed");
}

TEST_F(RenderNatives, SwitchingPicksTheLastListedModeAtTheDefaultRate) {
    // The fifth number of a record comes back as dmDisplayFlags and so tells which record was
    // chosen. The last two are the answers to testing the mode at its listed rate and at the
    // default rate. The third record is picked although its own rate answers with a restart, and
    // the fourth is passed over because it has 16 bits, not 32.
    const W32_DisplayMode modes[] = {
        {800, 600, 32, 60, 1, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 32, 60, 2, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 32, 85, 3, DISP_CHANGE_RESTART, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 16, 100, 4, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
    };
    W32_SetDisplayModes(modes, 4, 0);
    const char* sm = "com/qorvex/qmx/ScreenMode";
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", Ints({1024, 768, 32})));
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    const DEVMODEA switched = W32_LastDisplayChange();
    EXPECT_EQ(switched.dmDisplayFlags, 3u) << "the 85 Hz record, enumerated last";
    EXPECT_EQ(switched.dmDisplayFrequency, 0u) << "at the driver's default rate";
    // The orientation is left out of the requested fields, so the switch does not ask for a change
    // of it.
    EXPECT_EQ(switched.dmFields & DM_DISPLAYORIENTATION, 0u);
    jintArray mode = Ints({0, 0, 0});
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    EXPECT_EQ(Read(mode), (std::vector<jint>{1024, 768, 32}));

    // No such mode: nothing switched.
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({1280, 1024, 32})));
    // The count still stands at 1, which shows that the unknown mode was turned down before any
    // display change was requested.
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    // Null returns to the registry's mode.
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", static_cast<jintArray>(nullptr)));
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    EXPECT_EQ(Read(mode), (std::vector<jint>{800, 600, 32}));
}

TEST_F(RenderNatives, ASwitchThatFailsIsReportedAsAFailure) {
    const char* sm = "com/qorvex/qmx/ScreenMode";
    W32_SetDisplayChangeResult(DISP_CHANGE_FAILED);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600, 32})));
    // The change was requested once and refused, unlike the modes below, which are rejected before
    // a request is made.
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    // The return to the registry's mode is true whatever happens.
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", static_cast<jintArray>(nullptr)));
    W32_SetDisplayChangeResult(DISP_CHANGE_SUCCESSFUL);
    // A mode whose default rate fails its test is not switched to.
    const W32_DisplayMode modes[] = {{800, 600, 32, 75, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_BADMODE}};
    W32_SetDisplayModes(modes, 1, 0);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600, 32})));
    EXPECT_EQ(W32_DisplayChangeCount(), 0);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600})));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ScreenMode.ESet: array of 2 elements, 3 needed");
}

}  // namespace

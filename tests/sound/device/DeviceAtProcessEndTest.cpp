// A process that exits while the sound device runs, in the test's own
// program (the JVM hosts: DeviceAtProcessEndJniTest.cpp): it ends with its
// own exit code, and the wave-file device's file is whole. Under
// ThreadSanitizer a race on the way out ends the process with the
// sanitizer's code instead.
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "support/DeviceTestSupport.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace snd;

namespace {

class DeviceAtProcessEnd : public soundtest::DeviceFolder {};

TEST_F(DeviceAtProcessEnd, AProcessThatExitsWhileTheDeviceRunsEndsWithItsCode) {
    testhost::SetEnv("UX7_SOUND_WAVE", (dir / "played.wav").c_str());
    dsx::UseMemoryDevice(false);
    UX7_EXPECT_EXIT(
        {
            setControl(kCtlSoundOn, 1);
            if (!initializeDevice(3)) std::_Exit(9);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    testhost::UnsetEnv("UX7_SOUND_WAVE");
    EXPECT_TRUE(soundtest::wholeDeviceWave(dir.Read("played.wav")));
}

}  // namespace

// A host that ends while the sound device runs, as a simulator that quits
// without shutting the sound down first: the process ends with the host's own
// exit code, however the host ends, and the wave-file device's file is whole,
// its header holding the data written. Each host is a JVM process of its own
// (com.qorvex.test.EndingSoundHost) on the library under test.
#include "support/LibraryUnderTest.h"
#include "support/SoundTestSupport.h"

#include "HostProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A plain JVM cannot load a library built with a sanitizer (its run time
// must come first). (clang 14 tells of its sanitizers by __has_feature only.)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

struct Ending {
    const char* how;
    int exitCode;
    const char* why;
};

TEST(DeviceAtProcessEnd, TheHostEndsWithItsOwnCodeAndTheDevicesFileWhole) {
    if (kSanitizerBuild) GTEST_SKIP() << "a plain JVM cannot load a sanitizer build";
    const Ending endings[] = {
        {"exit", 3, "System.exit(3)"},
        {"return", 0, "main returns: the launcher's 0"},
        {"throw", 1, "an uncaught exception: the launcher's 1"},
    };
    for (const Ending& e : endings) {
        testhost::TempDir dir;
        const testhost::HostRun run =
            testhost::RunHostProcess(dir.Path(), {"UX7_SOUND_WAVE=" + (dir / "played.wav")},
                                     "com.qorvex.test.EndingSoundHost", {soundtest::libraryUnderTest().file, e.how});
        EXPECT_EQ(run.exitCode, e.exitCode) << e.why << "\n" << run.output;
        EXPECT_NE(run.output.find("the device runs"), std::string::npos) << e.why << "\n" << run.output;
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << e.why << "\n" << run.output;

        // Its header holds all the device wrote, at least the frame the host
        // waited for.
        EXPECT_TRUE(soundtest::wholeDeviceWave(dir.Read("played.wav"))) << e.why;
    }
}

}  // namespace

#include "platform/FaultGuard.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

int* volatile nowhere = nullptr;

int answer(void* context) { return *static_cast<int*>(context); }
// Deliberately a store through null, left to the guard: the sanitizer build's
// null check would report it first.
__attribute__((no_sanitize("null"), noinline)) int faulting(void*) {
    *nowhere = 1;
    return 5;
}

#ifndef _WIN32
void (*currentSegvHandler())(int) {
    struct sigaction now = {};
    sigaction(SIGSEGV, nullptr, &now);
    return now.sa_handler;
}
#endif

int throwing(void*) {
    try {
        throw 7;
    } catch (int) {
        return 8;
    }
}

}  // namespace

TEST(FaultGuardTest, BodyThatReturnsGivesItsResult) {
    int value = 42, result = 0;
    EXPECT_EQ(FaultGuard_Run(answer, &value, &result), 1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(FaultGuard_Run(answer, &value, nullptr), 1);
}

// An exception thrown and caught inside the body is no fault.
TEST(FaultGuardTest, ExceptionCaughtInsideTheBodyIsNoFault) {
    int result = 0;
    EXPECT_EQ(FaultGuard_Run(throwing, nullptr, &result), 1);
    EXPECT_EQ(result, 8);
}

// An access fault abandons the body; the guard can be used again, and (on
// Linux) the handlers that were there before are back.
TEST(FaultGuardTest, AccessFaultAbandonsTheBody) {
#ifndef _WIN32
    void (*before)(int) = currentSegvHandler();
#endif
    for (int round = 0; round < 3; ++round) {
        int result = -7;
        EXPECT_EQ(FaultGuard_Run(faulting, nullptr, &result), 0);
        EXPECT_EQ(result, -7);
    }
#ifndef _WIN32
    EXPECT_EQ(currentSegvHandler(), before);
#endif
    int value = 3, result = 0;
    EXPECT_EQ(FaultGuard_Run(answer, &value, &result), 1);
    EXPECT_EQ(result, 3);
}

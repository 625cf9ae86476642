#include "platform/FaultGuard.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

int* volatile nowhere = nullptr;

int answer(void* context) { return *static_cast<int*>(context); }
int faulting(void*) {
    *nowhere = 1;
    return 5;
}

void (*currentSegvHandler())(int) {
    struct sigaction now = {};
    sigaction(SIGSEGV, nullptr, &now);
    return now.sa_handler;
}

}  // namespace

TEST(FaultGuardTest, BodyThatReturnsGivesItsResult) {
    int value = 42, result = 0;
    EXPECT_EQ(FaultGuard_Run(answer, &value, &result), 1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(FaultGuard_Run(answer, &value, nullptr), 1);
}

// An access fault abandons the body; the guard can be used again, and the
// handlers that were there before are back.
TEST(FaultGuardTest, AccessFaultAbandonsTheBody) {
    void (*before)(int) = currentSegvHandler();
    for (int round = 0; round < 3; ++round) {
        int result = -7;
        EXPECT_EQ(FaultGuard_Run(faulting, nullptr, &result), 0);
        EXPECT_EQ(result, -7);
    }
    EXPECT_EQ(currentSegvHandler(), before);
    int value = 3, result = 0;
    EXPECT_EQ(FaultGuard_Run(answer, &value, &result), 1);
    EXPECT_EQ(result, 3);
}

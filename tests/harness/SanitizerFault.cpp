// A fault that a sanitizer stops, made while standard error is captured as
// a test case captures it: "undefined" (a signed overflow, UBSan), "address"
// (a write past a heap block, ASan), "leak" (a block never freed, which
// LeakSanitizer reports at the end), "forked" (the overflow in a forked
// child, as in a death test), "forked-leak" (the leak in a forked child that
// ends as the suites' forked runs end, without exit handlers). Ends with 0
// only when nothing stopped it.
#include "ForkedChild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

volatile int largest = INT_MAX;
char* volatile leaked = nullptr;

void Fault(const char* kind) {
    testing::internal::CaptureStderr();
    if (std::strcmp(kind, "address") == 0) {
        char* volatile block = new char[4];
        block[4] = 1;
        delete[] block;
    } else if (std::strcmp(kind, "leak") == 0) {
        leaked = new char[64];
        leaked = nullptr;
    } else {
        volatile int sum = largest + 1;
        (void)sum;
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "";
    const bool leak = std::strcmp(kind, "forked-leak") == 0;
    if (!leak && std::strcmp(kind, "forked") != 0) {
        Fault(kind);
        return 0;
    }
    const pid_t child = fork();
    if (child == 0) {
        Fault(leak ? "leak" : "undefined");
        testhost::EndForkedChild(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 3;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

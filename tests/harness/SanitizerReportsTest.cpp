// A sanitizer's report made while a case captures standard error reaches
// the program's error stream: each fault of sanitizer_fault, its error
// stream a file, must leave its report there. Every report ends the
// program with the code no program of ours ends with, a leak's and
// UndefinedBehaviorSanitizer's too, and a leak's in a forked run that ends
// without exit handlers (the suites' forked runs): with leak checks off, or
// a report ending with 1 (a debriefing's own code), a faulty program would
// pass every test that judges it by its code.
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

// sanitizer_fault with 'kind', its standard error into the folder's
// errors.txt.
Outcome FaultProgram(const std::string& kind, const testhost::TempDir& dir) {
    const std::string file = dir / "errors.txt";
    Outcome run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 2) < 0) _exit(120);
        execl(UX7_SANITIZER_FAULT, UX7_SANITIZER_FAULT, kind.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    if (child < 0 || waitpid(child, &run.status, 0) != child) return run;
    run.errors = dir.Read("errors.txt");
    return run;
}

TEST(SanitizerReports, AReportInACaptureReachesTheErrorStream) {
    const struct {
        const char* kind;
        const char* report;
    } cases[] = {
        {"undefined", "runtime error: signed integer overflow"},
        {"address", "ERROR: AddressSanitizer: heap-buffer-overflow"},
        {"leak", "ERROR: LeakSanitizer: detected memory leaks"},
        // A forked child's run time would otherwise write to a file of its own.
        {"forked", "runtime error: signed integer overflow"},
        // No exit handler runs there, LeakSanitizer's neither.
        {"forked-leak", "ERROR: LeakSanitizer: detected memory leaks"},
    };
    const testhost::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Outcome run = FaultProgram(c.kind, dir);
        ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), UX7_SANITIZER_EXIT_CODE) << "the sanitizer stops the program";
        EXPECT_THAT(run.errors, testing::HasSubstr(c.report));
    }
}

}  // namespace

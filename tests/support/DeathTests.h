// Death tests that a run may leave out.
//
// A death test runs its statement in a process of its own. Under Wine that
// process is a Windows one, started by GoogleTest's Windows code, which ends
// the whole test program when the start fails (abort: exit status 3, with
// its message lost in the error stream it captures at that moment). Wine
// fails a start now and then on a busy machine, and every such process
// costs Wine more than the statement costs the test. The generators' death
// tests check a stopped run's messages, files and exit code, which the same
// code gives on both systems; the Windows side of a stop (the exit code a
// Windows parent reads, the logs kept, the commit abandoned) is checked by
// the tests that run the programs themselves. So with UX7_SKIP_DEATH_TESTS=1
// in the environment (.ci/wine-tests.sh) a test is skipped at its first
// death test, the checks before it having run; Linux runs them all.
#pragma once

#include <gtest/gtest.h>

namespace testhost {

// Whether UX7_SKIP_DEATH_TESTS=1 is in the environment.
bool DeathTestsSkipped();

}  // namespace testhost

// EXPECT_EXIT and EXPECT_DEATH, or the test skipped from here on.
#define UX7_EXPECT_EXIT(statement, predicate, matcher) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_                      \
    if (::testhost::DeathTestsSkipped())               \
        GTEST_SKIP() << "a death test";                \
    else                                               \
        EXPECT_EXIT(statement, predicate, matcher)
#define UX7_EXPECT_DEATH(statement, matcher) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_            \
    if (::testhost::DeathTestsSkipped())     \
        GTEST_SKIP() << "a death test";      \
    else                                     \
        EXPECT_DEATH(statement, matcher)

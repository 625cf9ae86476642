// The end of a run forked from a test program (Linux): the child goes on in
// the test program's own code, with a copy of its heap.
#pragma once

namespace testhost {

// Ends the child with 'code' as _exit does: no exit handlers, no buffers
// flushed twice (the parent's are the child's copies). In the sanitizer
// builds LeakSanitizer checks the child first, as it checks a program at its
// end: a block the run left unreachable ends the child with the sanitizers'
// exit code and its report. What the test program holds (its globals, the
// stack the child was forked on) stays reachable; what only another thread
// of the parent held would not, so fork with one thread running.
[[noreturn]] void EndForkedChild(int code);

// Whether a child's exit code is the one a sanitizer's report ends it with
// (UX7_SANITIZER_EXIT_CODE, tests/CMakeLists.txt): no run of ours ends so.
bool SanitizerStopped(int exitCode);

}  // namespace testhost

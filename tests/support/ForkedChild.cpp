#include "ForkedChild.h"

#include <cstdlib>

// LeakSanitizer comes with AddressSanitizer (clang 14 tells of it by
// __has_feature only).
#if defined(__SANITIZE_ADDRESS__)
#define UX7_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UX7_LEAK_CHECK 1
#endif
#endif

#ifdef UX7_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace testhost {

void EndForkedChild(int code) {
#ifdef UX7_LEAK_CHECK
    // The check a program's exit makes, and its end: with leaks it ends the
    // process with the sanitizers' exit code; with detect_leaks=0 it does
    // nothing.
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}

bool SanitizerStopped(int exitCode) { return exitCode == UX7_SANITIZER_EXIT_CODE; }

}  // namespace testhost

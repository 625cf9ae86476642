/*
 * Answers from two sources in turn: the test hook's name, compared with the part of the path after
 * its last slash or backslash, then the platform's own check.
 */
#include "common/files/WriteDenied.h"

#include "common/text/AsciiCase.h"

#include "platform/PathResolve.h"

#include <cstdlib>

namespace {

bool TestWriteDenied(const std::string& target) {
    const char* name = std::getenv("UX7_TEST_WRITE_DENIED");
    if (!name || !*name) return false;
    const std::size_t cut = target.find_last_of("/\\");
    return ascii::EqualNoCase(target.c_str() + (cut == std::string::npos ? 0 : cut + 1), name);
}

}  // namespace

bool WriteDenied(const std::string& target) { return TestWriteDenied(target) || platform::WriteDenied(target); }

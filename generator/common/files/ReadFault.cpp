#include "common/files/ReadFault.h"

#include "common/text/AsciiCase.h"

#include "platform/FailingReads.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The hook as set: the file's name, from which byte its reads fail (-1: its
// opens fail) and which open it takes (0: every one).
struct ReadHook {
    std::string name;
    int64_t from = -1;
    long only = 0;
};

bool HookOf(ReadHook& hook) {
    const char* text = std::getenv("UX7_TEST_READ_FAIL");
    if (!text || !*text) return false;
    hook.name = text;
    const std::size_t colon = hook.name.rfind(':');
    if (colon != std::string::npos) {
        hook.only = std::strtol(hook.name.c_str() + colon + 1, nullptr, 10);
        hook.name.erase(colon);
    }
    const std::size_t at = hook.name.rfind('@');
    if (at != std::string::npos) {
        hook.from = std::strtoll(hook.name.c_str() + at + 1, nullptr, 10);
        if (hook.from < 0) hook.from = 0;
        hook.name.erase(at);
    }
    return true;
}

// An open of the file the hook names, of the hook's form; counts it, and
// tells whether the hook takes it.
bool Takes(const ReadHook& hook, const char* name, bool partWay) {
    if (!name || (hook.from >= 0) != partWay) return false;
    const char* last = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') last = p + 1;
    }
    if (!ascii::EqualNoCase(last, hook.name.c_str())) return false;
    static long opened = 0;
    return hook.only == 0 || ++opened == hook.only;
}

}  // namespace

bool TestReadFails(const char* name) {
    ReadHook hook;
    return HookOf(hook) && Takes(hook, name, false);
}

std::FILE* WithTestReadFault(const char* name, std::FILE* file) {
    ReadHook hook;
    if (!file || !HookOf(hook) || !Takes(hook, name, true)) return file;
    return platform::FailReadsFrom(file, hook.from);
}

#include "common/files/ReadFault.h"

#include "common/text/AsciiCase.h"

#include "platform/FailingReads.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The hook as set: the file's or folder's name, from which byte its reads
// fail (-1: its opens fail), or after how many entries a folder's listing
// does (-1: at its start), whether its seeks fail instead (its reads then
// never do), and which open or listing it takes (0: every one).
struct ReadHook {
    std::string name;
    bool folder = false;
    int64_t from = -1;
    bool seeks = false;
    long only = 0;
};

enum class Use { kOpen, kRead, kListing };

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
        hook.seeks = hook.name.compare(at + 1, std::string::npos, "seek") == 0;
        hook.from = hook.seeks ? INT64_MAX : std::strtoll(hook.name.c_str() + at + 1, nullptr, 10);
        if (hook.from < 0) hook.from = 0;
        hook.name.erase(at);
    }
    if (!hook.name.empty() && (hook.name.back() == '\\' || hook.name.back() == '/')) {
        hook.folder = true;
        hook.name.pop_back();
    }
    return true;
}

// An open or a listing of what the hook names, of the hook's form; counts
// it, and tells whether the hook takes it.
bool Takes(const ReadHook& hook, const char* name, Use use) {
    if (!name || hook.folder != (use == Use::kListing)) return false;
    if (use != Use::kListing && (hook.from >= 0) != (use == Use::kRead)) return false;
    std::string last = name;
    while (!last.empty() && (last.back() == '/' || last.back() == '\\')) last.pop_back();
    const std::size_t cut = last.find_last_of("/\\");
    if (cut != std::string::npos) last.erase(0, cut + 1);
    if (!ascii::EqualNoCase(last.c_str(), hook.name.c_str())) return false;
    static long opened = 0;
    return hook.only == 0 || ++opened == hook.only;
}

}  // namespace

bool TestReadFails(const char* name) {
    ReadHook hook;
    return HookOf(hook) && Takes(hook, name, Use::kOpen);
}

std::FILE* WithTestReadFault(const char* name, std::FILE* file) {
    ReadHook hook;
    if (!file || !HookOf(hook) || !Takes(hook, name, Use::kRead)) return file;
    return hook.seeks ? platform::FailSeeks(file) : platform::FailReadsFrom(file, hook.from);
}

int64_t TestListingFailsAfter(const std::string& folder) {
    ReadHook hook;
    if (!HookOf(hook) || !Takes(hook, folder.c_str(), Use::kListing)) return -1;
    return hook.from < 0 ? 0 : hook.from;
}

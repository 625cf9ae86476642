#include "common/files/ReadFault.h"

#include "common/text/AsciiCase.h"

#include <cstdlib>
#include <string>

bool TestReadFails(const char* name) {
    const char* hook = std::getenv("UX7_TEST_READ_FAIL");
    if (!hook || !*hook || !name) return false;
    std::string wanted = hook;
    long only = 0;
    const std::size_t colon = wanted.rfind(':');
    if (colon != std::string::npos) {
        only = std::strtol(wanted.c_str() + colon + 1, nullptr, 10);
        wanted.erase(colon);
    }
    const char* last = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') last = p + 1;
    }
    if (!ascii::EqualNoCase(last, wanted.c_str())) return false;
    static long opened = 0;
    return only == 0 || ++opened == only;
}

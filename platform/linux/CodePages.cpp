// The code-page calls of Windows on Linux, over glibc's iconv.
#include "platform/Win32.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;

// iconv's name of a Windows code page number.
void IconvName(UINT codePage, char* out, size_t size) {
    if (codePage == CP_ACP) codePage = kAnsiCodePage;
    if (codePage == CP_OEMCP) codePage = kOemCodePage;
    if (codePage == CP_UTF8) {
        std::snprintf(out, size, "UTF-8");
    } else {
        std::snprintf(out, size, "CP%u", codePage);
    }
}

}  // namespace

UINT GetACP(void) { return kAnsiCodePage; }

UINT GetOEMCP(void) { return kOemCodePage; }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR bytes, int count, LPWSTR wide, int wideCount) {
    if (!bytes || count == 0 || count < -1 || wideCount < 0 || (wideCount > 0 && !wide)) return 0;
    const size_t length = count == -1 ? std::strlen(bytes) + 1 : static_cast<size_t>(count);
    char name[32];
    IconvName(codePage, name, sizeof name);
    iconv_t converter = iconv_open("UTF-16LE", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return 0;

    // Every byte gives at most two units (a surrogate pair from UTF-8).
    std::vector<char> units(4 * length + 4);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* out = units.data();
    size_t outLeft = units.size();
    const size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    // A shift state or a partial character left at the end fails too.
    const bool complete = converted != static_cast<size_t>(-1) && inLeft == 0 &&
                          iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!complete) return 0;

    const size_t produced = (units.size() - outLeft) / 2;
    if (wideCount == 0) return static_cast<int>(produced);
    if (produced > static_cast<size_t>(wideCount)) return 0;
    for (size_t i = 0; i < produced; ++i) {
        wide[i] = static_cast<WCHAR>(static_cast<uint8_t>(units[2 * i]) | (static_cast<uint8_t>(units[2 * i + 1]) << 8));
    }
    return static_cast<int>(produced);
}

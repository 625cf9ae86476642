/*
 * Asks iconv what a byte of a code page means, in both directions, and writes a page out as a text
 * file from those answers. Each lookup goes through UTF-32LE, whose units are four bytes without a
 * byte-order mark, so the size of the output tells whether the answer was one character. The file
 * writer puts one line for each byte the page defines.
 */
#include "CodePageOracle.h"

#include <iconv.h>

#include <cstdio>

namespace fonttest {

namespace {

// Converts 'in' from one encoding to another; false when iconv refuses.
bool Convert(const char* to, const char* from, const char* in, size_t inSize, unsigned char* out, size_t* outSize) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* source = const_cast<char*>(in);
    char* target = reinterpret_cast<char*>(out);
    size_t left = *outSize;
    // Pages that combine characters hold the last one back until the flush.
    const size_t done = iconv(cd, &source, &inSize, &target, &left);
    const bool flushed = done != static_cast<size_t>(-1) && iconv(cd, nullptr, nullptr, &target, &left) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!flushed || inSize != 0) return false;
    *outSize -= left;
    return true;
}

}  // namespace

int IconvUnicode(const char* page, int byte) {
    const char in = static_cast<char>(byte);
    unsigned char out[8];
    size_t size = sizeof out;
    // A size other than 4 would be no character or several, which one int cannot hold, so it
    // counts as undefined too.
    if (!Convert("UTF-32LE", page, &in, 1, out, &size) || size != 4) return -1;
    return out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
}

int IconvByte(const char* page, int unicode) {
    const char in[4] = {static_cast<char>(unicode), static_cast<char>(unicode >> 8), static_cast<char>(unicode >> 16),
                        static_cast<char>(unicode >> 24)};
    unsigned char out[8];
    size_t size = sizeof out;
    if (!Convert(page, "UTF-32LE", in, 4, out, &size) || size != 1) return -1;
    return out[0];
}

std::string CodePageFileOf(const char* page) {
    std::string text = "; made from iconv's " + std::string(page) + "\n";
    for (int b = 128; b < 256; ++b) {
        const int u = IconvUnicode(page, b);
        if (u < 0) continue;
        char line[64];
        std::snprintf(line, sizeof line, "0x%02X\t0x%04X\n", b, u);
        text += line;
    }
    return text;
}

}  // namespace fonttest

/*
 * Serves headerless PCM whose format comes from a caller's format object or from a text side file
 * read during open(). open() tests the flags PlainFile kept rather than its argument, so a flag
 * word of 0 that reuses earlier flags still has its effect. The side file is scanned as pairs of
 * word and number, each known key setting one field of the format at once; a missing side file
 * leaves the format as it was.
 */
#include "io/RawFile.h"

#include "base/SoundLog.h"

#include "platform/PathResolve.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace snd {

namespace {

constexpr int kWordSize = 512;

// Lets unique_ptr close the side file on every way out, including an exception from a format
// setter.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

int skipSpace(std::FILE* in) {
    int c;
    do c = std::fgetc(in);
    while (c != EOF && std::isspace(c));
    return c;
}

// A word of up to 511 characters, as "%511s" reads it. False at the end.
bool readWord(std::FILE* in, char* word) {
    int c = skipSpace(in);
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !std::isspace(c) && n < kWordSize - 1) {
        word[n++] = static_cast<char>(c);
        c = std::fgetc(in);
    }
    // The stopping character goes back to the stream, so a word longer than 511 characters
    // continues in the next read.
    if (c != EOF) std::ungetc(c, in);
    word[n] = '\0';
    return true;
}

// A decimal integer as "%d" reads it (saturating instead of overflowing).
// False, leaving the character that stopped it unread, when there is none.
bool readNumber(std::FILE* in, int& value) {
    int c = skipSpace(in);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::fgetc(in);
    }
    // A sign already taken is not put back: of "-x", only the x remains for the next word.
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) std::ungetc(c, in);
        return false;
    }
    long long magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        // Digits stop being added once the magnitude passes INT_MAX, so it stays near 21 billion
        // at most and cannot overflow a long long. The remaining digits are still consumed:
        // "99999999999" is read whole and clamped to 2,147,483,647.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (c - '0');
        c = std::fgetc(in);
    }
    if (c != EOF) std::ungetc(c, in);
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) signedValue = INT_MAX;
    if (signedValue < INT_MIN) signedValue = INT_MIN;
    value = static_cast<int>(signedValue);
    return true;
}

}  // namespace

bool RawFile::setFormat(const AudioFormat* format) {
    if (!format || format->formatTag() != kWaveFormatPcm) return false;
    format_.assign(format);
    return true;
}

bool RawFile::open(const char* name, uint32_t flags) {
    if (!file_.open(name, flags)) return false;
    if (file_.flags() & kOpenModify) file_.file().endHook(0);
    if (file_.flags() & kOpenSideFile) readSideFile(name);
    return true;
}

uint32_t RawFile::sampleCount() {
    uint32_t blockAlign = format_.blockAlign();
    // A trailing partial frame is dropped: 1,001 bytes of 2-byte frames count as 500.
    return blockAlign ? dataSize() / blockAlign : 0;
}

std::string RawFile::sideFileName(const char* name) {
    std::string side = name ? name : "";
    size_t dot = side.rfind('.');
    if (dot == std::string::npos) return side + ".fmt";
    static const char kExtension[] = ".fmt";
    size_t oldLength = side.size();
    // "kick.wav" becomes "kick.fmt", and "a.pcm16" is cut to "a.fmt" once the four characters are
    // used up. "a.au" has room for only three and becomes "a.fm".
    for (size_t i = 0; dot + i < oldLength; ++i) {
        if (i >= sizeof kExtension - 1) {
            side.resize(dot + i);
            break;
        }
        side[dot + i] = kExtension[i];
    }
    return side;
}

void RawFile::readSideFile(const char* name) {
    std::string sideName = sideFileName(name);
    std::unique_ptr<std::FILE, FileCloser> in(platform::OpenFile(sideName.c_str(), "rt"));
    if (!in) return;
    char word[kWordSize];
    while (readWord(in.get(), word)) {
        int value;
        if (!readNumber(in.get(), value)) {
            logError("invalid arguments %s in %s\n", word, sideName.c_str());
            // The text that stopped the number is read next as a key, so "sr abc bits 16" logs two
            // errors and then still sets the bits.
            continue;
        }
        uint32_t v = static_cast<uint32_t>(value);
        if (compareNoCase(word, "sr") == 0) format_.setSampleRate(v);
        else if (compareNoCase(word, "bits") == 0) format_.setBitsPerSample(v);
        else if (compareNoCase(word, "chs") == 0) format_.setChannels(v);
        else logError("invalid key %s in %s\n", word, sideName.c_str());
    }
}

}  // namespace snd

#include "common/files/TextIo.h"

#include "common/files/FileCommit.h"
#include "common/files/ReadFault.h"
#include "common/files/StateFileRead.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// The names the open streams were opened by (a closed stream's entry stays
// until its address is opened again: the table stays as small as the number
// of streams open at once).
std::map<const std::FILE*, std::string>& StreamNames() {
    static std::map<const std::FILE*, std::string> names;
    return names;
}

}  // namespace

void SkipByteOrderMark(std::FILE* file) {
    static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    int c = std::fgetc(file);
    if (c != kMark[0]) {
        if (c != EOF) std::ungetc(c, file);
        return;
    }
    for (int i = 1; i < 3; ++i) {
        if (std::fgetc(file) != kMark[i]) {
            // Text that merely begins with the mark's first byte.
            std::rewind(file);
            return;
        }
    }
}

std::FILE* OpenTextFile(const char* name) {
    std::FILE* file = WithTestReadFault(name, OpenForReading(name));
    if (!file) return nullptr;
    StreamNames()[file] = name;
    SkipByteOrderMark(file);
    return file;
}

void StopIfReadFailed(std::FILE* file) {
    if (!file || !std::ferror(file)) return;
    const auto named = StreamNames().find(file);
    StopUnreadableStateFile(named != StreamNames().end() ? named->second.c_str() : "");
}

bool WriteText(std::FILE* file, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && std::fputc('\r', file) == EOF) return false;
        if (std::fputc(*p, file) == EOF) return false;
    }
    return true;
}

namespace {

// fgets with "\r\n" read as "\n": the bytes given (a NUL among them is
// given as it stands), -1 when a read failed (then nothing is given).
int ReadPiece(char* buffer, int size, std::FILE* file) {
    if (size <= 1) return 0;
    int n = 0;
    while (n < size - 1) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // (Also a failure of an earlier read of the stream's reader: the error
    // stays set.)
    buffer[std::ferror(file) ? 0 : n] = '\0';
    return std::ferror(file) ? -1 : n;
}

}  // namespace

TextRead TryReadText(char* buffer, int size, std::FILE* file) {
    const int n = ReadPiece(buffer, size, file);
    if (n < 0) return TextRead::kFailed;
    return n == 0 ? TextRead::kEnd : TextRead::kText;
}

char* ReadText(char* buffer, int size, std::FILE* file) {
    const TextRead read = TryReadText(buffer, size, file);
    if (read == TextRead::kFailed) StopIfReadFailed(file);
    return read == TextRead::kText ? buffer : nullptr;
}

namespace {

// TryReadLine; 'heldNul' tells whether the bytes read held a NUL (also
// when they read as no line).
TextRead ReadWholeLine(std::FILE* file, std::string& line, bool& heldNul) {
    line.clear();
    char piece[1024];
    int n;
    bool cut = false;  // a NUL ended the line's text
    bool ended = false;
    while ((n = ReadPiece(piece, sizeof piece, file)) > 0) {
        ended = piece[n - 1] == '\n';
        if (!cut) {
            const std::size_t text = std::strlen(piece);
            line.append(piece, text);
            cut = text < static_cast<std::size_t>(n);
        }
        if (ended) break;
    }
    heldNul = cut;
    if (n < 0) {
        line.clear();
        return TextRead::kFailed;
    }
    // The line ends where the file's line ends, its text at a NUL, as the
    // C string functions read it (the line end kept).
    if (cut && ended) line += '\n';
    return line.empty() ? TextRead::kEnd : TextRead::kText;
}

}  // namespace

TextRead TryReadLine(std::FILE* file, std::string& line) {
    bool heldNul = false;
    return ReadWholeLine(file, line, heldNul);
}

bool ReadLine(std::FILE* file, std::string& line) {
    bool heldNul = false;
    return ReadLine(file, line, heldNul);
}

bool ReadLine(std::FILE* file, std::string& line, bool& heldNul) {
    const TextRead read = ReadWholeLine(file, line, heldNul);
    if (read == TextRead::kFailed) StopIfReadFailed(file);
    return read == TextRead::kText;
}

std::string PrintToString(const char* format, std::va_list args) {
    char small[512];
    std::va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return std::string();
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(n));
    }
    std::vector<char> large(static_cast<size_t>(n) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    return std::string(large.data(), static_cast<size_t>(n));
}

std::string WithoutLineEnd(const char* line) {
    std::string text = line ? line : "";
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

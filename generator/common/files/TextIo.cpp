#include "common/files/TextIo.h"

#include "common/files/FileCommit.h"
#include "common/files/ReadFault.h"
#include "common/files/StateFileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

// What OpenTextFile knows of the streams it opened: the name it was given
// and where the text begins (past a byte-order mark). A closed stream's
// entry stays until its address is opened again: the table stays as small
// as the number of streams open at once.
struct OpenedText {
    std::string name;
    int64_t start = 0;
};

std::map<const std::FILE*, OpenedText>& OpenedTexts() {
    static std::map<const std::FILE*, OpenedText> opened;
    return opened;
}

[[noreturn]] void StopUnreadableStream(std::FILE* file) {
    const auto opened = OpenedTexts().find(file);
    StopUnreadableStateFile(opened != OpenedTexts().end() ? opened->second.name.c_str() : "");
}

// Past a leading byte-order mark: its length (0 or 3), or -1 when text
// that merely begins with the mark's first byte could not be read again
// from its start (the seek back failed: the stream would read on from
// wherever the system left it).
int SkipMark(std::FILE* file) {
    static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    int c = std::fgetc(file);
    if (c != kMark[0]) {
        if (c != EOF) std::ungetc(c, file);
        return 0;
    }
    for (int i = 1; i < 3; ++i) {
        if (std::fgetc(file) != kMark[i]) {
            // Text that merely begins with the mark's first byte.
            return std::fseek(file, 0, SEEK_SET) == 0 ? 0 : -1;
        }
    }
    return 3;
}

}  // namespace

bool SkipByteOrderMark(std::FILE* file) { return SkipMark(file) >= 0; }

std::FILE* OpenTextFile(const char* name) {
    std::FILE* file = WithTestReadFault(name, OpenForReading(name));
    if (!file) return nullptr;
    const int start = SkipMark(file);
    if (start < 0) {
        // Not read from its start: as a file that did not open, which its
        // reader tells from a missing one (StateFileRead.h).
        std::fclose(file);
        errno = EIO;
        return nullptr;
    }
    OpenedTexts()[file] = OpenedText{name, start};
    return file;
}

int64_t TextStart(std::FILE* file) {
    const auto opened = OpenedTexts().find(file);
    return opened != OpenedTexts().end() ? opened->second.start : 0;
}

void RewindOrStop(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_SET) != 0) StopUnreadableStream(file);
}

void RewindTextOrStop(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_SET) != 0 || SkipMark(file) < 0) StopUnreadableStream(file);
}

void StopIfReadFailed(std::FILE* file) {
    if (!file || !std::ferror(file)) return;
    StopUnreadableStream(file);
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

// The bounded line reader (the server's event log), checked line by line
// against an independent reading of the same bytes: where each line begins,
// its text or that it is too long, and the digest of what was read from the
// marked line on (its count and an FNV-1a hash computed here). The input:
//   byte 0  the line limit (0 to 255 characters)
//   byte 1  the first character of the lines to mark (each marked as it is read)
//   byte 2  odd: the rest repeated to over 64 KB (the reader's buffer), so
//           that the buffer is refilled part way through a line
//   the rest: the file
#include "Property.h"
#include "VuskRun.h"

#include "common/files/BoundedLineReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// FNV-1a, 64 bits, written out again here.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Add(const std::string& bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 1099511628211ull;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t limit = data[0];
    const char markFirst = static_cast<char>(data[1]);
    std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);
    if ((data[2] & 1) && !file.empty()) {
        const std::string once = file;
        while (file.size() <= 70 * 1024) file += once;
    }
    fuzz::WriteFile("events.log", file);

    BoundedLineReader reader("events.log", limit);
    fuzz::Expect(reader.IsOpen(), "the file opens");
    // Past a byte-order mark the first line begins at 3.
    size_t at = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t markedFrom = at;
    Hash marked;
    fuzz::Expect(reader.MarkedBytes() == 0 && reader.MarkedHash() == marked.value, "nothing read, nothing marked");
    int64_t number = 0;
    std::string text;
    bool tooLong = false;
    while (reader.Next(text, tooLong)) {
        fuzz::Expect(at < file.size(), "a line where the file has bytes left");
        const size_t newline = file.find('\n', at);
        const size_t end = newline == std::string::npos ? file.size() : newline + 1;
        std::string raw = file.substr(at, (newline == std::string::npos ? file.size() : newline) - at);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        fuzz::Expect(reader.LineNumber() == ++number, "lines counted from 1");
        fuzz::Expect(reader.LineOffset() == static_cast<int64_t>(at), "the line begins where its bytes do");
        fuzz::Expect(tooLong == (raw.size() > limit), "too long exactly past the limit");
        const std::string expected = tooLong ? std::string() : std::string(raw.c_str());
        fuzz::Expect(text == expected, "the line's text up to a NUL byte, without its line end");

        const std::string bytes = file.substr(at, end - at);
        if (!text.empty() && text[0] == markFirst) {
            reader.MarkLine();
            markedFrom = at;
            marked = Hash();
        }
        marked.Add(bytes);
        at = end;
        fuzz::Expect(reader.MarkedBytes() == static_cast<int64_t>(at - markedFrom), "the count of the marked bytes");
        fuzz::Expect(reader.MarkedHash() == marked.value, "the hash of the marked bytes");
    }
    fuzz::Expect(at == file.size() || (at == 0 && file.empty()), "every byte read");
    fuzz::Expect(reader.MarkedBytes() == static_cast<int64_t>(at - markedFrom) && reader.MarkedHash() == marked.value,
                 "the digest at the end");
    return 0;
}

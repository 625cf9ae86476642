/*
 * Loads a section file into one memory block and answers lookups by section, key and line index.
 * Load picks the source, a registered line array or a file, then hands the bytes to ParseText or
 * ParseBinary, which build the tables over that block. FindSect and its relatives turn a name into
 * a section index, which NumLines, SectionName, FindElem and GetElemByIdx then take. Lookups copy
 * text or value records out of the block, so results outlive a later Clear. ParseBinary checks its
 * tables once at load, and the lookups index them without checking again.
 */
#include "foundation/files/SectFile.h"
#include "foundation/files/SectValueCursor.h"

#include "foundation/files/BufFile.h"
#include "foundation/files/ByteOrderMark.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

using sectvalue::ReadInt32;
using sectvalue::ReadUInt16;

namespace {

constexpr unsigned char kEndOfText = 26;
constexpr int kBinaryHeaderSize = 28;
constexpr int kSectionRecordSize = 12;
constexpr int kKeyBuckets = 256;
constexpr int kKeyListAt = 514;  // the key list's place in the key index
constexpr int kSmallKeyIndexLimit = 256;

// Takes in the zero byte, tab, carriage return and line feed as well as the space, so none of them
// survives inside a compacted text line.
inline bool IsBlank(unsigned char c) { return c <= 32; }

// Bytes equal or differing only in bit 0x20.
bool EqualIgnoring20(const char* a, const unsigned char* b, int n) {
    // Besides ASCII case this also equates pairs such as "[" and "{" (0x5B and 0x7B). The caller
    // makes sure that b holds n bytes.
    for (int i = 0; i < n; ++i) {
        const unsigned diff = static_cast<unsigned char>(a[i]) ^ b[i];
        if (diff != 0 && diff != 0x20) return false;
    }
    return true;
}

// ---- Registered in-memory texts ----

std::mutex& MemTextLock() {
    // A local static is built on first use, so registering works even from another file's static
    // initialiser.
    static std::mutex lock;
    return lock;
}

// Addresses are kept as plain numbers: one parsed from a file name is only compared here, and
// becomes a pointer only once it is found.
std::set<uint64_t>& MemTexts() {
    static std::set<uint64_t> texts;
    return texts;
}

uint64_t AddressOf(const char* const* lines) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(lines)); }

// The lines registered under an address, or null.
const char* const* FindMemText(uint64_t address) {
    // The lock guards the set, not the lines. The array and its strings must stay alive until
    // LoadLines has copied them.
    std::lock_guard<std::mutex> guard(MemTextLock());
    if (MemTexts().count(address) == 0) return nullptr;
    return reinterpret_cast<const char* const*>(static_cast<uintptr_t>(address));
}

}  // namespace

// Worked example for "[A": the first step gives 0x5B, which rotates to 0xB6, and xor with 0x41
// gives 0xF7. Binary files store their buckets by this value, so changing it would make their
// sections unfindable.
uint8_t SectKeyHash(const char* text, int n) {
    unsigned h = 0;
    for (int i = 0; i < n; ++i) {
        h = ((h << 1) | (h >> 7)) & 0xffu;
        h ^= static_cast<unsigned char>(text[i]);
    }
    return static_cast<uint8_t>(h);
}

// The hash is taken after the cut, so name, length and hash describe the same characters even when
// the given name was too long.
void SectionKey::Set(const char* sectionName) {
    builder[0] = builder[1] = 0;
    size_t n = std::strlen(sectionName);
    if (n > sizeof name - 1) n = sizeof name - 1;
    std::memcpy(name, sectionName, n);
    name[n] = '\0';
    length = static_cast<uint8_t>(n);
    hash = SectKeyHash(name, static_cast<int>(n));
}

// Rotation distributes over xor, so the joined hash is the head's hash rotated by the tail's
// length, xor the tail's hash. With "[A" (0xF7) and "B]" (0xD9), 0xF7 turned by 2 is 0xDF, and xor
// 0xD9 gives 0x06, the same as hashing "[AB]" directly.
void SectionKey::SetJoined(const SectionKey& head, const SectionKey& tail) {
    const int n = head.length + tail.length;
    if (n > static_cast<int>(sizeof name) - 1) ErrInternal("SectionKey: Too long name '%s%s'", head.name, tail.name);
    // Each character rotates the hash once more, so the head's hash moves
    // on by the tail's length.
    const int turn = tail.length & 7;
    // Eight turns bring a byte back to itself, so only the length modulo 8 matters.
    const unsigned h = head.hash;
    const unsigned rotated = turn ? ((h << turn) | (h >> (8 - turn))) & 0xffu : h;
    // Joining in a local buffer lets head or tail be this very key; its old characters are read
    // before name is overwritten.
    char joined[sizeof name];
    std::memcpy(joined, head.name, head.length);
    std::memcpy(joined + head.length, tail.name, tail.length);
    joined[n] = '\0';
    builder[0] = builder[1] = 0;
    std::memcpy(name, joined, static_cast<size_t>(n) + 1);
    length = static_cast<uint8_t>(n);
    hash = static_cast<uint8_t>(rotated ^ tail.hash);
}

int MemSectFileName(const char* const* lines, char* out, int outSize) {
    const uint64_t address = AddressOf(lines);
    const int n = std::snprintf(out, static_cast<size_t>(outSize), "*%" PRIu64 "*", address);
    // The lines are registered only after the name is known to fit, so a return of 0 leaves
    // nothing to forget.
    if (n < 0 || n >= outSize) return 0;
    std::lock_guard<std::mutex> guard(MemTextLock());
    MemTexts().insert(address);
    return 1;
}

void MemSectFileForget(const char* const* lines) {
    std::lock_guard<std::mutex> guard(MemTextLock());
    // The set holds an address once however often it was registered, so a single call undoes all
    // registrations. A SectFile already loaded has its own copy and is not affected.
    MemTexts().erase(AddressOf(lines));
}

// ---- Loading ----

void SectFile::Clear() {
    // Puts the object back in its unloaded state. With sectionCount at 0 the finders return -1 and
    // CheckSection refuses any index, so the freed tables are not reached.
    sections.reset();
    lines.reset();
    data.reset();
    sectionRecords.reset();
    lineOffsets.reset();
    keyStarts.reset();
    keyList.reset();
    name[0] = '\0';
    dataSize = 0;
    sectionCount = 0;
    lineCount = 0;
    lastFound = -1;
    binary = 0;
}

// A count of 0 still allocates one element, so null means failure alone. Elements of plain types
// start out uninitialised, and the callers must fill them before reading.
template <class T>
T* SectFile::NewArray(int64_t n) {
    T* block = n >= 0 && n < INT32_MAX ? new (std::nothrow) T[static_cast<size_t>(n > 0 ? n : 1)] : nullptr;
    if (!block) ErrNoMemory("SectFile '%s'", name);
    return block;
}

void SectFile::Load(const char* requested, char commentChar) {
    // The name may be this file's own (loading it again).
    const std::string fileNameCopy = requested ? requested : "";
    const char* fileName = requested ? fileNameCopy.c_str() : nullptr;
    // Clearing also empties name, which is why the requested name was copied first: Load(Name(),
    // ...) would otherwise go on with an empty string.
    Clear();
    if (!fileName) ErrGeneral("Open(): null filename");
    std::snprintf(name, sizeof name, "%s", fileName);

    const char* firstStar = std::strchr(fileName, '*');
    if (firstStar) {
        const char* lastStar = std::strrchr(fileName, '*');
        // At least one character must stand between the first and last star, so "*" and "**" are
        // refused.
        if (lastStar - firstStar < 2) ErrGeneral("SectFile: strange filename with '*'");
        // Stays 0 when no digit follows the first star, as in "*ab*"; such a name is then opened
        // as an ordinary file.
        uint64_t address = 0;
        for (const char* c = firstStar + 1; c < lastStar && *c >= '0' && *c <= '9'; ++c) {
            address = address * 10u + static_cast<uint64_t>(*c - '0');
        }
        if (address != 0) {
            const char* const* memLines = FindMemText(address);
            // An address that is not registered, or was forgotten, stops here before anything is
            // read through it.
            if (!memLines) ErrGeneral("SectFile: strange filename with '*'");
            LoadLines(memLines);
            ParseText(dataSize, commentChar);
            return;
        }
    }
    ReadFile(fileName);
    if (binary) {
        ParseBinary(dataSize);
    } else {
        ParseText(dataSize, commentChar);
    }
}

// Rebuilds the bytes of a text file, each line ended by a carriage return and line feed, so
// ParseText needs no second path. The first pass measures and the second copies, so the lines must
// not change in between.
void SectFile::LoadLines(const char* const* memLines) {
    int64_t size = 0;
    for (const char* const* line = memLines; *line; ++line) {
        size += static_cast<int64_t>(std::strlen(*line)) + 2;
        // Checked after each line, so the total plus the two closing bytes still fits the 32-bit
        // sizes used later.
        if (size > INT32_MAX - 8) ErrNoMemory("SectFile '%s'", name);
    }
    if (size < 1) ErrInternal("SectFile '%s' is empty", name);
    data.reset(NewArray<unsigned char>(size + 2));
    unsigned char* at = data.get();
    for (const char* const* line = memLines; *line; ++line) {
        const size_t n = std::strlen(*line);
        std::memcpy(at, *line, n);
        at += n;
        *at++ = '\r';
        *at++ = '\n';
    }
    // The same two closing bytes as ReadFile adds; ParseText relies on them when it looks one byte
    // ahead.
    at[0] = kEndOfText;
    at[1] = 0;
    dataSize = static_cast<int32_t>(size);
}

void SectFile::ReadFile(const char* fileName) {
    BufFile file;
    file.Open(fileName, 0);
    const int32_t length = file.FileLength();
    if (length < 4) ErrInternal("SectFile '%s' is empty", name);
    // Two bytes more: the end mark of the text form and a zero behind it.
    data.reset(NewArray<unsigned char>(int64_t{length} + 2));
    file.Read(data.get(), length);
    file.Close();
    data[length] = kEndOfText;
    data[length + 1] = 0;
    dataSize = length;
    // A file of 28 bytes or fewer cannot hold the header and a section table, so it is read as
    // text even if it begins with byte 1. A longer one beginning with byte 1 must be binary and is
    // never tried as text.
    if (length > kBinaryHeaderSize && data[0] == 1) {
        if (data[1] != 'B' || data[2] != 'S') ErrInternal("SectFile: unsupported binary format in %s", name);
        binary = 1;
        return;
    }
    // The text form reads a leading byte-order mark as nothing: what follows
    // it is held to the same least size.
    if (length - Utf8ByteOrderMarkSize(data.get(), length) < 4) ErrInternal("SectFile '%s' is empty", name);
}

// Works in two passes over the same block: the first squeezes the kept lines to the front as
// zero-terminated strings, the second indexes them. For example "  key  = 5  # note" becomes "key
// = 5" and a zero, 8 bytes.
void SectFile::ParseText(int32_t length, char commentChar) {
    unsigned char* const base = data.get();
    // The search stops at length, so the end mark added by the loader is not found here; only a
    // byte 26 in the text itself cuts it short.
    const unsigned char* end = static_cast<const unsigned char*>(std::memchr(base, kEndOfText, static_cast<size_t>(length)));
    if (!end) end = base + length;
    const unsigned char comment = static_cast<unsigned char>(commentChar);
    // A comment character of 0 means the caller adds none; without that test a zero byte in the
    // text would start a comment.
    auto startsComment = [comment](const unsigned char* p) {
        return *p == '#' || (comment != 0 && *p == comment) || (p[0] == '/' && p[1] == '/');
    };

    // Compact every kept line in place, each ended by a zero. Writing never
    // overtakes reading, and the look-ahead byte always lies in the buffer
    // (the end mark or the zero behind it).
    const unsigned char* r = base + Utf8ByteOrderMarkSize(base, end - base);
    unsigned char* w = base;
    bool inSections = false;
    int32_t keptLines = 0;
    int32_t headers = 0;
    while (r < end) {
        while (r < end && IsBlank(*r)) ++r;
        if (r >= end) break;
        unsigned char* const lineStart = w;
        const bool header = *r == '[';
        // Until the first header is kept, other lines are still scanned but dropped. The first
        // kept line is therefore a header, which the second pass depends on.
        const bool keep = (inSections || header) && !startsComment(r);
        bool blankPending = false;
        while (r < end && *r != '\n') {
            // Tested at each character, so a comment may start inside a word: "a#b" keeps "a".
            if (startsComment(r)) {
                while (r < end && *r != '\n') ++r;
                break;
            }
            const unsigned char c = *r++;
            if (IsBlank(c)) {
                // A carriage return alone makes no blank.
                if (c != '\r') blankPending = true;
                continue;
            }
            // A blank is written only when another character follows, so blanks before a comment
            // or at the line's end leave no trace.
            if (blankPending) {
                *w++ = ' ';
                blankPending = false;
            }
            *w++ = c;
        }
        if (r < end) ++r;  // the line feed
        if (keep && w > lineStart) {
            *w++ = '\0';
            ++keptLines;
            if (header) {
                ++headers;
                inSections = true;
            }
        } else {
            // Moves the write position back so that the next line overwrites the dropped one.
            w = lineStart;
        }
    }
    if (headers == 0) ErrInternal("Non-section file: '%s'", name);

    sections.reset(NewArray<TextSection>(headers));
    lines.reset(NewArray<TextLine>(keptLines));
    sectionCount = headers;
    lineCount = keptLines;
    // Example: "[A]", "x 1", "[B]" lie at offsets 0, 4 and 8, each 4 bytes with its zero. Section
    // 0 gets firstLine 1 and one element, section 1 gets firstLine 3 and none.
    int32_t offset = 0;
    int32_t section = -1;
    for (int32_t i = 0; i < keptLines; ++i) {
        const char* text = reinterpret_cast<const char*>(base + offset);
        // Zero bytes of the source were squeezed out as blanks, so the zeros left are line ends
        // and strlen steps exactly from line to line.
        const int32_t size = static_cast<int32_t>(std::strlen(text)) + 1;
        lines[i] = TextLine{offset, size};
        if (text[0] == '[') {
            TextSection& entry = sections[++section];
            std::snprintf(entry.title, sizeof entry.title, "%s", text);
            entry.elementCount = 0;
            // The header keeps its own entry in lines, but a section's elements start behind it,
            // so element index 0 is the first line after the header.
            entry.firstLine = i + 1;
        } else {
            ++sections[section].elementCount;
        }
        offset += size;
    }
}

void SectFile::Corrupted() const { ErrInternal("SectFile: Binary file corrupted '%s'", name); }

// The order matters: table bounds first, then line offsets, then section records, which refer to
// lines, then the decoding, which needs both. Name items and the key index come last because
// decoding may change bytes they occupy.
void SectFile::ParseBinary(int32_t length) {
    const unsigned char* const base = data.get();
    // Offsets and sizes are summed in 64 bits, so large values from the file cannot wrap round and
    // pass the bounds tests.
    const int64_t size = length;
    // The stored size must equal the real one, which catches a file that was cut short or has
    // bytes appended.
    if (ReadInt32(base + 4) != length) Corrupted();
    const int32_t sectionTotal = ReadInt32(base + 8);
    const int32_t lineTotal = ReadInt32(base + 12);
    const int64_t sectionTable = ReadInt32(base + 16);
    const int64_t keyIndex = ReadInt32(base + 20);
    const int64_t lineTable = ReadInt32(base + 24);
    if (sectionTotal <= 0 || lineTotal < 0) Corrupted();
    if (sectionTable < 0 || sectionTable + int64_t{kSectionRecordSize} * sectionTotal > size) Corrupted();
    if (lineTable < 0 || lineTable + 4 * (int64_t{lineTotal} + 1) > size) Corrupted();
    // Both layouts of the key index end at the same place. With 10 sections the small one reads
    // its list from bytes 524 to 533, and 514 + 2 * 10 = 534 is the end tested here.
    if (keyIndex < 0 || keyIndex + kKeyListAt + 2 * int64_t{sectionTotal} > size) Corrupted();

    // Line offsets: the first as stored, then running sums of the
    // differences; never backwards, never past the end, the last at the end.
    lineOffsets.reset(NewArray<int32_t>(int64_t{lineTotal} + 1));
    // Example for three lines: stored 100, 20, 0, 30 gives offsets 100, 120, 120, 150, so the
    // lines have 20, 0 and 30 bytes and the file must be 150 bytes long.
    int64_t offset = ReadInt32(base + lineTable);
    if (offset < 0 || offset > size) Corrupted();
    lineOffsets[0] = static_cast<int32_t>(offset);
    for (int32_t i = 1; i <= lineTotal; ++i) {
        const int32_t delta = ReadInt32(base + lineTable + 4 * int64_t{i});
        offset += delta;
        if (delta < 0 || offset > size) Corrupted();
        lineOffsets[i] = static_cast<int32_t>(offset);
    }
    if (offset != size) Corrupted();

    sectionRecords.reset(NewArray<BinSection>(sectionTotal));
    for (int32_t s = 0; s < sectionTotal; ++s) {
        const unsigned char* record = base + sectionTable + int64_t{kSectionRecordSize} * s;
        BinSection& section = sectionRecords[s];
        section.nameOffset = ReadInt32(record);
        section.firstLine = ReadInt32(record + 4);
        section.lineCount = ReadUInt16(record + 8);
        section.packedType = record[10];
        section.delta = record[11];
        // With this range checked, LineStart and LineSize can be used for any line of the section,
        // the closing offset included.
        if (section.firstLine < 0 || int64_t{section.firstLine} + section.lineCount > lineTotal) Corrupted();
        if (section.packedType > 4) Corrupted();
        if (section.delta && section.packedType != 1 && section.packedType != 2) Corrupted();
    }
    // Packed blocks stored as differences become running sums. The bytes
    // change only here: everything read from the file below is checked after.
    DecodeDeltaBlocks(sectionTotal);

    // Name items: the length byte and at least the "[" inside the file.
    for (int32_t s = 0; s < sectionTotal; ++s) {
        // The length byte counts itself, so 2 is the least size that leaves room for one
        // character.
        const int32_t at = sectionRecords[s].nameOffset;
        if (at < 0 || at >= length) Corrupted();
        const int itemSize = base[at];
        if (itemSize < 2 || int64_t{at} + itemSize > size) Corrupted();
    }
    if (base[sectionRecords[sectionTotal - 1].nameOffset + 1] != '[') Corrupted();

    // Key index: bucket sizes into 257 starts, and the key list, every entry
    // a section.
    const unsigned char* area = base + keyIndex;
    keyStarts.reset(NewArray<int32_t>(kKeyBuckets + 1));
    keyList.reset(NewArray<int32_t>(sectionTotal));
    const bool small = sectionTotal < kSmallKeyIndexLimit;
    int32_t start = 0;
    keyStarts[0] = 0;
    // Sizes 0, 2, 0, 1 become starts 0, 0, 2, 2, 3; bucket b holds the list entries from
    // keyStarts[b] up to, not including, keyStarts[b + 1]. Testing the sum at each step keeps
    // those positions inside keyList.
    for (int b = 0; b < kKeyBuckets; ++b) {
        start += small ? area[257 + b] : ReadUInt16(area + 2 * b);
        if (start > sectionTotal) Corrupted();
        keyStarts[b + 1] = start;
    }
    for (int32_t i = 0; i < sectionTotal; ++i) {
        const int entry = small ? area[kKeyListAt + sectionTotal + i] : ReadUInt16(area + kKeyListAt + 2 * i);
        if (entry >= sectionTotal) Corrupted();
        keyList[i] = entry;
    }

    // The counts are set last. If a check above raises, they keep the 0 from Clear and the finders
    // report no section in the half-built tables.
    sectionCount = sectionTotal;
    lineCount = lineTotal;
}

// Undoes the differences in place over a section's whole block, running on from one line into the
// next, so a single line cannot be decoded by itself.
void SectFile::DecodeDeltaBlocks(int32_t sectionTotal) {
    unsigned char* const bytes = data.get();
    for (int32_t s = 0; s < sectionTotal; ++s) {
        const BinSection& section = sectionRecords[s];
        if (!section.delta || section.lineCount == 0) continue;
        unsigned char* block = bytes + lineOffsets[section.firstLine];
        const int32_t blockSize = lineOffsets[section.firstLine + section.lineCount] - lineOffsets[section.firstLine];
        if (section.packedType == 1) {
            // Sums wrap at 256: stored 5, 1, 255 becomes 5, 6, 5.
            for (int32_t i = 1; i < blockSize; ++i) block[i] = static_cast<unsigned char>(block[i] + block[i - 1]);
        } else {
            // Works on little-endian 16-bit values that wrap at 65536: 300 followed by 65535 gives
            // 300 and 299. An odd byte at the end is left as it is.
            for (int32_t i = 2; i + 1 < blockSize; i += 2) {
                const unsigned sum = ReadUInt16(block + i) + ReadUInt16(block + i - 2);
                block[i] = static_cast<unsigned char>(sum & 0xffu);
                block[i + 1] = static_cast<unsigned char>((sum >> 8) & 0xffu);
            }
        }
    }
}

// ---- Sections ----

int SectFile::FindSectText(const char* sectionName, int first, int last) {
    if (first == 0 && lastFound >= 0 && lastFound < sectionCount &&
        Str_EqualNoCase(sections[lastFound].title + 1, sectionName + 1)) {
        return lastFound;
    }
    // Titles are compared from the second character on, so the name must not be empty, which
    // FindSect ensures. Of equal titles in the range, this scan takes the first.
    for (int s = first; s <= last; ++s) {
        if (Str_EqualNoCase(sections[s].title + 1, sectionName + 1)) return lastFound = s;
    }
    return -1;
}

// Only the sections in the name's hash bucket are looked at, in key list order. The hash must be
// SectKeyHash of exactly these characters, or the wrong bucket is searched.
int SectFile::FindSectBinary(const char* sectionName, int length, uint8_t hash, int first, int last) {
    const unsigned char* base = data.get();
    for (int k = keyStarts[hash]; k < keyStarts[hash + 1]; ++k) {
        const int s = keyList[k];
        if (s < first || s > last) continue;
        const unsigned char* item = base + sectionRecords[s].nameOffset;
        if (item[0] != length + 1) continue;
        // Item byte 0 is the length and byte 1 the first character, so the comparison starts at
        // byte 2. The first character is not compared, though it took part in the hash.
        if (std::memcmp(item + 2, sectionName + 1, static_cast<size_t>(length - 1)) == 0) return lastFound = s;
    }
    return -1;
}

int SectFile::FindSect(const char* sectionName, int first, int count) {
    if (!sectionName || !sectionName[0] || count <= 0) return -1;
    if (first < 0) first = 0;
    if (first >= sectionCount) return -1;
    // Comparing count with what remains avoids first + count, which would overflow with the
    // default count. Of 10 sections, first 4 with count 3 ends at 6, and with the default count at
    // 9.
    const int last = count > sectionCount - first ? sectionCount - 1 : first + count - 1;
    if (!binary) return FindSectText(sectionName, first, last);
    const size_t length = std::strlen(sectionName);
    if (length > 254) return -1;  // longer than any name item
    const int n = static_cast<int>(length);
    return FindSectBinary(sectionName, n, SectKeyHash(sectionName, n), first, last);
}

int SectFile::GetSect(const char* sectionName, int first, int count) {
    const int s = FindSect(sectionName, first, count);
    if (s < 0) ErrInternal("Can't find '%s' in file '%s'", sectionName ? sectionName : "", name);
    return s;
}

int SectFile::FindSectKey(const SectionKey& key, int first, int count) {
    // The text form has no hash index and searches by the key's name. An empty key also goes this
    // way, and FindSect answers -1.
    if (!binary || key.length == 0) return FindSect(key.name, first, count);
    if (count <= 0) return -1;
    if (first < 0) first = 0;
    if (first >= sectionCount) return -1;
    const int last = count > sectionCount - first ? sectionCount - 1 : first + count - 1;
    return FindSectBinary(key.name, key.length, key.hash, first, last);
}

int SectFile::GetSectKey(const SectionKey& key, int first, int count) {
    const int s = FindSectKey(key, first, count);
    if (s < 0) ErrInternal("Can't find '%s' in file '%s'", key.name, name);
    return s;
}

// Raises for an index outside the file, including the -1 of a failed find, so callers may index
// the tables right after it.
void SectFile::CheckSection(int section, const char* where) const {
    if (section < 0 || section >= sectionCount) {
        ErrInternal("SectFile '%s': %s: Wrong section index: %i", name, where, section);
    }
}

int SectFile::NumLines(int section) {
    CheckSection(section, "NumLines");
    return binary ? sectionRecords[section].lineCount : sections[section].elementCount;
}

void SectFile::SectionName(int section, char* out, int outSize) {
    CheckSection(section, "SectionName");
    if (outSize <= 0) return;
    if (!binary) {
        // A text title too long for the buffer is cut, whereas the binary branch below raises.
        std::snprintf(out, static_cast<size_t>(outSize), "%s", sections[section].title);
        return;
    }
    const unsigned char* item = data.get() + sectionRecords[section].nameOffset;
    const int n = item[0] - 1;
    if (n + 1 > outSize) ErrInternal("SectFile '%s': SectionName: Too long name in section #%i", name, section);
    std::memcpy(out, item + 1, static_cast<size_t>(n));
    out[n] = '\0';
}

// ---- Elements ----

const SectFile::TextLine& SectFile::TextLineAt(int section, int index) const {
    return lines[sections[section].firstLine + index];
}

// The text form yields the trimmed rest of the line, the binary form an items record without the
// key. The first matching line decides.
int SectFile::FindElem(int section, const char* key, char* out, int outSize, int* indexOut) {
    CheckSection(section, "GetElem");
    const int keyLength = static_cast<int>(std::strlen(key));
    if (!binary) {
        const TextSection& entry = sections[section];
        for (int i = 0; i < entry.elementCount; ++i) {
            const TextLine& line = TextLineAt(section, i);
            const char* text = reinterpret_cast<const char*>(data.get() + line.offset);
            const int length = line.size - 1;
            if (length < keyLength) continue;
            if (!EqualIgnoring20(key, reinterpret_cast<const unsigned char*>(text), keyLength)) continue;
            const unsigned char next = static_cast<unsigned char>(text[keyLength]);
            // The key must end where the word ends, so "size" does not match "sizes 3". A line
            // holding only the key matches and gives an empty value.
            if (next != 0 && !IsBlank(next) && next != '=') continue;
            if (length > 255) ErrInternal("StrF: Too long string in file '%s'", name);
            // Only blanks are trimmed, so an equals sign stays part of the value: "key = 5" looked
            // up by "key" gives "= 5".
            const char* value = text + keyLength;
            const char* valueEnd = text + length;
            while (value < valueEnd && IsBlank(static_cast<unsigned char>(*value))) ++value;
            while (valueEnd > value && IsBlank(static_cast<unsigned char>(valueEnd[-1]))) --valueEnd;
            const int n = static_cast<int>(valueEnd - value);
            if (n + 1 > outSize) ErrInternal("SectFile GetElem: Too long string in element '%s'", key);
            std::memcpy(out, value, static_cast<size_t>(n));
            out[n] = '\0';
            if (indexOut) *indexOut = i;
            return 1;
        }
        return 0;
    }

    const BinSection& entry = sectionRecords[section];
    // Packed rows hold bare numbers and no keys, so there is nothing to match.
    if (entry.packedType != 0) return 0;
    for (int i = 0; i < entry.lineCount; ++i) {
        const int line = entry.firstLine + i;
        const unsigned char* text = LineStart(line);
        const int32_t size = LineSize(line);
        // The key is the line's first item, a text item.
        if (size < 1 || text[0] < 2 || text[0] != keyLength + 1 || size < text[0]) continue;
        if (!EqualIgnoring20(key, text + 1, keyLength)) continue;
        // Example: the key "abc" takes 4 bytes and one int16 item 3, so a 7-byte line leaves 3
        // bytes of items. The record stores the count 5 and needs 7 bytes of the buffer.
        const int32_t items = size - text[0];
        if (int64_t{items} + 4 > outSize || items + 2 > 0xffff) ErrInternal("StrF: Too long string in file '%s'", name);
        out[0] = sectvalue::kItems;
        out[1] = static_cast<char>((items + 2) & 0xff);
        out[2] = static_cast<char>(((items + 2) >> 8) & 0xff);
        std::memcpy(out + 3, text + text[0], static_cast<size_t>(items));
        out[3 + items] = '\0';
        // A key with no items behind it counts as absent and ends the search, though out already
        // holds an empty record. The text form reports such a key as found.
        if (items == 0) return 0;
        if (indexOut) *indexOut = i;
        return 1;
    }
    return 0;
}

// Presetting index is only a start value: FindElem fills it whenever it returns 1, and the other
// case raises.
int SectFile::GetElem(int section, const char* key, char* out, int outSize) {
    int index = -1;
    if (!FindElem(section, key, out, outSize, &index)) {
        ErrInternal("SectFile '%s': GetElem: No element '%s' in section #%i", name, key, section);
    }
    return index;
}

void SectFile::GetElemByIdx(int section, int index, char* out, int outSize) {
    if (section < 0 || section >= sectionCount) ErrGeneral("SectFile '%s': GetElemByIdx: Wrong section index: %i", name, section);
    // NumLines is reached only after the section index has passed the test above, so a bad section
    // is reported as misuse by this method and not by NumLines.
    if (index < 0 || index >= NumLines(section)) {
        ErrGeneral("SectFile '%s': GetElemByIdx: Wrong element index (%i) in section #%i", name, index, section);
    }
    if (!binary) {
        const TextLine& line = TextLineAt(section, index);
        // The stored size includes the terminating zero, so the copy below needs no terminator of
        // its own.
        if (line.size > outSize) ErrInternal("StrF: Too long string in file '%s'", name);
        std::memcpy(out, data.get() + line.offset, static_cast<size_t>(line.size));
        return;
    }
    const BinSection& entry = sectionRecords[section];
    const int line = entry.firstLine + index;
    const int32_t size = LineSize(line);
    if (entry.packedType == 0) {
        // Three bytes go before the items and a zero after them, hence size + 4; the second test
        // keeps the stored count within 16 bits.
        if (int64_t{size} + 4 > outSize || size + 2 > 0xffff) ErrInternal("StrF: Too long string in file '%s'", name);
        out[0] = sectvalue::kItems;
        out[1] = static_cast<char>((size + 2) & 0xff);
        out[2] = static_cast<char>(((size + 2) >> 8) & 0xff);
        std::memcpy(out + 3, LineStart(line), static_cast<size_t>(size));
        out[3 + size] = '\0';
    } else {
        // Here four bytes go before the elements and no zero follows. A row of three uint8
        // elements gives a count of 3, type 1 and the three bytes, 7 in all, so the reader must go
        // by the count.
        if (int64_t{size} + 4 > outSize || size > 0xffff) ErrInternal("StrF: Too long string in file '%s'", name);
        out[0] = sectvalue::kPacked;
        out[1] = static_cast<char>(size & 0xff);
        out[2] = static_cast<char>((size >> 8) & 0xff);
        out[3] = static_cast<char>(entry.packedType);
        std::memcpy(out + 4, LineStart(line), static_cast<size_t>(size));
    }
}

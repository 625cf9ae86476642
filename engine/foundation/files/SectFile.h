// Section files: named sections ("[General]") of lines holding a key and
// values, read whole into memory from a text file, from the compact binary
// form (a file beginning with the byte 1 and "BS"), or from an array of text
// lines in memory. One interface answers lookups in all forms.
//
// Text form: "#", "//" and the caller's comment character start a comment;
// blanks (bytes 0..32) are squeezed to one blank between words; lines before
// the first header are ignored; byte 26 ends the file; a leading UTF-8
// byte-order mark reads as nothing. Headers match without regard to ASCII
// case, the brackets being part of the name.
//
// Binary form (little-endian):
//   header   0: 1, "BS", (unused), int32 file size, section count, line count,
//               offsets of the section table, the key index and the line table
//   section  12 bytes: int32 name item offset, int32 first line,
//               uint16 line count, uint8 packed type, uint8 delta flag
//   name     uint8 L, then L - 1 characters beginning with "["
//   key index 257 bucket starts over SectKeyHash of the names, then at +514
//               the key list (section indexes grouped by bucket); stored as
//               byte sizes and a byte list below 256 sections, as uint16
//               sizes and a uint16 list from 256 on
//   lines    line count + 1 int32 offsets, each after the first stored as the
//               difference from the one before; the last is the file size
// A line is a run of items (tag 0: int16; tag 1: float32; tag t >= 2: a text
// of t - 1 characters), a lookup key being its first item; or, in a packed
// section, one row of elements of the section's type (1 uint8, 2 int16,
// 3 signed 24-bit fixed point / 65536, 4 float32), types 1 and 2 optionally
// stored as differences. Binary headers and keys: headers match exactly,
// keys without regard to ASCII case.
//
// Every table, bucket, offset and item of a binary file is checked before use:
// a file that does not hold together is refused as corrupted.
//
// Lookups write a value record (SectValue) into the caller's buffer:
//   1, uint16 (item bytes + 2), items, 0    items of a binary line
//   2, uint16 byte count, type, elements    one row of a packed section
//   otherwise a zero-terminated text (possibly empty)
#pragma once

#include <cstdint>
#include <memory>

struct Matrix4f;

// A precomputed section name for FindSectKey.
struct SectionKey {
    uint8_t builder[2];  // the builder's own
    uint8_t length;      // characters of the name, "[" included
    uint8_t hash;        // SectKeyHash of those characters
    char name[252];      // "[Name]", zero-terminated

    // Fills the record for a name given with its brackets (cut to 251).
    void Set(const char* sectionName);
    // The key of head's name continued by tail's characters, from the two
    // keys alone: the hash rotates on, so a stem's key is computed once and
    // joined with each suffix. Raises when the name would not fit.
    void SetJoined(const SectionKey& head, const SectionKey& tail);
};

// Rotating 8-bit hash of n characters: h = rotl(h, 1) ^ c.
uint8_t SectKeyHash(const char* text, int n);

// ---- In-memory section texts ----
//
// An array of line pointers ended by a null pointer loads as a text section
// file under the name "*<decimal address>*". Only arrays registered here are
// read: any other address in such a name is refused.

// Registers the lines (again: no effect) and writes their name into 'out'.
// Returns 1, or 0 when the name does not fit.
int MemSectFileName(const char* const* lines, char* out, int outSize);
// Forgets the lines; their name no longer loads.
void MemSectFileForget(const char* const* lines);

class SectFile {
public:
    static constexpr int kNameSize = 256;
    static constexpr int kTitleSize = 56;

    SectFile() = default;
    ~SectFile() { Clear(); }
    SectFile(const SectFile&) = delete;
    SectFile& operator=(const SectFile&) = delete;

    // Reads a file (or registered lines in memory) and builds the tables;
    // whatever was loaded before is freed first.
    void Load(const char* fileName, char commentChar);
    void Clear();

    const char* Name() const { return name; }
    bool IsBinary() const { return binary != 0; }
    int SectionCount() const { return sectionCount; }

    // Section by name (with its brackets) among first .. first + count - 1,
    // or -1. GetSect raises "Can't find '%s' in file '%s'" instead.
    int FindSect(const char* sectionName, int first = 0, int count = 0x7fffffff);
    int GetSect(const char* sectionName, int first = 0, int count = 0x7fffffff);
    int FindSectKey(const SectionKey& key, int first = 0, int count = 0x7fffffff);
    int GetSectKey(const SectionKey& key, int first = 0, int count = 0x7fffffff);

    // Elements of a section.
    int NumLines(int section);
    // The section's header, brackets included ("[General]"), into 'out'.
    void SectionName(int section, char* out, int outSize);

    // The value of 'key' in a section into 'out'; the element's index within
    // the section into *indexOut. 1 when found, else 0.
    int FindElem(int section, const char* key, char* out, int outSize, int* indexOut = nullptr);
    // FindElem, raising "No element" when it is absent; returns the index.
    int GetElem(int section, const char* key, char* out, int outSize);
    // The index-th element as a value record: a text line whole, a binary
    // line's items (key included), or a packed row.
    void GetElemByIdx(int section, int index, char* out, int outSize);

    // Whole sections of 'rows' rows of 'width' numbers; rows lie 'stride'
    // bytes apart in 'out'. The section must have exactly 'rows' lines.
    void GetDataBlock(int section, int width, int rows, uint16_t* out, int stride);
    void GetDataBlock(int section, int width, int rows, int* out, int stride);
    void GetDataBlock(int section, int width, int rows, float* out, int stride);
    // Each row's first width1 floats to out1, the next width2 to out2. A text
    // section with more lines than rows is read with a warning.
    void GetData2Block(int section, int rows, int width1, float* out1, int stride1, int width2, float* out2,
                       int stride2);

private:
    struct TextSection {
        char title[kTitleSize];
        int32_t elementCount;
        int32_t firstLine;
    };
    struct TextLine {
        int32_t offset;
        int32_t size;  // with the terminating zero
    };
    struct BinSection {
        int32_t nameOffset;
        int32_t firstLine;
        int32_t lineCount;
        int32_t packedType;
        int32_t delta;
    };
    enum class Number { UWord, Int, Float };
    struct BlockTarget;

    void LoadLines(const char* const* lines);
    void ReadFile(const char* fileName);
    void ParseText(int32_t length, char commentChar);
    void ParseBinary(int32_t length);
    void DecodeDeltaBlocks(int32_t sectionTotal);
    [[noreturn]] void Corrupted() const;
    void CheckSection(int section, const char* where) const;
    // n new elements, or ErrNoMemory naming the file.
    template <class T>
    T* NewArray(int64_t n);

    const TextLine& TextLineAt(int section, int index) const;
    int FindSectText(const char* sectionName, int first, int last);
    int FindSectBinary(const char* sectionName, int length, uint8_t hash, int first, int last);
    // Line bounds in the binary form.
    const unsigned char* LineStart(int line) const { return data.get() + lineOffsets[line]; }
    int32_t LineSize(int line) const { return lineOffsets[line + 1] - lineOffsets[line]; }

    int ReadBlock(int section, int rows, const BlockTarget* targets, int targetCount, int reader);

    char name[kNameSize] = {};
    std::unique_ptr<TextSection[]> sections;
    std::unique_ptr<TextLine[]> lines;
    std::unique_ptr<unsigned char[]> data;
    int32_t dataSize = 0;
    int32_t sectionCount = 0;
    int32_t lineCount = 0;
    int32_t lastFound = -1;
    int32_t binary = 0;
    // Binary form, decoded from the file.
    std::unique_ptr<BinSection[]> sectionRecords;
    std::unique_ptr<int32_t[]> lineOffsets;
    std::unique_ptr<int32_t[]> keyStarts;
    std::unique_ptr<int32_t[]> keyList;
};

// ---- Value readers ----
//
// A null value goes on with the value read last, where the previous reader
// stopped (one reading position for all files, shared with Str_NextToken).
// 'label' names the file in messages.

void SectValue_GetFloats(const char* label, char* value, float* out, int count);
void SectValue_GetInts(const char* label, char* value, int* out, int count);
// The next word of a text value, or the next text item. A string taken from
// items stays valid until the next string is read.
char* SectValue_GetString(const char* label, char* value);
// A value's text: the value itself in the text form (blanks kept), its first
// text item in the binary form.
char* SectValue_Text(const char* label, char* value);
// Given a value: 1 for items or a packed row, else whether a word remains.
// Null: whether the value being read has more.
int SectValue_HasMore(const char* value);
int SectValue_GetInt(char* value);
float SectValue_GetFloat(char* value);
// Identity, then 12 floats: the x, y and z axes and the translation.
void SectValue_GetMatrix(char* value, Matrix4f& matrix);

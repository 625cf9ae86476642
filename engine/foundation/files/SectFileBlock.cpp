// Block readers of section files: whole sections of numbers into arrays.
#include "foundation/files/SectFile.h"
#include "foundation/files/SectValueCursor.h"

#include "foundation/host/ErrorReport.h"

#include <cstring>

// One destination of each row. The stride counts bytes, since out is a char pointer, and the width
// counts values. The kind decides both how a value is read and how many bytes it takes when
// stored.
struct SectFile::BlockTarget {
    Number kind;
    char* out;
    int stride;
    int width;
};

namespace {

// Longest text row, its zero included.
constexpr int kTextRowSize = 512;

// The message of a row with too few values, per reader.
enum class Reader { UWord, Int, Float, Float2 };

// Every ErrInternal call throws, so no case runs into the next one. Float2 leaves the switch and
// takes the message at the end.
[[noreturn]] void MissingValue(Reader reader, int section) {
    switch (reader) {
    case Reader::UWord: ErrInternal("SectFile: Missing an uword value in sect #i");
    case Reader::Int: ErrInternal("SectFile: GetDataBlock int: Missing a value in sect #%i", section);
    case Reader::Float: ErrInternal("GetDataBlock float: Missing a value in sect #%i", section);
    case Reader::Float2: break;
    }
    ErrInternal("SectFile: Missing a float value in sect #i");
}

}  // namespace

// Fills the targets row by row. All targets of a row draw on one reading position, so the second
// goes on where the first stopped, and values beyond the summed widths are ignored. The callers
// check section and rows beforehand. A missing value throws midway, with the earlier values
// already stored.
int SectFile::ReadBlock(int section, int rows, const BlockTarget* targets, int targetCount, int reader) {
    char text[kTextRowSize];
    // The reading position must not outlive the row buffer: a read continued
    // afterwards finds nothing.
    struct ForgetPosition {
        // As a destructor this also runs when an error is thrown out of the loop.
        ~ForgetPosition() { sectvalue::StartText(nullptr); }
    } forget;
    for (int r = 0; r < rows; ++r) {
        if (!binary) {
            const TextLine& line = TextLineAt(section, r);
            // A size of 512 still fits; 513 raises the error before the copy could overrun the
            // buffer.
            if (line.size > kTextRowSize) ErrInternal("StrF: Too long string in file '%s'", name);
            std::memcpy(text, data.get() + line.offset, static_cast<size_t>(line.size));
            sectvalue::StartText(text);
        } else {
            const BinSection& entry = sectionRecords[section];
            const int line = entry.firstLine + r;
            // The packed type belongs to the section, so all its rows are read the same way; 0
            // means tagged items.
            if (entry.packedType == 0) {
                sectvalue::StartItems(LineStart(line), LineSize(line));
            } else {
                sectvalue::StartPacked(LineStart(line), LineSize(line), entry.packedType);
            }
        }
        for (int t = 0; t < targetCount; ++t) {
            const BlockTarget& target = targets[t];
            // With a stride of 12, row 2 starts at byte 24. The cast keeps the product from
            // overflowing an int in large blocks.
            char* row = target.out + static_cast<ptrdiff_t>(r) * target.stride;
            for (int j = 0; j < target.width; ++j) {
                float f = 0.0f;
                int i = 0;
                const bool got = target.kind == Number::Float ? sectvalue::NextFloat(f) : sectvalue::NextInt(i);
                if (!got) MissingValue(static_cast<Reader>(reader), section);
                switch (target.kind) {
                // Copying bytes means that out and stride need not be aligned for the number type.
                case Number::Float: std::memcpy(row + j * sizeof f, &f, sizeof f); break;
                case Number::Int: std::memcpy(row + j * sizeof i, &i, sizeof i); break;
                case Number::UWord: {
                    // Keeps the low 16 bits: -1 is stored as 65535, and 70000 as 4464.
                    const uint16_t w = static_cast<uint16_t>(i);
                    std::memcpy(row + j * sizeof w, &w, sizeof w);
                    break;
                }
                }
            }
        }
    }
    return rows;
}

void SectFile::GetDataBlock(int section, int width, int rows, uint16_t* out, int stride) {
    CheckSection(section, "GetDataBlock");
    // The row count must match exactly; a mismatch throws before anything is written to out.
    if (rows != NumLines(section)) ErrGeneral("SectFile: GetDataBlock uword '%s'", name);
    const BlockTarget target{Number::UWord, reinterpret_cast<char*>(out), stride, width};
    ReadBlock(section, rows, &target, 1, static_cast<int>(Reader::UWord));
}

void SectFile::GetDataBlock(int section, int width, int rows, int* out, int stride) {
    CheckSection(section, "GetDataBlock");
    if (rows != NumLines(section)) ErrGeneral("SectFile: GetDataBlock int '%s'", name);
    const BlockTarget target{Number::Int, reinterpret_cast<char*>(out), stride, width};
    ReadBlock(section, rows, &target, 1, static_cast<int>(Reader::Int));
}

void SectFile::GetDataBlock(int section, int width, int rows, float* out, int stride) {
    CheckSection(section, "GetDataBlock");
    const int count = NumLines(section);
    if (rows != count) {
        if (binary) ErrGeneral("GetDataBlock float A '%s'", name);
        ErrGeneral("SectFile: GetDataBlock float (#: %i!=%i) '%s'", count, rows, name);
    }
    const BlockTarget target{Number::Float, reinterpret_cast<char*>(out), stride, width};
    ReadBlock(section, rows, &target, 1, static_cast<int>(Reader::Float));
}

// Splits each row over two arrays: with widths 3 and 2, the first three values go to out1 and the
// next two to out2.
void SectFile::GetData2Block(int section, int rows, int width1, float* out1, int stride1, int width2, float* out2,
                             int stride2) {
    CheckSection(section, "GetData2Block");
    const int count = NumLines(section);
    // Binary sections need the exact row count. Text sections may be longer: with rows 10 and 12
    // lines present, a warning is printed and the first 10 are read. Too few lines throw, since
    // ReadBlock would run past the section.
    if (binary) {
        if (rows != count) ErrGeneral("SectFile: GetData2Block float '%s'", name);
    } else if (count < rows) {
        ErrGeneral("SectFile: GetDataBlock float (%i < %i) '%s'", rows, count, name);
    } else if (count > rows) {
        ErrWarning("SectFile: GetDataBlock float (%i < %i) '%s'", rows, count, name);
    }
    const BlockTarget targets[2] = {
        {Number::Float, reinterpret_cast<char*>(out1), stride1, width1},
        {Number::Float, reinterpret_cast<char*>(out2), stride2, width2},
    };
    ReadBlock(section, rows, targets, 2, static_cast<int>(Reader::Float2));
}

/*
 * Builds the bytes of a binary section file in memory for tests and records where its parts begin.
 * Items and PackedRow turn values into the bytes of single lines, the caller groups the lines into
 * sections, and Write lays everything out: header, section table, key index, line table, names,
 * line data. Write computes the offsets before it emits a byte, so the order and size of what it
 * appends must agree with them. Put16 and Put32 then overwrite numbers in finished bytes at a
 * given offset. Numbers of several bytes are stored low byte first.
 */
#include "BinarySectWriter.h"

#include <cmath>
#include <cstring>

namespace testsect {

namespace {

void Append16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

// Rotates an 8-bit value left by one and XORs in the next character, so case and order matter:
// "AB" gives 0x41, then 0x82 ^ 0x42 = 0xC0. The characters are read as unsigned because a
// sign-extended one would set bits above the eighth and spoil the rotation.
uint8_t KeyHash(const std::string& name) {
    unsigned h = 0;
    for (unsigned char c : name) h = (((h << 1) | (h >> 7)) & 0xff) ^ c;
    return static_cast<uint8_t>(h);
}

// The block of a delta section stored as differences: bytes modulo 256 or
// 16-bit words modulo 65536, the first element as it is.
void EncodeDifferences(std::vector<uint8_t>& block, int type) {
    if (type == 1) {
        // Runs from the end so that the element before is still the original when it is
        // subtracted: 10 12 11 becomes 10 2 255. A block of no or one element is left alone.
        for (size_t i = block.size(); i-- > 1;) block[i] = static_cast<uint8_t>(block[i] - block[i - 1]);
        return;
    }
    // Every type other than 1 is taken as 16-bit words; an odd last byte would stay as it is.
    const size_t words = block.size() / 2;
    for (size_t i = words; i-- > 1;) {
        const uint16_t cur = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
        const uint16_t prev = static_cast<uint16_t>(block[2 * i - 2] | (block[2 * i - 1] << 8));
        const uint16_t diff = static_cast<uint16_t>(cur - prev);
        block[2 * i] = static_cast<uint8_t>(diff & 0xff);
        block[2 * i + 1] = static_cast<uint8_t>(diff >> 8);
    }
}

}  // namespace

// The leading byte is the length plus one, because 0 and 1 mark Int and Float: "ab" is stored as
// 3, a, b. The text must therefore have 1 to 254 characters.
Items& Items::Text(const std::string& text) {
    bytes_.push_back(static_cast<uint8_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

Items& Items::Int(int16_t value) {
    bytes_.push_back(0);
    Append16(bytes_, static_cast<uint16_t>(value));
    return *this;
}

Items& Items::Float(float value) {
    bytes_.push_back(1);
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Append32(bytes_, bits);
    return *this;
}

// Appended raw, without a marker, so the caller supplies complete items.
Items& Items::Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// An element takes 1, 2 or 3 bytes for types 1 to 3 and is a 4-byte float for any other. Types 1
// and 2 drop the fraction and keep the low bits, so -1 becomes 255 or 65535.
std::vector<uint8_t> PackedRow(int type, const std::vector<double>& values) {
    std::vector<uint8_t> row;
    for (double v : values) {
        switch (type) {
        case 1: row.push_back(static_cast<uint8_t>(static_cast<int>(v))); break;
        case 2: Append16(row, static_cast<uint16_t>(static_cast<int>(v))); break;
        case 3: {
            // Fixed point with 16 fraction bits, of which the low three bytes are kept: 1.5 is
            // 0x018000, stored as 00 80 01.
            const int32_t fixed = static_cast<int32_t>(std::lround(v * 65536.0));
            for (int i = 0; i < 3; ++i) row.push_back(static_cast<uint8_t>((static_cast<uint32_t>(fixed) >> (8 * i)) & 0xff));
            break;
        }
        default: {
            const float f = static_cast<float>(v);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            Append32(row, bits);
            break;
        }
        }
    }
    return row;
}

Layout Write(const std::vector<Section>& sections) {
    const int n = static_cast<int>(sections.size());
    int lineTotal = 0;
    for (const Section& s : sections) lineTotal += static_cast<int>(s.lines.size());

    Layout layout;
    // Four leading bytes and six 32-bit numbers. With 2 sections and 3 lines the key index starts
    // at 28 + 24 = 52, the line table at 52 + 514 + 4 = 570 and the names at 570 + 16 = 586.
    layout.sectionTable = 28;
    layout.keyIndex = layout.sectionTable + 12 * n;
    layout.lineTable = layout.keyIndex + 514 + 2 * n;
    int at = layout.lineTable + 4 * (lineTotal + 1);

    std::vector<uint8_t> names;
    for (const Section& s : sections) {
        layout.nameItems.push_back(at + static_cast<int>(names.size()));
        names.push_back(static_cast<uint8_t>(s.name.size() + 1));
        names.insert(names.end(), s.name.begin(), s.name.end());
    }
    at += static_cast<int>(names.size());
    layout.firstLine = at;

    std::vector<uint8_t> lineBytes;
    std::vector<int32_t> offsets;
    for (const Section& s : sections) {
        std::vector<uint8_t> block;
        std::vector<int32_t> sizes;
        for (const auto& line : s.lines) {
            block.insert(block.end(), line.begin(), line.end());
            sizes.push_back(static_cast<int32_t>(line.size()));
        }
        // Differences run through the whole section, across its line ends, so the lines are joined
        // first and cut apart again by their sizes below.
        if (s.delta) EncodeDifferences(block, s.packedType);
        for (int32_t size : sizes) {
            offsets.push_back(at + static_cast<int32_t>(lineBytes.size()));
            lineBytes.insert(lineBytes.end(), block.begin(), block.begin() + size);
            block.erase(block.begin(), block.begin() + size);
        }
    }
    const int32_t fileSize = at + static_cast<int32_t>(lineBytes.size());
    // The end of the file closes the list, which gives the last line a size and leaves an entry
    // even when there are no lines.
    offsets.push_back(fileSize);

    std::vector<uint8_t> out;
    out.push_back(1);
    out.push_back('B');
    out.push_back('S');
    out.push_back(0);
    Append32(out, static_cast<uint32_t>(fileSize));
    Append32(out, static_cast<uint32_t>(n));
    Append32(out, static_cast<uint32_t>(lineTotal));
    Append32(out, static_cast<uint32_t>(layout.sectionTable));
    Append32(out, static_cast<uint32_t>(layout.keyIndex));
    Append32(out, static_cast<uint32_t>(layout.lineTable));

    int firstLine = 0;
    for (int i = 0; i < n; ++i) {
        const Section& s = sections[static_cast<size_t>(i)];
        Append32(out, static_cast<uint32_t>(layout.nameItems[static_cast<size_t>(i)]));
        // Index of the section's first line among the lines of all sections.
        Append32(out, static_cast<uint32_t>(firstLine));
        Append16(out, static_cast<uint16_t>(s.lines.size()));
        out.push_back(static_cast<uint8_t>(s.packedType));
        out.push_back(s.delta ? 1 : 0);
        firstLine += static_cast<int>(s.lines.size());
    }

    // Key index: bucket sizes and the sections grouped by bucket.
    std::vector<std::vector<int>> buckets(256);
    for (int i = 0; i < n; ++i) buckets[KeyHash(sections[static_cast<size_t>(i)].name)].push_back(i);
    // Zero-filled, with two layouts of one size. Below 256 sections the bucket sizes are bytes
    // from 257 and the section numbers bytes from 514 + n; otherwise both are 16-bit, from 0 and
    // from 514.
    std::vector<uint8_t> area(static_cast<size_t>(514 + 2 * n), 0);
    int k = 0;
    for (int b = 0; b < 256; ++b) {
        const size_t size = buckets[static_cast<size_t>(b)].size();
        if (n < 256) {
            area[static_cast<size_t>(257 + b)] = static_cast<uint8_t>(size);
        } else {
            area[static_cast<size_t>(2 * b)] = static_cast<uint8_t>(size & 0xff);
            area[static_cast<size_t>(2 * b + 1)] = static_cast<uint8_t>(size >> 8);
        }
        for (int s : buckets[static_cast<size_t>(b)]) {
            if (n < 256) {
                area[static_cast<size_t>(514 + n + k)] = static_cast<uint8_t>(s);
            } else {
                area[static_cast<size_t>(514 + 2 * k)] = static_cast<uint8_t>(s & 0xff);
                area[static_cast<size_t>(514 + 2 * k + 1)] = static_cast<uint8_t>(s >> 8);
            }
            // Runs on across buckets, so a bucket's entries start at the sum of the sizes before
            // it.
            ++k;
        }
    }
    out.insert(out.end(), area.begin(), area.end());

    // The first entry is an absolute offset, the others are line sizes: lines of 3 and 5 bytes at
    // 600 give 600, 3, 5.
    Append32(out, static_cast<uint32_t>(offsets[0]));
    for (size_t i = 1; i < offsets.size(); ++i) Append32(out, static_cast<uint32_t>(offsets[i] - offsets[i - 1]));
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), lineBytes.begin(), lineBytes.end());

    layout.bytes.assign(out.begin(), out.end());
    return layout;
}

// Overwrites four bytes in place; all of them must lie inside the string, as the index is not
// checked.
void Put32(std::string& bytes, int at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(at + i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
}

void Put16(std::string& bytes, int at, uint16_t value) {
    bytes[static_cast<size_t>(at)] = static_cast<char>(value & 0xff);
    bytes[static_cast<size_t>(at + 1)] = static_cast<char>(value >> 8);
}

}  // namespace testsect

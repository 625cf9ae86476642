// The one reading position of the section-file value readers, shared by the
// SectValue_* readers and the block readers of SectFile.
//
// Text values are read word by word through Str_NextToken (and so share its
// position); binary values through a cursor over items or packed elements
// whose every step is bounded by the bytes that remain.
#pragma once

#include <cstdint>

namespace sectvalue {

enum Mode { kText = 0, kItems = 1, kPacked = 2 };

// Little-endian fields.
inline int32_t ReadInt16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline uint16_t ReadUInt16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t ReadInt32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
float ReadFloat32(const unsigned char* p);
// Signed 24-bit fixed point with 16 fraction bits.
float ReadFixed24(const unsigned char* p);

// Bytes per element of a packed type (1 to 4), 0 for other types.
int PackedElementSize(int type);

// Float to int, toward zero (saturating; NaN gives 0).
int TruncateToInt(float value);

// Starts reading a value record (text, items or packed row).
void Start(char* value);
// Starts reading raw binary items or packed elements.
void StartItems(const unsigned char* items, int32_t size);
void StartPacked(const unsigned char* elements, int32_t size, int type);
// Starts reading a text (word by word).
void StartText(char* text);

Mode CurrentMode();
// Whether bytes (binary) or a non-blank character (text) remain.
bool HasMore();

// The next number; false when none is left. Text words parse as the
// readers of section files do: ints as an optional sign and digits, floats
// as "H" and the bits in lowercase hexadecimal, or a decimal number.
bool NextFloat(float& out);
bool NextInt(int& out);
// The next word or text item (zero-terminated); null when there is none or
// the next item is a number or a packed element.
char* NextString();

}  // namespace sectvalue

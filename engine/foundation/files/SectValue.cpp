// Value readers of section files: numbers and words out of text values,
// binary items and packed rows.
#include "foundation/files/SectFile.h"
#include "foundation/files/SectValueCursor.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/text/Str.h"

#include <cmath>
#include <cstring>

namespace sectvalue {

namespace {

// For binary values, at and remaining move together through Advance. In text mode they stay empty,
// because the position is then held in StrTokenPos. The type matters in packed mode only.
struct Cursor {
    Mode mode = kText;
    const unsigned char* at = nullptr;
    int32_t remaining = 0;
    int type = 0;  // packed element type
};

// There is one cursor for all readers, so starting another value abandons the one being read.
Cursor cursor;
// Text items are handed out from here, so the record itself is never written.
char itemText[256];

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would count as
// blanks.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// "H" and up to eight lowercase hexadecimal digits: the float's bits.
float HexFloat(const char* word) {
    // "H3f800000" gives the bits 0x3f800000, which is 1.0. The loop stops at the first other
    // character, the terminating zero included, so a short word is not read past its end.
    uint32_t bits = 0;
    for (int i = 1; i <= 8; ++i) {
        const char c = word[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            break;
        }
        bits = (bits << 4) | digit;
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float WordToFloat(const char* word) { return word[0] == 'H' ? HexFloat(word) : Str_ToFloat(word); }

// The characters of a text item (tag t, t - 1 characters) as a word.
char* ItemText(const unsigned char* item) {
    // The tag must be at least 2 here, which both callers ensure. The largest, 255, gives 254
    // characters and a zero, which fits itemText. The result lasts until the next text item
    // overwrites it.
    const int n = item[0] - 1;
    std::memcpy(itemText, item + 1, static_cast<size_t>(n));
    itemText[n] = '\0';
    return itemText;
}

// Bytes of the item at the cursor, or 0 when it does not fit in what remains.
int32_t ItemSize() {
    // The tag byte may be read only when at least one byte remains.
    if (cursor.remaining < 1) return 0;
    const int tag = cursor.at[0];
    // The size includes the tag byte: tag 0 is followed by a 16-bit integer, tag 1 by a 32-bit
    // float, and any other tag is itself the size, so "abc" has tag 4 and takes 4 bytes.
    const int32_t size = tag == 0 ? 3 : tag == 1 ? 5 : tag;
    return size <= cursor.remaining ? size : 0;
}

void Advance(int32_t n) {
    cursor.at += n;
    cursor.remaining -= n;
}

// The next binary number as a float or as an int (exactly one is used).
bool NextBinary(float* asFloat, int* asInt) {
    // The packed type is also the element size in bytes. When too few bytes remain, the cursor
    // stays where it is, so a repeated call fails in the same way.
    if (cursor.mode == kPacked) {
        const int size = PackedElementSize(cursor.type);
        if (size == 0 || cursor.remaining < size) return false;
        const unsigned char* p = cursor.at;
        Advance(size);
        switch (cursor.type) {
        case 1:
            if (asFloat) *asFloat = static_cast<float>(p[0]);
            if (asInt) *asInt = p[0];
            return true;
        case 2:
            if (asFloat) *asFloat = static_cast<float>(ReadInt16(p));
            if (asInt) *asInt = ReadInt16(p);
            return true;
        case 3:
            if (asFloat) *asFloat = ReadFixed24(p);
            if (asInt) *asInt = TruncateToInt(ReadFixed24(p));
            return true;
        // Only type 4 gets here, since PackedElementSize gave 0 for types outside 1 to 4.
        default:
            if (asFloat) *asFloat = ReadFloat32(p);
            if (asInt) *asInt = TruncateToInt(ReadFloat32(p));
            return true;
        }
    }
    const int32_t size = ItemSize();
    if (size == 0) return false;
    const unsigned char* item = cursor.at;
    Advance(size);
    switch (item[0]) {
    case 0:
        if (asFloat) *asFloat = static_cast<float>(ReadInt16(item + 1));
        if (asInt) *asInt = ReadInt16(item + 1);
        return true;
    case 1:
        if (asFloat) *asFloat = ReadFloat32(item + 1);
        if (asInt) *asInt = TruncateToInt(ReadFloat32(item + 1));
        return true;
    default: {
        // A number kept as text reads as the text form would read it.
        const char* word = ItemText(item);
        if (asFloat) *asFloat = WordToFloat(word);
        if (asInt) *asInt = Str_ToInt(word);
        return true;
    }
    }
}

}  // namespace

float ReadFloat32(const unsigned char* p) {
    const uint32_t bits = static_cast<uint32_t>(ReadInt32(p));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float ReadFixed24(const unsigned char* p) {
    int32_t raw = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    // Extends the sign from bit 23. The bytes 00 80 01 make 98304, which is 1.5; ff ff ff becomes
    // -1, which is -1/65536.
    if (raw & 0x800000) raw -= 0x1000000;
    return static_cast<float>(raw) / 65536.0f;
}

int PackedElementSize(int type) { return type >= 1 && type <= 4 ? type : 0; }

int TruncateToInt(float value) {
    // The three checks come before the cast because converting NaN or an out-of-range float to int
    // is undefined. The upper bound is 2 to the power 31, as 2147483647 has no exact float.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

void Start(char* value) {
    const unsigned char* record = reinterpret_cast<const unsigned char*>(value);
    if (record[0] == kItems) {
        // The length of an items record counts its own two bytes: 10 means 8 bytes of items after
        // the 3-byte header. Lengths below 2 give an empty value.
        const int32_t length = ReadUInt16(record + 1);
        StartItems(record + 3, length >= 2 ? length - 2 : 0);
    } else if (record[0] == kPacked) {
        // Here the length counts the elements alone, without the 4-byte header.
        StartPacked(record + 4, ReadUInt16(record + 1), record[3]);
    } else {
        StartText(value);
    }
}

void StartItems(const unsigned char* items, int32_t size) {
    cursor = Cursor{kItems, items, size, 0};
}

void StartPacked(const unsigned char* elements, int32_t size, int type) {
    cursor = Cursor{kPacked, elements, size, type};
}

void StartText(char* text) {
    // Resetting the cursor also selects text mode, so the next reads go to Str_NextToken.
    cursor = Cursor{};
    StrTokenPos = text;
}

Mode CurrentMode() { return cursor.mode; }

bool HasMore() {
    // Leftover bytes count even when they are too few for a whole number, so a read may still fail
    // after this returns true.
    if (cursor.mode != kText) return cursor.remaining > 0;
    const char* at = StrTokenPos;
    if (!at) return false;
    while (*at != '\0' && IsBlank(*at)) ++at;
    return *at != '\0';
}

bool NextFloat(float& out) {
    if (cursor.mode != kText) return NextBinary(&out, nullptr);
    const char* word = Str_NextToken(nullptr);
    if (!word) return false;
    out = WordToFloat(word);
    return true;
}

bool NextInt(int& out) {
    if (cursor.mode != kText) return NextBinary(nullptr, &out);
    const char* word = Str_NextToken(nullptr);
    if (!word) return false;
    out = Str_ToInt(word);
    return true;
}

char* NextString() {
    if (cursor.mode == kText) return Str_NextToken(nullptr);
    if (cursor.mode == kPacked) return nullptr;
    const int32_t size = ItemSize();
    // A number is refused without advancing, so NextInt or NextFloat can still read it.
    if (size == 0 || cursor.at[0] < 2) return nullptr;
    const unsigned char* item = cursor.at;
    Advance(size);
    return ItemText(item);
}

}  // namespace sectvalue

void SectValue_GetFloats(const char* label, char* value, float* out, int count) {
    // A null value continues from the current position, so one record can be read over several
    // calls.
    if (value) sectvalue::Start(value);
    for (int i = 0; i < count; ++i) {
        if (!sectvalue::NextFloat(out[i])) ErrInternal("Missing a float value in file (%s data)", label);
    }
}

void SectValue_GetInts(const char* label, char* value, int* out, int count) {
    if (value) sectvalue::Start(value);
    for (int i = 0; i < count; ++i) {
        if (!sectvalue::NextInt(out[i])) ErrInternal("Missing an int value in file (%s data)", label);
    }
}

char* SectValue_GetString(const char* label, char* value) {
    if (value) sectvalue::Start(value);
    char* word = sectvalue::NextString();
    if (!word) ErrInternal("Missing a string value in file (%s data)", label);
    return word;
}

char* SectValue_Text(const char* label, char* value) {
    // A binary record gives its first text item, while plain text comes back whole, blanks
    // included. A packed row holds no text and ends in the error.
    if (value[0] == sectvalue::kItems || value[0] == sectvalue::kPacked) return SectValue_GetString(label, value);
    return value;
}

int SectValue_HasMore(const char* value) {
    if (!value) return sectvalue::HasMore() ? 1 : 0;
    // A binary record answers 1 from its first byte alone; its length is not looked at. None of
    // the paths moves the reading position.
    if (value[0] == sectvalue::kItems || value[0] == sectvalue::kPacked) return 1;
    for (const char* at = value; *at != '\0'; ++at) {
        if (static_cast<unsigned char>(*at) > 32) return 1;
    }
    return 0;
}

int SectValue_GetInt(char* value) {
    int result = 0;
    SectValue_GetInts("a", value, &result, 1);
    return result;
}

float SectValue_GetFloat(char* value) {
    float result = 0.0f;
    SectValue_GetFloats("a", value, &result, 1);
    return result;
}

void SectValue_GetMatrix(char* value, Matrix4f& matrix) {
    matrix.SetIdentity();
    float v[12];
    // All twelve values are read before the matrix is filled, so a missing one leaves it as the
    // identity.
    SectValue_GetFloats("a", value, v, 12);
    for (int column = 0; column < 4; ++column) {
        // The values come as four columns of three: v[4] goes to m[5], and v[9] to v[11] go to
        // m[12] to m[14]. The fourth row keeps its identity values.
        for (int row = 0; row < 3; ++row) matrix.m[column * 4 + row] = v[column * 3 + row];
    }
}

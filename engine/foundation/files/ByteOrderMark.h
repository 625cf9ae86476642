// The UTF-8 byte-order mark that editors write before a text saved "with
// BOM": a reader of text files reads it as nothing, as if the file began
// after it. Only a mark at the very start counts; the same bytes later are
// text.
#pragma once

#include <cstdint>

// 3 when the bytes begin with the mark, else 0.
inline int Utf8ByteOrderMarkSize(const unsigned char* bytes, int64_t size) {
    return size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
}

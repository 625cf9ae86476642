// The byte-order mark of the line splitters' properties (engine_sect_text,
// engine_codepage): a marked input reads as what follows its mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

// Whether the bytes begin with a UTF-8 byte-order mark.
inline bool BeginsWithMark(const uint8_t* data, size_t size) {
    return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
}

// What a marked input must read as: the bytes after its mark. Only the first
// mark reads as nothing; a second one right behind it is text, so that rest
// is put behind an empty line (which both readers pass over), where it no
// longer begins the file.
inline std::string AfterMark(const uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    if (BeginsWithMark(data + 3, size - 3)) rest.insert(0, "\n");
    return rest;
}

}  // namespace fuzz

#include "foundation/text/Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> ReflectedTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> MsbFirstTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = ReflectedTable();
constexpr std::array<uint32_t, 256> kNameTable = MsbFirstTable();
static_assert(kNameTable[0] == 0, "the name hash needs entry 0 to be 0");

}  // namespace

uint32_t Crc32_Update(const void* data, int length, uint32_t crc) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t c = ~crc;
    for (int i = 0; i < length; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t Str_HashNoCase(const char* text, uint32_t seed) {
    uint32_t h = seed;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(text); (*at & 0xDF) != 0; ++at)
        h = kNameTable[h >> 24] ^ ((h << 8) | (*at & 0xDFu));
    return h;
}

// CRC-32 and the case-insensitive name hash of meshes, skins and hierarchies.
#pragma once

#include <cstdint>

// Continues the standard CRC-32 (reflected polynomial 0xEDB88320) over
// 'length' bytes. The value passed in and out is the finished CRC, so a first
// call passes 0.
uint32_t Crc32_Update(const void* data, int length, uint32_t crc);

// h = seed; for each byte c up to the first 0 or blank (32):
// h = T[h >> 24] ^ ((h << 8) | (c & 0xDF)). Letters count without case.
// Callers pass seed 0 and clear the top bit of the result. T is the
// MSB-first CRC-32 table (entry 0 is 0); the hash is only ever compared with
// hashes computed at run time, never stored.
uint32_t Str_HashNoCase(const char* text, uint32_t seed);

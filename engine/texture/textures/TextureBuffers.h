// The two picture buffers that every texture load and upload works in, made
// when the library loads: A holds a 1024 x 1024 RGBA picture and 8192 bytes
// more, B a 512 x 514 RGBA picture (the first mip level of A's). A loader
// reads a picture into B when it fits, else into A; the upload halves mip
// levels into the buffer the pixels are not in.
#pragma once

#include <cstdint>

namespace TextureBuffers {

constexpr int32_t kAWords = 1050624;
constexpr int32_t kBWords = 263168;
constexpr int64_t kABytes = 4 * int64_t{kAWords};
constexpr int64_t kBBytes = 4 * int64_t{kBWords};

uint8_t* A();
uint8_t* B();

// Raises "Texture Buffer (limit %i Bytes)is to small to fit %i Bytes!" when
// 'bytes' exceed A.
void RequireFitsA(int64_t bytes);
// B when the picture fits it, else A (after RequireFitsA).
uint8_t* ForPicture(int64_t bytes);
// The size of the buffer 'p' begins, or 0 for memory of another owner.
int64_t CapacityOf(const uint8_t* p);

}  // namespace TextureBuffers

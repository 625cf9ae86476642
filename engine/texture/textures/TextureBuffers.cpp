/*
 * Owns two fixed picture buffers and chooses between them by size; nothing is allocated per
 * picture, so a later picture can overwrite an earlier one.
 */
#include "texture/textures/TextureBuffers.h"

#include "foundation/host/ErrorReport.h"

namespace TextureBuffers {

namespace {

// In zero-filled static storage: part of the library from load to unload.
uint32_t bufferA[kAWords];
uint32_t bufferB[kBWords];

}  // namespace

uint8_t* A() { return reinterpret_cast<uint8_t*>(bufferA); }
uint8_t* B() { return reinterpret_cast<uint8_t*>(bufferB); }

void RequireFitsA(int64_t bytes) {
    if (bytes > kABytes) {
        // The size is capped because %i takes an int.
        ErrInternal("Texture Buffer (limit %i Bytes)is to small to fit %i Bytes!", static_cast<int>(kABytes),
                    static_cast<int>(bytes > 0x7fffffff ? 0x7fffffff : bytes));
    }
}

// A 512 x 512 RGBA picture (1048576 bytes) goes to B, a 1024 x 512 RGB one (1572864 bytes) to A.
uint8_t* ForPicture(int64_t bytes) {
    RequireFitsA(bytes);
    return bytes <= kBBytes ? B() : A();
}

int64_t CapacityOf(const uint8_t* p) {
    if (p == A()) return kABytes;
    if (p == B()) return kBBytes;
    return 0;
}

}  // namespace TextureBuffers

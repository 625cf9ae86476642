/*
 * Writes a header and then the pixels in blocks, swapping R and B in a scratch copy. Save raises
 * engine errors; TGAFile_Save wraps it and turns whatever is thrown into a warning and 0.
 */
#include "texture/images/TGA.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"
#include "texture/images/TGAfile.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TGA {

void Save(const char* name, const void* pixels, int width, int height, int bytesPerPixel) {
    if (bytesPerPixel != 3 && bytesPerPixel != 4) ErrInternal("TGA::Save(): Saves RGB or RGBA only");
    // The header holds each side in 16 bits; checking before Create means a refused call makes no
    // file.
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF)
        ErrInternal("TGA::Save(): Bad image size %ix%i (%s)", width, height, name ? name : "");

    using Tga = TgaImageFile;
    // Zeroed id length and colour map fields put the pixels straight after the header.
    uint8_t header[Tga::kHeaderSize] = {};
    header[Tga::kImageType] = 2;  // uncompressed true colour
    StoreLe16(header + Tga::kWidth, static_cast<uint32_t>(width));
    StoreLe16(header + Tga::kHeight, static_cast<uint32_t>(height));
    header[Tga::kBitsPerPixel] = static_cast<uint8_t>(8 * bytesPerPixel);
    // Top-down rows, 0 or 8 alpha bits.
    header[Tga::kDescriptor] = bytesPerPixel == 4 ? Tga::kTopToBottom | 8 : Tga::kTopToBottom;

    BufFile file;
    file.Create(name);
    file.Write(header, Tga::kHeaderSize);
    // The pixels go out through a scratch block with R and B exchanged, so
    // the caller's buffer is never touched.
    constexpr int kBlockBytes = 4 * 2048;
    // Whole pixels only: 2048 of four bytes, or 2730 of three, which fill 8190 of the 8192 bytes.
    const int perBlock = kBlockBytes / bytesPerPixel;
    uint8_t block[kBlockBytes];
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    // 64 bits, as 65535 x 65535 pixels overflow an int.
    const int64_t total = static_cast<int64_t>(width) * height;
    for (int64_t done = 0; done < total;) {
        // 3000 RGB pixels go out as 2730, then 270.
        const int n = static_cast<int>(std::min<int64_t>(perBlock, total - done));
        std::memcpy(block, src, static_cast<size_t>(n) * bytesPerPixel);
        if (bytesPerPixel == 4)
            SwapRB32(block, n);
        else
            SwapRB24(block, n);
        file.Write(block, n * bytesPerPixel);
        src += static_cast<ptrdiff_t>(n) * bytesPerPixel;
        done += n;
    }
    file.Close();
}

}  // namespace TGA

int TGAFile_Save(const char* name, const void* pixels, int width, int height, int bytesPerPixel) {
    try {
        TGA::Save(name, pixels, width, height, bytesPerPixel);
        return 1;
    } catch (...) {
        // A null name must not reach %s, so it prints as empty.
        ErrWarning("TGAFile_Save() - file '%s' not saved", name ? name : "");
        return 0;
    }
}

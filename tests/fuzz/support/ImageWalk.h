// An image through the decoder as the texture loaders use it: store kinds
// chosen by one byte of the input, the picture opened, its size and palette
// asked, and its rows read in strips from the top (and one strip again out of
// order). Engine errors are clean outcomes: the caller catches them. At most
// a few megabytes of rows are decoded, whatever size the header gives.
#pragma once

#include "foundation/host/ErrorReport.h"
#include "texture/images/Decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fuzz {

inline void DecodeImage(const char* name, uint8_t choice) {
    static const int kSources[] = {8, 256, 555, 565, 5551, 4444, 24, 32};
    static const int kStores[] = {8, 24, 32};
    Decoder decoder;
    for (int i = 0; i < 8; ++i) {
        int store = kStores[((choice >> (i % 4)) & 3) % 3];
        if (kSources[i] == 256 && (choice & 0x80)) store = 256;
        decoder.SetStore(kSources[i], store, 0, 0);
    }
    if (choice & 0x40) decoder.SetAlpha(128);
    decoder.Open(name);
    const int width = decoder.Width();
    const int height = decoder.Height();
    (void)decoder.DataSize();
    const uint8_t* palette = decoder.Palette();
    const int paletteSize = decoder.PaletteSize();
    if (palette && paletteSize > 0) (void)palette[4 * paletteSize - 1];
    const int64_t rowBytes = int64_t{width} * decoder.OpenEntry().storeBytes;
    if (width <= 0 || height <= 0 || rowBytes > (1 << 20)) return;
    const int strip = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(height, (256 * 1024) / rowBytes)));
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes * strip));
    const int64_t budget = 4 * 1024 * 1024;
    int first = 0;
    for (; first < height && int64_t{first} * rowBytes < budget; first += strip) {
        const int count = std::min(strip, height - first);
        decoder.Read(rows.data(), static_cast<int>(rowBytes * count), first, count);
    }
    const int middle = height / 2;
    decoder.Read(rows.data(), static_cast<int>(rowBytes), middle, 1);
}

}  // namespace fuzz

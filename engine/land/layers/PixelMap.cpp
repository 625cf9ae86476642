#include "land/layers/PixelMap.h"

#include "texture/images/Decoder.h"


namespace {

// Prepares the decoder as the texture loaders do: 32-bit pictures keep their
// alpha, 24-bit ones stay RGB, grey ones stay 8-bit; the other kinds keep the
// decoder's defaults (colour-mapped as RGB, 15- and 16-bit as 8-bit).
void PrepareStores(Decoder& decoder) {
    decoder.SetStore(32, 32, 0, 0);
    decoder.SetStore(24, 24, 0, 0);
    decoder.SetStore(8, 8, 0, 0);
}

}  // namespace

int TPixelMap::Load(const char* path) {
    try {
        Decoder decoder;
        PrepareStores(decoder);
        decoder.Open(path);
        const int w = decoder.Width();
        const int h = decoder.Height();
        if (w > 0 && h > 0 && decoder.DataSize() != int64_t{w} * h) {
            ErrInternal("Invalid image type (need in 8 bit alpha).");
        }
        Create(w, h);
        decoder.Read(data, w * h, 0, h);
    } catch (...) {
        ErrWarning("TPixelMap::Load('%s')-Error", path);
        return 0;
    }
    return 1;
}

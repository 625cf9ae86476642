/*
 * Packs rendered glyphs into a square page of alpha bytes and turns the filled page into a
 * textured material. A glyph passes through GlyphRaster::Render into scratch rows, gets a cell
 * from Place and is written there by CopyGrey or CopyBits, whichever matches the blend mode it was
 * rendered in. MakePageMaterial then uploads the pixels. The pen, the shelf and the pixels are
 * shared state that Clear resets together, while pageSize stays as the caller set it.
 */
#include "texture/fonts/GlyphPages.h"

#include "foundation/host/ErrorReport.h"
#include "texture/fonts/TTFont.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

const uint8_t GreyToAlpha[5] = {0, 32, 64, 128, 255};

void GlyphPageBuffer::Clear() {
    std::memset(pixels, 0, sizeof pixels);
    x = 0;
    shelfY = 0;
    maxY = 0;
}

// With side 64 and margin 1, glyphs of 20 x 10 land at x = 0, 21 and 42; the fourth would need 63
// + 21 = 84 columns, so it opens a shelf at row 11. A false after the shelf step leaves the pen
// moved to that new shelf.
bool GlyphPageBuffer::Place(int w, int h, int margin, int* cellX, int* cellY) {
    const int side = pageSize;
    if (shelfY + h + margin > side) return false;
    if (x + w + margin > side) {
        x = 0;
        shelfY = maxY;
        if (maxY + h + margin > side) return false;
    }
    if (w > side) return false;  // never asked for: wider glyphs are left out at load
    if (shelfY + h + margin > maxY) maxY = shelfY + h + margin;
    *cellX = x;
    *cellY = shelfY;
    x += w + margin;
    return true;
}

void GlyphPageBuffer::CopyGrey(const uint8_t* raster, int pitch, int w, int h, int cellX, int cellY) {
    for (int i = 0; i < h; ++i) {
        const uint8_t* from = raster + static_cast<int64_t>(i) * pitch;
        uint8_t* to = pixels + static_cast<int64_t>(cellY + i) * pageSize + cellX;
        // Levels above 4 are clamped, which keeps the index inside the five-entry table.
        for (int c = 0; c < w; ++c) to[c] = GreyToAlpha[from[c] <= 4 ? from[c] : 4];
    }
}

void GlyphPageBuffer::CopyBits(const uint8_t* raster, int pitch, int w, int h, int cellX, int cellY) {
    for (int i = 0; i < h; ++i) {
        const uint8_t* from = raster + static_cast<int64_t>(i) * pitch;
        uint8_t* to = pixels + static_cast<int64_t>(cellY + i) * pageSize + cellX;
        // Column 10, for example, is bit 0x20 of byte 1.
        for (int c = 0; c < w; ++c) to[c] = (from[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
    }
}

TMaterial* GlyphPageBuffer::MakePageMaterial(int blend, TMaterial* pageTemplate) {
    // A successful Place moves x right, and a new shelf starts at maxY, so both are zero only
    // while the page is empty.
    if (x == 0 && shelfY == 0) return nullptr;
    if (!pageTemplate) return nullptr;
    GObj* copy = pageTemplate->Clone();
    auto* clone = dynamic_cast<TMaterial*>(copy);
    if (!clone) {
        if (copy) copy->Release();
        return nullptr;
    }
    clone->Rename(nullptr);
    clone->selectedLayer = (clone->presentLayers & 1) ? clone->layers[0] : nullptr;
    MaterialLayer* layer = clone->layers[0];
    if (!layer) {
        clone->Release();
        return nullptr;
    }
    TTexture2D* texture = new TTexture2D;
    layer->SetTexture(texture);
    // Drops the creator's link; the texture is still written to below, so the layer must hold its
    // own by now.
    texture->Release();

    uint32_t word = layer->texFlags;
    if (blend) {
        word |= tfMinLinear | tfMagLinear;
    } else {
        word &= ~(tfMinLinear | tfMagLinear);
    }
    word |= tfNoDegradation | tfNoCompressARB;
    layer->texFlags = word;
    texture->layerFlags = word;
    texture->width = pageSize;
    texture->height = pageSize;
    texture->TexImageFlags = kTexKindAlpha | kTexImageNoDegradation | kTexImageNoCompressARB;
    texture->Upload(pixels, nullptr);
    return clone;
}

int GlyphPageSize(int blend, int charSize, int glyphCount) {
    const int64_t a = int64_t{blend} + charSize;
    // Exact for every size a font can have; no product overflows.
    const double b = static_cast<double>(a) * static_cast<double>(a) * glyphCount;
    // With a = 11, 100 glyphs give b = 12100: c halves once to 64 and the side is 128. 20 glyphs
    // give 2420: c reaches 32 and the side is 64.
    int64_t c = 128;
    while (c >= 2 * a && b < static_cast<double>(c * c)) c /= 2;
    if (c != 128) return static_cast<int>(2 * c);
    // Reached when c never halved: a = 11 with 200 glyphs gives 24200 / 16384 = 1.48 and side 64.
    return static_cast<float>(b) / 16384.0f < 1.6f ? 64 : 128;
}

bool GlyphRaster::Render(TT_Glyph glyph, int w, int h, int blend, int32_t bearingX, int32_t bearingY,
                         const char* memoryError) {
    // Grey rows are padded to a multiple of four bytes, bit rows to whole bytes: w = 10 takes 12
    // or 2.
    const int rowBytes = blend ? (w + 3) & ~3 : (w + 7) / 8;
    const int64_t size = int64_t{rowBytes} * h;
    if (w < 1 || h < 1 || size < 1) return false;
    if (capacity < size) {
        delete[] bytes;
        bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
        if (!bytes) {
            capacity = 0;
            if (memoryError) ErrNoMemory("for load font %s", memoryError);
            return false;
        }
        capacity = static_cast<int32_t>(size);
    }
    // A reused scratch still holds the previous glyph.
    std::memset(bytes, 0, static_cast<size_t>(size));
    pitch = rowBytes;
    // The upward flow puts the bottom row first, the order the copy methods expect.
    TT_Raster_Map map{h, rowBytes, w, TT_Flow_Up, bytes, static_cast<int32_t>(size)};
    // The box's lower left corner to the origin (a corner at the very end of
    // the range moves as far as a 32-bit offset goes).
    const TT_F26Dot6 dx = bearingX == INT32_MIN ? INT32_MAX : -bearingX;
    const TT_F26Dot6 dy = bearingY == INT32_MIN ? INT32_MAX : -bearingY;
    const TT_Error error = blend ? TT_Get_Glyph_Pixmap(glyph, &map, dx, dy) : TT_Get_Glyph_Bitmap(glyph, &map, dx, dy);
    return TTCheck(error, false);
}

/*
 * Translates between layer flags and texture image words, and gives the byte size of a pixel kind.
 * An image word combines flag bits with a kind code. Both translations walk the same table, so a
 * pair added there works in both directions.
 */
#include "texture/textures/TexFlags.h"

#include "foundation/host/ErrorReport.h"

const float AlphaTestLevels[4] = {0.0f, 0.1f, 0.5f, 0.9f};

namespace {

// Layer bits and the image bits they ask for, in both directions.
struct LoadBit {
    uint32_t layer;
    uint32_t image;
};
constexpr LoadBit kLoadBits[] = {
    {tfMipMap, kTexImageMipMap},
    {tfTranspBorder, kTexImageTranspBorder},
    {tfNoDegradation, kTexImageNoDegradation},
    {tfNoCompress16Bit, kTexImageNoCompress16Bit},
    {tfNoCompressARB, kTexImageNoCompressARB},
    {tfCompressMajorAlpha, kTexImageCompressMajorAlpha},
};

}  // namespace

int TexKindBytes(int kind) {
    static const int kBytes[7] = {0, 1, 2, 3, 4, 1, 1};
    // Kinds outside 1..6 give 0 and never index the table.
    return kind >= 1 && kind <= 6 ? kBytes[kind] : 0;
}

uint32_t TexKindFromLayerFlags(uint32_t layerFlags, int64_t bytesPerPixel, bool hasPalette) {
    uint32_t word = 0;
    for (const LoadBit& bit : kLoadBits) {
        if (layerFlags & bit.layer) word |= bit.image;
    }
    // A palette settles the kind, so bytesPerPixel is not examined.
    if (hasPalette) return word | kTexKindPalette;
    if (bytesPerPixel < 1 || bytesPerPixel > 4) ErrRaise(kLevelInternal, "Texture2D: pix sz");
    // For pictures without a palette the byte count is itself the kind code, matching entries 1 to
    // 4 in TexKindBytes.
    return word | static_cast<uint32_t>(bytesPerPixel);
}

uint32_t LayerFlagsFromTexImage(uint32_t imageFlags) {
    uint32_t word = 0;
    for (const LoadBit& bit : kLoadBits) {
        if (imageFlags & bit.image) word |= bit.layer;
    }
    return word;
}

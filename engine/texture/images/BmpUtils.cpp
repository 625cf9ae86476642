/*
 * Bitmap utilities that measure and halve 8-bit palette bitmaps and convert them to 24-bit or
 * 32-bit TGA files. They work in the shared buffers A and B of TextureBuffers: one takes the
 * loaded indices and the other the result, so the functions overwrite each other's data and must
 * not run at the same time. BMP8Scale05 averages pixels in two further arrays kept between calls
 * and builds a new palette by median cut. BMP8PalTo4TGA4 joins a bitmap's colours with the alpha
 * of a mask file and writes a series of ever smaller pictures. Failures come back as false or -1.
 */
#include "texture/images/BmpUtils.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "texture/images/BmpPal8.h"
#include "texture/images/Decoder.h"
#include "texture/images/TGA.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureBuffers.h"
#include "texture/textures/TextureLoaders.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The size limit handed to header-only queries, where no buffer exists. 1024 x 1024 just fits;
// 2048 x 1024 is refused and gives -1.
constexpr int kSizeQueryBytes = 1048576;
constexpr int kMaxScalePixels = 4194304;
constexpr int kMaxBoxes = 256;
constexpr int kPathSize = 256;

struct SkinLevel {
    const char* name;
    int side;
};
// Must stay ordered from large to small: BMP8PalTo4TGA4 only ever halves on its way down the
// table. It also counts on entry 0 being the 1024 level and entry 1 the 512 level.
const SkinLevel kSkinLevels[4] = {{"skin1o.tgb", 1024}, {"skin1o.tga", 512}, {"skin1p.tga", 128}, {"skin1q.tga", 16}};

// ---- BmpWorkArrays: kept between calls, grown to exactly what is needed ----

struct WorkArray {
    uint8_t* data = nullptr;
    int64_t size = 0;
    ~WorkArray() { delete[] data; }

    // Returns at least bytes of storage with undefined contents. The old block is freed before the
    // new one is requested, so growing loses the data and makes earlier pointers invalid. After a
    // failed request data is null and size 0, and the next call tries afresh.
    uint8_t* Need(int64_t bytes) {
        if (bytes > size) {
            delete[] data;
            data = nullptr;
            size = 0;
            if (bytes <= 0x7fffffff) data = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
            if (!data) ErrNoMemory("Array[%i]", static_cast<int>(bytes > 0x7fffffff ? 0x7fffffff : bytes));
            size = bytes;
        }
        return data;
    }
};
WorkArray halfPicture;  // 3 bytes per pixel
WorkArray quantItems;   // per pixel: int32 index, R, G, B

constexpr int kItemBytes = 7;

// A box is the run of items from first to first + count - 1, with the inclusive range of each
// channel in it. The boxes together cover all items without overlap.
struct ColourBox {
    int32_t first;
    int32_t count;
    uint8_t min[3];
    uint8_t max[3];
};

// Items in the work array: the pixel's index (little-endian int32), then its
// channels.
inline uint8_t* Item(uint8_t* items, int64_t i) { return items + i * kItemBytes; }
inline uint8_t Channel(const uint8_t* item, int c) { return item[4 + c]; }
// Items are 7 bytes long, so most indices are not aligned for an int32; memcpy reads them at any
// address.
inline int32_t IndexOf(const uint8_t* item) {
    int32_t v;
    std::memcpy(&v, item, 4);
    return v;
}

// Starting from 255 and 0, the first item sets both ends. An empty box keeps min above max, so its
// extent is negative and it is never picked for a split.
void Bounds(uint8_t* items, ColourBox& box) {
    for (int c = 0; c < 3; ++c) {
        box.min[c] = 255;
        box.max[c] = 0;
    }
    for (int32_t i = box.first; i < box.first + box.count; ++i) {
        const uint8_t* item = Item(items, i);
        for (int c = 0; c < 3; ++c) {
            if (Channel(item, c) < box.min[c]) box.min[c] = Channel(item, c);
            if (Channel(item, c) > box.max[c]) box.max[c] = Channel(item, c);
        }
    }
}

// Median cut: boxes split on their widest channel until 256 boxes or none
// is wider than one value. Returns the box count.
int MedianCutQuantise(uint8_t* items, int32_t n, ColourBox* boxes) {
    boxes[0].first = 0;
    boxes[0].count = n;
    int count = 1;
    int lastAdded = 0;
    while (count < kMaxBoxes) {
        // Only the newest box lacks bounds at this point, since the box that was split had its own
        // renewed at the end of the round.
        Bounds(items, boxes[lastAdded]);
        int pick = -1, channel = 0, extent = 0;
        for (int b = 0; b < count; ++b) {
            for (int c = 0; c < 3; ++c) {
                const int e = boxes[b].max[c] - boxes[b].min[c];
                // The strict comparison keeps the first of equal extents: the lower box, and red
                // before green before blue.
                if (e > extent) {
                    extent = e;
                    pick = b;
                    channel = c;
                }
            }
        }
        // Every box now holds a single colour, so a picture with at most 256 colours keeps them
        // all exactly.
        if (extent == 0) break;
        ColourBox& box = boxes[pick];
        // Since min < max here, min <= m < max holds and both halves receive items. For 10 to 13,
        // m is 11: values 10 and 11 stay, 12 and 13 move to the new box.
        const int m = (box.min[channel] + box.max[channel]) >> 1;
        int32_t i = box.first;
        int32_t end = box.first + box.count;
        while (i < end) {
            if (Channel(Item(items, i), channel) > m) {
                // The item swapped in from the end has not been tested yet, so i stays put and the
                // loop looks at it next.
                --end;
                uint8_t swap[kItemBytes];
                std::memcpy(swap, Item(items, i), kItemBytes);
                std::memcpy(Item(items, i), Item(items, end), kItemBytes);
                std::memcpy(Item(items, end), swap, kItemBytes);
            } else {
                ++i;
            }
        }
        ColourBox& added = boxes[count];
        added.first = end;
        // Uses the old count of the split box, so it must come before that count is cut down.
        added.count = box.first + box.count - end;
        box.count = end - box.first;
        lastAdded = count++;
        Bounds(items, box);
    }
    // The box added last when the count reached 256 has no bounds yet.
    Bounds(items, boxes[lastAdded]);
    return count;
}

// Colour of palette entry i as R, G, B.
inline void PaletteColour(const uint8_t* palette, int i, uint8_t* out) {
    // Entries are stored blue, green, red, so the order is reversed.
    out[0] = palette[4 * i + 2];
    out[1] = palette[4 * i + 1];
    out[2] = palette[4 * i];
}

// Colour-keyed RGBA of n indices into A.
void ColourKey(const uint8_t* indices, int64_t n, const uint8_t* palette, uint8_t key, uint8_t* out) {
    // The key is a palette index, not a colour: another entry of the same colour stays opaque. The
    // output is four times as long as the input, so the two must not share a buffer.
    for (int64_t i = 0; i < n; ++i) {
        PaletteColour(palette, indices[i], out + 4 * i);
        out[4 * i + 3] = indices[i] == key ? 0 : 255;
    }
}

// "%s/%s" into a path buffer; false (with an error raised) when it does not
// fit.
void JoinPath(const char* folder, const char* name, char* out) {
    // snprintf returns the length without the terminator, so a path of 255 characters fits and one
    // of 256 does not.
    const int n = std::snprintf(out, kPathSize, "%s/%s", folder, name);
    if (n < 0 || n >= kPathSize) ErrInternal("Path '%s/%s' too long", folder, name);
}

}  // namespace

int SquareSizeBMP8Pal(const char* path) {
    const int side = BmpPal8_Load(path, nullptr, kSizeQueryBytes, nullptr, true, true);
    // A failed load answers 0, which becomes -1 here.
    return side >= 2 ? side : -1;
}

int RectSizeBMP8Pal(const char* path) {
    const int size = BmpPal8_Load(path, nullptr, kSizeQueryBytes, nullptr, true, false);
    const int width = size & 0xffff;
    const int height = size >> 16;
    // Width is in the low 16 bits and height above them; the packed value is passed on unchanged.
    return width >= 2 && height >= 2 ? size : -1;
}

bool BMP8Scale05(const char* in, const char* out) {
    try {
        uint8_t palette[1024] = {};
        uint8_t* picture = TextureBuffers::A();
        const int size = BmpPal8_Load(in, picture, static_cast<int>(TextureBuffers::kABytes), palette, false, false);
        const int w = size & 0xffff;
        const int h = size >> 16;
        if (size == 0 || w < 2 || h < 2 || (w & 1) || (h & 1)) return false;
        const int64_t pixels = int64_t{w} * h;
        // The limit is 2048 x 2048 pixels, and the picture must fit in buffer A as well.
        if (pixels > kMaxScalePixels || pixels > TextureBuffers::kABytes) return false;

        const int hw = w / 2, hh = h / 2;
        const int64_t n = int64_t{hw} * hh;
        uint8_t* half = halfPicture.Need(3 * n);
        for (int y = 0; y < hh; ++y) {
            for (int x = 0; x < hw; ++x) {
                const uint8_t* row0 = picture + int64_t{2 * y} * w + 2 * x;
                const uint8_t* row1 = row0 + w;
                const int idx[4] = {row0[0], row0[1], row1[0], row1[1]};
                uint8_t* p = half + 3 * (int64_t{y} * hw + x);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    // 2 - c turns the stored blue, green, red into red, green, blue.
                    for (int k = 0; k < 4; ++k) sum += palette[4 * idx[k] + 2 - c];
                    // Adding 2 before the shift rounds to nearest: 10, 10, 11, 11 sum to 42 and
                    // give 44 >> 2 = 11, where plain truncation would give 10.
                    p[c] = static_cast<uint8_t>((sum + 2) >> 2);
                }
            }
        }

        uint8_t* items = quantItems.Need(kItemBytes * n);
        for (int64_t i = 0; i < n; ++i) {
            const int32_t index = static_cast<int32_t>(i);
            // The quantiser reorders the items, so each one carries the position its pixel has to
            // go back to.
            std::memcpy(Item(items, i), &index, 4);
            std::memcpy(Item(items, i) + 4, half + 3 * i, 3);
        }
        ColourBox boxes[kMaxBoxes];
        const int boxCount = MedianCutQuantise(items, static_cast<int32_t>(n), boxes);

        uint8_t newPalette[4 * kMaxBoxes] = {};
        uint8_t* indices = TextureBuffers::B();
        for (int k = 0; k < boxCount; ++k) {
            const ColourBox& box = boxes[k];
            // A box is shown by the middle of its range, rounded up, not by the mean of its
            // pixels: 10 to 13 gives 24 >> 1 = 12.
            newPalette[4 * k + 2] = static_cast<uint8_t>((box.min[0] + box.max[0] + 1) >> 1);
            newPalette[4 * k + 1] = static_cast<uint8_t>((box.min[1] + box.max[1] + 1) >> 1);
            newPalette[4 * k] = static_cast<uint8_t>((box.min[2] + box.max[2] + 1) >> 1);
            // The reserved byte of the first source entry is given to all new entries.
            newPalette[4 * k + 3] = palette[3];
            for (int32_t i = box.first; i < box.first + box.count; ++i) {
                // Each item lies in exactly one box, so every pixel of the half picture gets its
                // index once. Box k is palette entry k, and 256 boxes at most keep k within a
                // byte.
                indices[IndexOf(Item(items, i))] = static_cast<uint8_t>(k);
            }
        }
        return BmpPal8_Save(out, indices, hw, hh, newPalette, boxCount) != 0;
    } catch (const EngineError& error) {
        char text[kMessageBufferSize];
        ErrorLineText(error, text, sizeof text);
        ErrWarning("BMP8Scale05(): %s", text);
        return false;
    } catch (...) {
        ErrWarning("BMP8Scale05(): Unknown error");
        return false;
    }
}

bool BMP8PalToTGA4(const char* bmp, const char* tga) {
    uint8_t palette[1024] = {};
    const uint8_t* picture = TextureBuffers::B();
    const int s = BmpPal8_Load(bmp, TextureBuffers::B(), static_cast<int>(TextureBuffers::kBBytes), palette, false, true);
    if (s == 0) return false;
    const int64_t n = int64_t{s} * s;
    // Rows are top first, so this is the bottom left pixel; its index becomes transparent
    // throughout. For s = 256 it is at 65280.
    ColourKey(picture, n, palette, picture[int64_t{s} * (s - 1)], TextureBuffers::A());
    // A TGA that could not be written fails the conversion: the host is never
    // told that a file is there when it is not.
    return TGAFile_Save(tga, TextureBuffers::A(), s, s, 4) != 0;
}

bool BMP8PalTo2TGA4(const char* bmp, const char* tga1, const char* tga2) {
    uint8_t palette[1024] = {};
    const uint8_t* picture = TextureBuffers::B();
    const int size = BmpPal8_Load(bmp, TextureBuffers::B(), static_cast<int>(TextureBuffers::kBBytes), palette, false, false);
    const int w = size & 0xffff;
    const int h = size >> 16;
    // The picture must be two squares on top of each other, such as 256 x 512.
    if (size == 0 || h != 2 * w) return false;
    // One key, from the bottom left of the whole picture, serves both halves.
    ColourKey(picture, int64_t{w} * h, palette, picture[int64_t{w} * (h - 1)], TextureBuffers::A());
    const bool top = TGAFile_Save(tga1, TextureBuffers::A(), w, w, 4) != 0;
    // The lower square starts after w rows of w pixels at 4 bytes each. It is written even if the
    // first save failed, so one file can exist although the result is false.
    const bool bottom = TGAFile_Save(tga2, TextureBuffers::A() + 4 * int64_t{w} * w, w, w, 4) != 0;
    return top && bottom;
}

bool BMP8PalToTGA3(const char* bmp, const char* tga) {
    uint8_t palette[1024] = {};
    const uint8_t* picture = TextureBuffers::B();
    const int size = BmpPal8_Load(bmp, TextureBuffers::B(), static_cast<int>(TextureBuffers::kBBytes), palette, false, false);
    const int w = size & 0xffff;
    const int h = size >> 16;
    if (size == 0) return false;
    uint8_t* out = TextureBuffers::A();
    for (int64_t i = 0; i < int64_t{w} * h; ++i) PaletteColour(palette, picture[i], out + 3 * i);
    return TGAFile_Save(tga, out, w, h, 3) != 0;
}

bool BMP8Pal192x256ToTGA3(const char* bmp, const char* tga) {
    constexpr int kInWidth = 192, kSide = 256;
    uint8_t palette[1024] = {};
    const uint8_t* picture = TextureBuffers::B();
    // 192 is no power of two, so BmpPal8_Load would refuse this picture.
    if (!BmpPal8_LoadRect(bmp, TextureBuffers::B(), static_cast<int>(TextureBuffers::kBBytes), palette, kInWidth, kSide)) {
        return false;
    }
    uint8_t* out = TextureBuffers::A();
    // The columns the picture does not reach are black, not what A held.
    std::memset(out, 0, 3 * kSide * kSide);
    for (int r = 0; r < kSide; ++r) {
        // Source rows are 192 pixels apart and output rows 256, so the picture fills the left part
        // and columns 192 to 255 stay black.
        for (int c = 0; c < kInWidth; ++c) PaletteColour(palette, picture[r * kInWidth + c], out + 3 * (r * kSide + c));
    }
    return TGAFile_Save(tga, out, kSide, kSide, 3) != 0;
}

bool BMP8PalTo4TGA4(const char* bmp, const char* maskFolder, const char* outFolder) {
    try {
        uint8_t palette[1024] = {};
        const uint8_t* picture = TextureBuffers::B();
        int s = BmpPal8_Load(bmp, TextureBuffers::B(), static_cast<int>(TextureBuffers::kBBytes), palette, false, true);
        // A failed load has s = 0 and ends here as well.
        if (s != 512 && s != 1024) ErrInternal("Bitmap '%s' size: %i != 512 | 1024", bmp, s);
        TTexture2D* scratch = GetTxrForLoading();

        int k = s == 1024 ? 0 : 1;
        char maskPath[kPathSize];
        JoinPath(maskFolder, kSkinLevels[k].name, maskPath);
        bool halve = false;
        // A 1024 bitmap without a 1024 mask falls back to the 512 level: the smaller mask is used
        // and the colours are halved to match it.
        if (s == 1024 && !BufFile::Exists(maskPath)) {
            k = 1;
            JoinPath(maskFolder, kSkinLevels[k].name, maskPath);
            halve = true;
            s = 512;
        }

        // The mask goes to A because B still holds the bitmap's indices. Its alpha is kept and its
        // colours are overwritten below.
        uint8_t* mask = TextureBuffers::A();
        try {
            Decoder decoder;
            int64_t dataSize = 0;
            int w = 0, h = 0;
            const uint32_t kind = scratch->OpenImage(decoder, maskPath, &dataSize, &w, &h) & kTexKindMask;
            if (kind != kTexKindRGBA) ErrInternal("'%s' Invalid image type (need in 32bit RGBA).", maskPath);
            if (w != s || h != s) ErrInternal("'%s' Has non squared size or != %i", maskPath, s);
            decoder.Read(mask, static_cast<int>(dataSize), 0, h);
        } catch (...) {
            // Whatever failed above, the two checks included, is raised again with this message
            // and ends in the outer handler, which returns false.
            ErrInternal("TGA '%s' has unsupported format", maskPath);
        }

        const int sourceSide = halve ? 2 * s : s;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                uint8_t* p = mask + 4 * (int64_t{y} * s + x);
                if (!halve) {
                    // Writes three bytes only, so the mask's alpha in the fourth survives.
                    PaletteColour(palette, picture[int64_t{y} * sourceSide + x], p);
                    continue;
                }
                const uint8_t* row0 = picture + int64_t{2 * y} * sourceSide + 2 * x;
                const uint8_t* row1 = row0 + sourceSide;
                const int idx[4] = {row0[0], row0[1], row1[0], row1[1]};
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int q = 0; q < 4; ++q) sum += palette[4 * idx[q] + 2 - c];
                    // Truncates, unlike BMP8Scale05: 10, 10, 11, 11 give 42 >> 2 = 10.
                    p[c] = static_cast<uint8_t>(sum >> 2);
                }
            }
        }

        bool saved = true;
        uint8_t* current = TextureBuffers::A();
        // The indices in B are no longer needed once the colours are merged, so B can take the
        // halved pictures.
        uint8_t* other = TextureBuffers::B();
        int side = s;
        for (int level = k; level < 4; ++level) {
            char path[kPathSize];
            JoinPath(outFolder, kSkinLevels[level].name, path);
            // Each level is made from the one before it: none or one halving to reach 512, two
            // from 512 to 128, three from 128 to 16. The buffers change roles after each halving,
            // so current holds the newest picture.
            while (side > kSkinLevels[level].side) {
                ImageHalve(current, side, side, other, 4, false);
                std::swap(current, other);
                side /= 2;
            }
            // A failed save does not stop the loop; the remaining levels are still written and the
            // result is false.
            if (!TGAFile_Save(path, current, side, side, 4)) saved = false;
        }
        // This run wrote no 1024 level, so a file of that level already in the folder would not
        // match the new ones.
        if (k == 1) {
            char stale[kPathSize];
            JoinPath(outFolder, kSkinLevels[0].name, stale);
            // Only an older set's file is there to go; failures are ignored.
            if (BufFile::Exists(stale)) {
                try {
                    BufFile old;
                    old.Open(stale, 1);
                    old.Delete();
                } catch (...) {
                }
            }
        }
        return saved;
    } catch (...) {
        return false;
    }
}

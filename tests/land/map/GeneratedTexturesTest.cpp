// Generated landscape textures read back with glGetTexImage: the bit
// patterns, the mini-mask atlas and its classes, the tree light map, field
// samples, the foam curve, tree masks, and the offset maps' levels and bytes.
#include "land/map/GeneratedTextures.h"

#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "texture/pixels/PixelOps.h"

#include "GLRecorder.h"
#include "ImageWriters.h"
#include "LandLayers.h"
#include "MapTest.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::ReadLevel;

// Calls each texture builder directly and compares what it leaves with bytes worked out by hand.
// Input reaches the builders through files written with Put, through fields of land, or through
// global switches such as WaterFragPrograms. Results come back as texture names read with
// ReadLevel, or in global tables such as MiniMaskSlots and FieldTreeMask. The offset maps go
// another way: a replacement TexImage2D in wvk::gl records the uploads, so no texture is read.
// Those globals outlive a test, so the tests set, clear or restore the ones they depend on.
class Generated : public landtest::MapTest {};

TEST_F(Generated, PatternCellsHoldTheirIndexBits) {
    const auto narrow = static_cast<GLuint>(BuildPatternTexture(0));
    const auto wide = static_cast<GLuint>(BuildPatternTexture(1));
    EXPECT_EQ(fixtures::LevelSize(narrow, 0), "128x64");
    EXPECT_EQ(fixtures::LevelSize(wide, 0), "256x128");
    const Bytes a = ReadLevel(narrow, 0, GL_ALPHA);
    const Bytes b = ReadLevel(wide, 0, GL_ALPHA);
    // Reads the texels of pattern n, 32 cells to a row. Pattern 511 in the narrow texture starts
    // at column 4 * 31 = 124, row 4 * 15 = 60. With size 8 and inset 2 the side read is 8 - 4 = 4,
    // so both textures give 16 values and share one expected list.
    auto cell = [](const Bytes& t, int width, int size, int inset, int n) {
        std::vector<int> bits;
        const int column = size * (n % 32) + inset, row = size * (n / 32) + inset;
        for (int j = 0; j < size - (inset ? 2 * inset : 0); ++j) {
            for (int i = 0; i < size - (inset ? 2 * inset : 0); ++i) {
                bits.push_back(t[static_cast<size_t>(row + j) * width + column + i]);
            }
        }
        return bits;
    };
    // Bit b of n lights column b % 3, row b / 3. Thus 5 (bits 0 and 2) sets list entries 0 and 2,
    // and 0x100 (bit 8) sets entry 2 * 4 + 2 = 10.
    struct Case {
        int n;
        std::vector<int> expected;  // 4 x 4 (the fourth row and column 0)
    } cases[] = {
        {0, std::vector<int>(16, 0)},
        {511, {255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0}},
        {5, {255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell(a, 128, 4, 0, c.n), c.expected) << c.n;
        // The wide cell: the same 3 x 3 at (2, 2) of an 8 x 8 cell, 0 around.
        const std::vector<int> inner = cell(b, 256, 8, 2, c.n);  // 4 x 4 from (2, 2)
        EXPECT_EQ(inner, c.expected) << c.n;
    }
    EXPECT_EQ(b[0], 0);
    // Row 120, column 255: the top right corner of the cell of pattern 511. All nine of its bits
    // are set, so a pattern spilling into the border would show here.
    EXPECT_EQ(b[static_cast<size_t>(8 * 256) * 15 + 8 * 31 + 7], 0) << "outside every pattern";
}

TEST_F(Generated, MiniMaskPairsShareSlotsByClass) {
    EXPECT_EQ(MiniMaskClass(0x00), MiniMaskClass(0x01));
    EXPECT_NE(MiniMaskClass(0x03), MiniMaskClass(0x00));
    EXPECT_EQ(MiniMaskClass(0x73), 1 + 10 * 3);
    // Mask m: every byte m x 16 + row.
    for (int m = 0; m < 16; ++m) {
        // Each byte names its own mask and row, so a misplaced copy is recognisable: mask 3, row 5
        // holds 53. The largest, 15 * 16 + 15 = 255, still fits a byte.
        for (int r = 0; r < 16; ++r) std::memset(land.WoodMiniMaskRows[16 * m + r], m * 16 + r, 16);
    }
    const auto atlas = static_cast<GLuint>(BuildMiniMaskAtlas(land));
    EXPECT_EQ(fixtures::LevelSize(atlas, 0), "256x512");
    EXPECT_EQ(MiniMaskSlots[0x00].slot, 0);
    EXPECT_EQ(MiniMaskSlots[0x01].slot, 0) << "same class as 0x00";
    EXPECT_EQ(MiniMaskSlots[0x03].slot, 1);
    EXPECT_EQ(MiniMaskSlots[0x03].second, 0);
    // Slots lie 34 columns apart: two masks of 16 side by side and 2 columns to spare. Seven take
    // 238 of the 256 columns; an eighth would need 272.
    EXPECT_FLOAT_EQ(MiniMaskSlots[0x03].u, 34.0f / 256.0f);
    EXPECT_FLOAT_EQ(MiniMaskSlots[0x03].v, 1.0f / 512.0f);
    // Slot 1 at column 34, row 1: row r of mask 3 then of mask 0, then rows
    // 16..31 empty.
    const Bytes texels = ReadLevel(atlas, 0, GL_ALPHA);
    auto at = [&](int x, int y) { return texels[static_cast<size_t>(y) * 256 + x]; };
    EXPECT_EQ(at(34, 1 + 5), 3 * 16 + 5);
    EXPECT_EQ(at(34 + 16, 1 + 5), 0 * 16 + 5);
    EXPECT_EQ(at(34, 1 + 20), 0);
    EXPECT_EQ(at(0, 0), 0) << "row 0 above the first slots";
    // Ten values of T make at most 100 classes, 7 a row.
    int slots = 0;
    // Slot numbers start at 0, so the highest one plus 1 is the number of slots in use.
    for (const TMiniMaskSlot& s : MiniMaskSlots) slots = std::max(slots, s.slot + 1);
    EXPECT_EQ(slots, 100);
}

TEST_F(Generated, TreeLightMapTexels) {
    Bytes raw(256 * 256 * 4, 0x80);
    const uint8_t first[4] = {255, 128, 128, 7};
    const uint8_t third[4] = {128, 128, 255, 0};
    std::memcpy(&raw[0], first, 4);
    std::memcpy(&raw[8], third, 4);
    Put("MAPS/_Tex/Trees/LM4.raw", std::string(raw.begin(), raw.end()));
    // Cleared first, so that the 1 below can only come from this call.
    TreeLightBuilt = 0;
    const auto map = static_cast<GLuint>(BuildTreeLightMap());
    EXPECT_EQ(TreeLightBuilt, 1);
    const Bytes texels = ReadLevel(map, 0, GL_RGBA);
    // Colours pass through unchanged, but alpha is not the file's: the 7 and the 0 both come back
    // as 255, while the texel of 0x80 throughout has 0x80.
    EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 12),
              Bytes({255, 128, 128, 255, 0x80, 0x80, 0x80, 0x80, 128, 128, 255, 255}));
}

TEST_F(Generated, FieldSamplesFromTheMipLevelOfTheirSize) {
    Put("MAPS/_Tex/f.tga", fixtures::TgaOf(64, 64, 3, fixtures::Ramp(64 * 64, 3)));
    Put("MAPS/_Tex/g.tga", fixtures::TgaOf(64, 32, 3, fixtures::Ramp(64 * 32, 3)));
    // Every entry starts without a texture and at scale 1, so entry 4 shows the default. The side
    // of a sample is 32 / scale: 0.5 gives 64, 8 gives 4, and 1 gives 32.
    for (int m = 0; m < 32; ++m) {
        land.FieldTex[m] = 0;
        land.FieldScale[m] = 1.0f;
    }
    const int32_t square = LandTexMan.Push(LoadTextureFromTga("MAPS/_Tex/f.tga", 0x1Fu));
    land.FieldTex[0] = land.FieldTex[1] = land.FieldTex[2] = square;
    land.FieldScale[0] = 0.5f;  // 64: level 0
    land.FieldScale[1] = 8.0f;  // 4: level 4
    land.FieldScale[2] = 2.0f;  // 16: level 2
    land.FieldTex[3] = LandTexMan.Push(LoadTextureFromTga("MAPS/_Tex/g.tga", 0x1Fu));  // 64 x 32: none square
    land.FieldScale[3] = 0.5f;
    BuildFieldSamples(land);
    struct Case {
        int m;
        int side;
        int level;
    } cases[] = {{0, 64, 0}, {1, 4, 4}, {2, 16, 2}};
    for (const Case& c : cases) {
        const TPixelBuffer& s = land.FieldSamples[c.m];
        // Fatal on a mismatch, because the comparison below reads a whole level's worth of bytes
        // from s.data and needs a buffer of that size.
        ASSERT_EQ(s.width, c.side) << c.m;
        EXPECT_EQ(s.bitsPerPixel, 32);
        const Bytes level = ReadLevel(static_cast<GLuint>(square), c.level, GL_RGBA);
        EXPECT_EQ(Bytes(s.data, s.data + level.size()), level) << c.m;
    }
    EXPECT_EQ(land.FieldSamples[3].width, 64);
    EXPECT_EQ(land.FieldSamples[3].data[0], 0xFF) << "a level 64 wide but 32 high fills nothing";
    EXPECT_EQ(land.FieldSamples[4].width, 32);
    EXPECT_EQ(land.FieldSamples[4].data[100], 0xFF) << "no texture: white";
}

TEST_F(Generated, FoamCurveComputedOrRead) {
    WaterFragPrograms = 0;
    Bytes texels = ReadLevel(static_cast<GLuint>(BuildFoamCurve()), 0, GL_RGBA);
    auto texel = [&](int u, int t) { return Bytes(&texels[(static_cast<size_t>(t) * 512 + u) * 4],
                                                  &texels[(static_cast<size_t>(t) * 512 + u) * 4 + 4]); };
    // Alpha is 0.5 + 0.05 * (1 + sin(u * 2 pi / 512)), which is 0.55 at u = 0. At u = 128 the sine
    // peaks and it reaches 0.6.
    EXPECT_EQ(texel(0, 0), Bytes({0, 0, 0, ColorToByte(0.55f)}));
    EXPECT_EQ(texel(128, 511)[0], 255) << "v near 1";
    EXPECT_EQ(texel(128, 511)[3], ColorToByte(0.5f + 0.05f * (1.0f + std::sin(128 * 0.0122718463f))));

    WaterFragPrograms = 1;
    texels = ReadLevel(static_cast<GLuint>(BuildFoamCurve()), 0, GL_RGBA);
    WaterFragPrograms = 0;
    // The sample's curve: pair i is (i / 2, 255 - i / 2).
    EXPECT_EQ(texel(10, 300), Bytes({5, 150, 250, 105}));
}

TEST_F(Generated, TreeMasksOnlyFrom512Companions) {
    Bytes mask(512 * 512, 0);
    mask[0] = 128;
    mask[3 * 512 + 9] = 255;
    mask[1] = 127;
    Put("MAPS/_Tex/x/Big.tree.tga", fixtures::TgaOf(512, 512, 1, mask));
    Put("MAPS/_Tex/x/small.tree.tga", fixtures::TgaOf(64, 64, 1, Bytes(64 * 64, 255)));
    // The companion is found by putting .tree before the extension, and the case of the name does
    // not matter.
    BuildFieldTreeMask(7, "x/BIG.TGA");
    EXPECT_EQ(FieldTreeMask[7].width, 512);
    EXPECT_EQ(FieldTreeMask[7].Bit(0, 0), 1);
    EXPECT_EQ(FieldTreeMask[7].Bit(1, 0), 0) << "below 128";
    EXPECT_EQ(FieldTreeMask[7].Bit(9, 3), 1);
    // Eight texels to a byte, lowest bit first, so a row of 512 takes 64 bytes. Texel (9, 3) is
    // bit 9 % 8 = 1 of byte 3 * 64 + 9 / 8 = 193.
    EXPECT_EQ(FieldTreeMask[7].bits[3 * 64 + 1], 1 << 1);
    FieldTreeMask[8].Clear();
    BuildFieldTreeMask(8, "x/small.tga");
    EXPECT_EQ(FieldTreeMask[8].width, 0);
    BuildFieldTreeMask(8, "x/none.tga");
    EXPECT_EQ(FieldTreeMask[8].width, 0);
    FieldTreeMask[7].Clear();
}

// The pixels of the glTexImage2D calls of one texture.
struct Upload {
    int level, w, h;
    GLenum format;
    std::vector<int8_t> bytes;
};
// Global because the GL entry point is a plain function pointer and cannot carry a capture.
std::vector<Upload> uploads;

// Stands in for glTexImage2D and passes nothing on to GL. It copies the pixels, since the caller's
// buffer need not outlive the call, and counts two signed bytes a texel, so it suits only
// two-component formats such as GL_DSDT_NV.
void APIENTRY CaptureTexImage(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum,
                              const GLvoid* pixels) {
    const auto* p = static_cast<const int8_t*>(pixels);
    uploads.push_back({level, w, h, format, std::vector<int8_t>(p, p + static_cast<size_t>(w) * h * 2)});
}

TEST_F(Generated, OffsetMapsOfEveryLevel) {
    const wvk::GLTable kept = wvk::gl;
    wvk::gl.TexImage2D = &CaptureTexImage;
    // Only blue varies; the other channels stay 0. Clearing uploads keeps one texture's levels
    // apart from the last one's, and the return hands out a copy that the next call's clear cannot
    // touch.
    auto make = [](int W, int H, auto blue) {
        Bytes rgba(static_cast<size_t>(W) * H * 4, 0);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) rgba[(static_cast<size_t>(y) * W + x) * 4 + 2] = static_cast<uint8_t>(blue(x, y));
        }
        uploads.clear();
        MakeOffsetTexture(1, W, H, rgba.data(), GL_DSDT_NV);
        return uploads;
    };
    // A 256 x 256 frame has 9 levels, 256 down to 1.
    std::vector<Upload> levels = make(256, 256, [](int, int) { return 40; });
    // Restored before the fatal assertions, which leave the test at once and would otherwise leave
    // the hook in place for later tests.
    wvk::gl = kept;
    ASSERT_EQ(levels.size(), 9u);
    EXPECT_EQ(levels.back().w, 1);
    EXPECT_EQ(levels[3].format, static_cast<GLenum>(GL_DSDT_NV));
    for (const Upload& u : levels) {
        for (int8_t b : u.bytes) ASSERT_EQ(b, 0) << "a constant blue is flat";
    }

    wvk::gl.TexImage2D = &CaptureTexImage;
    // A blue rising by the same step each column: flat where the window does
    // not cross the edge; a raised square bends the offsets around it.
    levels = make(16, 16, [](int x, int) { return 100 + 4 * x; });
    // Refers into levels, so it must not be used after levels is assigned again below.
    const std::vector<int8_t>& ramp = levels[0].bytes;
    for (int y = 0; y < 16; ++y) {
        for (int x = 2; x < 14; ++x) {
            // An even slope of 4 a column is expected to give 0, so the offsets follow changes of
            // slope, not the slope itself.
            EXPECT_EQ(ramp[(y * 16 + x) * 2], 0) << x << "," << y;
            EXPECT_EQ(ramp[(y * 16 + x) * 2 + 1], 0) << x << "," << y;
        }
    }
    levels = make(16, 16, [](int x, int y) { return x >= 6 && x < 10 && y >= 6 && y < 10 ? 200 : 100; });
    wvk::gl = kept;
    // Texel (5, 8) lies just outside the square's west edge, halfway down its side; the index
    // picks the first of its two offsets.
    EXPECT_NE(levels[0].bytes[(8 * 16 + 5) * 2], 0) << "west of the square";
    EXPECT_EQ(levels.size(), 5u);
}

}  // namespace

// The loaders of plain GL textures: from data, image information, the
// landscape's loader with bump shading, and tiled loading.
#include "render/manager/RenderManager.h"
#include "texture/textures/BumpShading.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureLoaders.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"

#include <cmath>
#include <memory>

namespace {

using fixtures::Bytes;
using fixtures::ReadLevel;

class Loaders : public fixtures::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        SetBumpLightDir(nullptr);
        SetBumpAverageMode(0);
        ReuseTextureName = 0;
    }
    void TearDown() override {
        SetBumpLightDir(nullptr);
        BumpLight.direction[0] = BumpLight.direction[1] = 0.0f;
        BumpLight.direction[2] = 1.0f;
        TextureTest::TearDown();
    }
    // A picture of w x h RGB pixels holding their own position: (x, y, 7).
    static Bytes Positions(int w, int h) {
        Bytes pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), 7});
        }
        return pixels;
    }
    int LoadTexture(const char* name, uint32_t flags, uint32_t* glName, int* w, int* h, std::string* printed) {
        testing::internal::CaptureStderr();
        const int result = TGAFile_LoadTexture(name, flags, glName, w, h);
        *printed = testing::internal::GetCapturedStderr();
        return result;
    }
};

TEST_F(Loaders, FromData) {
    Bytes pixels = {10, 200, 20, 100};
    uint32_t name = 0;
    EXPECT_EQ(CreateTextureFromData(0, pixels.data(), kTexKindLuminanceAlpha, 2, 1, &name), 1);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(fixtures::LevelParameter(name, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE4_ALPHA4);
    EXPECT_EQ(fixtures::LevelSize(name, 0), "2x1");

    // Kinds 5 and 6 only give their byte count: one byte, uploaded as alpha.
    RenderFlags = kRfUseAlpha;
    Bytes indices = {1, 2};
    EXPECT_EQ(LoadTextureFromData(0, indices.data(), kTexKindPalette, 2, 1, name), 1);
    EXPECT_EQ(fixtures::LevelParameter(name, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    EXPECT_EQ(ReadLevel(name, 0, GL_ALPHA), (Bytes{1, 2}));

    // A kind without bytes fails, and the name made for it goes again.
    uint32_t failed = 99;
    const auto outcome =
        CaptureRaised([&] { EXPECT_EQ(CreateTextureFromData(0, indices.data(), 9, 2, 1, &failed), 0); });
    EXPECT_EQ(outcome.printed, "INTERNAL ERROR: Texture2D: pix sz\n");
    EXPECT_EQ(failed, 0u);
}

TEST_F(Loaders, ImageInformation) {
    Put("i/rgb.tga", fixtures::TgaOf(3, 2, 3, Bytes(18, 1)));
    Put("i/rgba.tga", fixtures::TgaOf(1, 4, 4, Bytes(16, 1)));
    Put("i/grey.tga", fixtures::TgaOf(5, 1, 1, Bytes(5, 1)));
    struct Case {
        const char* name;
        int result, w, h, kind;
    };
    const Case cases[] = {
        {"i/rgb.tga", 1, 3, 2, kTexKindRGB},
        {"i/rgba.tga", 1, 1, 4, kTexKindRGBA},
        {"i/grey.tga", 1, 5, 1, kTexKindAlpha},
        {"i/none.tga", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1, kind = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextureImageInfo(c.name, &w, &h, &kind), c.result) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

TEST_F(Loaders, LandscapeTextureSizesAndNames) {
    Put("l/np.tga", fixtures::TgaOf(3, 2, 3, Bytes(18, 4)));
    Put("l/q.tga", fixtures::TgaOf(8, 4, 3, Bytes(96, 4)));
    uint32_t name = 0;
    int w = 0, h = 0;
    std::string printed;
    EXPECT_EQ(LoadTexture("l/np.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(printed, "WARNING: Texture 'l/np.tga' - has non power of 2 dimensions (3 x 2)\n");
    EXPECT_NE(name, 0u);
    EXPECT_EQ(fixtures::LevelSize(name, 0), "3x2");

    // The reported sizes follow the landscape quality (at least 1) ...
    SetTexLandQual(1);
    EXPECT_EQ(LoadTexture("l/q.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(LoadTexture("l/q.tga", tfNoDegradation, &name, &w, &h, &printed), 1);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);

    // ... and a name handed in is filled while the landscape asks for it.
    const uint32_t own = GenTextureName();
    uint32_t given = own;
    ReuseTextureName = 1;
    EXPECT_EQ(LoadTexture("l/q.tga", 0, &given, &w, &h, &printed), 1);
    ReuseTextureName = 0;
    EXPECT_EQ(given, own);
    EXPECT_EQ(fixtures::LevelSize(own, 0), "8x4");

    // A failure: no name, both sizes 0.
    name = 0;
    EXPECT_EQ(LoadTexture("l/none.tga", 0, &name, &w, &h, &printed), 0);
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(Loaders, LargeLandscapeTexturesTakeTheirTgb) {
    Put("l/Big.tga", fixtures::TgaOf(1, 1, 3, {1, 2, 3}));
    Put("l/big.tgb", fixtures::TgaOf(1, 1, 3, {4, 5, 6}));
    RenderManager.sliderTexLandLarge->current = 1;
    uint32_t name = 0;
    int w = 0, h = 0;
    std::string printed;
    ASSERT_EQ(LoadTexture("l/Big.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), (Bytes{4, 5, 6}));
    SetTexLandQual(2);
    ASSERT_EQ(LoadTexture("l/Big.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), (Bytes{1, 2, 3}));
}

TEST_F(Loaders, BumpShadingOfAFlatMapUnderTheSun) {
    Put("b/c.tga", fixtures::TgaOf(4, 4, 3, Bytes(48, 100)));
    Put("b/c.BumpH", fixtures::TgaOf(4, 4, 1, Bytes(16, 50)));
    uint32_t name = 0;
    int w = 0, h = 0;
    std::string printed;
    // Shading off: the height map is not even looked at.
    ASSERT_EQ(LoadTexture("b/c.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(BumpApplied, 0);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), Bytes(48, 100));

    // Straight down: a flat texel has shade 255 and factor 318.
    const float down[3] = {0.0f, 0.0f, -2.0f};
    SetBumpLightDir(down);
    EXPECT_EQ(BumpLight.direction[2], -1.0f);
    ASSERT_EQ(LoadTexture("b/c.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(BumpApplied, 1);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), Bytes(48, 100 * 318 >> 8));

    // A light below the horizon: the flatter modulation of q = 127.
    const float below[3] = {0.0f, 0.0f, 1.0f};
    SetBumpLightDir(below);
    ASSERT_EQ(LoadTexture("b/c.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), Bytes(48, 100 * 223 >> 8));

    // Average mode with every texel shaded 0: the darkest modulation, no
    // division by a mean of 0.
    SetBumpAverageMode(1);
    ASSERT_EQ(LoadTexture("b/c.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), Bytes(48, 100 * 192 >> 8));
}

TEST_F(Loaders, BumpModulationNumbers) {
    // Straight down, not averaged: R = 49024 and S = 127, so a flat texel
    // (shade 255) gets the factor 318 / 256; channels that would pass 255
    // stay 255. A flat 2 x 2 map is halved to the 1 x 1 picture's side.
    const float down[3] = {0.0f, 0.0f, -1.0f};
    SetBumpLightDir(down);
    Bytes heights(4, 0);
    Bytes pixel = {100, 200, 255};
    ApplyBumpShading(pixel.data(), 1, 3, heights.data(), 2, BumpLight, "x.BumpH");
    EXPECT_EQ(pixel, (Bytes{124, 248, 255}));
}

TEST_F(Loaders, CastShadows) {
    // A wall along column 2; the light from the left, low: columns 3 to 5
    // lie in its shadow, column 6 is lit again.
    const int n = 8;
    Bytes heights(n * n, 0);
    for (int r = 0; r < n; ++r) heights[r * n + 2] = 200;
    float light[3] = {1.0f, 0.0f, -0.1f};
    const float length = std::sqrt(1.01f);
    for (float& v : light) v /= length;
    Bytes shade(n * n);
    ComputeBumpShadeMap(heights.data(), n, light, shade.data());
    for (int r = 0; r < n; ++r) {
        EXPECT_EQ(shade[r * n + 3], 0) << r;
        EXPECT_EQ(shade[r * n + 4], 0) << r;
        EXPECT_EQ(shade[r * n + 5], 0) << r;
        EXPECT_EQ(shade[r * n + 6], 25) << r;
        EXPECT_EQ(shade[r * n + 2], 25) << r;
    }
}

TEST_F(Loaders, BadHeightMaps) {
    const float down[3] = {0.0f, 0.0f, -1.0f};
    SetBumpLightDir(down);
    uint32_t name = 0;
    int w = 0, h = 0;
    std::string printed;

    // Not 8-bit: a warning, the texture loads without relief.
    Put("h/a.tga", fixtures::TgaOf(4, 4, 3, Bytes(48, 100)));
    Put("h/a.BumpH", fixtures::TgaOf(4, 4, 3, Bytes(48, 1)));
    ASSERT_EQ(LoadTexture("h/A.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_NE(printed.find("INTERNAL ERROR: Invalid image type (need in 8 bit alpha)."), std::string::npos);
    EXPECT_NE(printed.find("WARNING: TGAFile_LoadTexture('h/a.BumpH')-Bump loading problem\n"), std::string::npos);
    EXPECT_EQ(BumpApplied, 0);
    EXPECT_EQ(ReadLevel(name, 0, GL_RGB), Bytes(48, 100));

    // Not square: the same.
    Put("h/b.tga", fixtures::TgaOf(4, 4, 3, Bytes(48, 100)));
    Put("h/b.BumpH", fixtures::TgaOf(4, 2, 1, Bytes(8, 1)));
    ASSERT_EQ(LoadTexture("h/b.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_NE(printed.find("INTERNAL ERROR: Size must be quared"), std::string::npos);

    // Wider than the map, or a map that does not halve to the picture's
    // side: the whole load fails.
    struct Case {
        const char* name;
        int mapSide;
        int side;
    };
    const Case cases[] = {{"h/c", 4, 8}, {"h/d", 12, 4}};
    for (const Case& c : cases) {
        const std::string colour = std::string(c.name) + ".tga";
        Put(colour, fixtures::TgaOf(c.side, c.side, 3, Bytes(c.side * c.side * 3, 100)));
        Put(std::string(c.name) + ".BumpH", fixtures::TgaOf(c.mapSide, c.mapSide, 1, Bytes(c.mapSide * c.mapSide, 1)));
        name = 0;
        EXPECT_EQ(LoadTexture(colour.c_str(), 0, &name, &w, &h, &printed), 0) << c.name;
        EXPECT_EQ(printed, "INTERNAL ERROR: TGAFile_LoadTexture('" + std::string(c.name) +
                               ".BumpH')- Bump loading problem (Bad Size)\n");
        EXPECT_EQ(name, 0u);
        EXPECT_EQ(w, 0);
    }

    // A map of side 16 shades a picture of side 4 after two halvings.
    Put("h/e.tga", fixtures::TgaOf(4, 4, 4, Bytes(64, 100)));
    Put("h/e.BumpH", fixtures::TgaOf(16, 16, 1, Bytes(256, 9)));
    ASSERT_EQ(LoadTexture("h/e.tga", 0, &name, &w, &h, &printed), 1);
    EXPECT_EQ(BumpApplied, 1);
    const Bytes shaded = ReadLevel(name, 0, GL_RGBA);
    EXPECT_EQ(shaded[0], 100 * 318 >> 8);
    EXPECT_EQ(shaded[3], 100) << "alpha kept";
}

TEST_F(Loaders, TilesOverlapByTwiceTheBorder) {
    const int W = 10, H = 6;
    Put("t/p.tga", fixtures::TgaOf(W, H, 3, Positions(W, H)));
    struct Case {
        int tile;
        int border;
        int across, down;
    };
    const Case cases[] = {{8, 2, 3, 2}, {4, 0, 3, 2}, {6, 1, 3, 2}};
    for (const Case& c : cases) {
        int count = 0, w = 0, h = 0;
        std::unique_ptr<uint32_t[]> names(
            TGAFile_LoadTextureAsArray("t/p.tga", 0, c.tile, c.tile, c.border, &count, &w, &h));
        ASSERT_NE(names, nullptr) << c.tile;
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        ASSERT_EQ(count, c.across * c.down);
        const int step = c.tile - 2 * c.border;
        for (int j = 0; j < c.down; ++j) {
            for (int i = 0; i < c.across; ++i) {
                Bytes expected;
                for (int y = 0; y < c.tile; ++y) {
                    for (int x = 0; x < c.tile; ++x) {
                        const int px = std::min(std::max(i * step - c.border + x, 0), W - 1);
                        const int py = std::min(std::max(j * step - c.border + y, 0), H - 1);
                        expected.insert(expected.end(), {uint8_t(px), uint8_t(py), 7});
                    }
                }
                const uint32_t name = names[j * c.across + i];
                EXPECT_EQ(ReadLevel(name, 0, GL_RGB), expected) << "tile " << i << "," << j << " of " << c.tile;
            }
        }
    }
}

TEST_F(Loaders, TilesOfLargerPictures) {
    // 1000 x 600 in tiles of 256 with border 2: 4 x 3.
    Put("t/big.tga", fixtures::TgaOf(1000, 600, 3, Bytes(1000 * 600 * 3, 5)));
    int count = 0, w = 0, h = 0;
    std::unique_ptr<uint32_t[]> names(TGAFile_LoadTextureAsArray("t/big.tga", 0, 256, 256, 2, &count, &w, &h));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(fixtures::LevelSize(names[11], 0), "256x256");

    // A JPEG picture is read row after row, never backwards.
    Put("t/j.jpg", fixtures::JpegBytes(16, 12, fixtures::Noise(16 * 12 * 3, 3)));
    names.reset(TGAFile_LoadTextureAsArray("t/j.jpg", 0, 8, 8, 2, &count, &w, &h));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(count, 12);
}

TEST_F(Loaders, WrongBordersAreRefused) {
    Put("t/p.tga", fixtures::TgaOf(10, 6, 3, Positions(10, 6)));
    struct Case {
        int w, h, border;
    };
    // A border that leaves no step (2e >= the side) would divide by zero.
    const Case cases[] = {{8, 8, -1}, {4, 8, 2}, {8, 4, 2}, {8, 8, 8}};
    for (const Case& c : cases) {
        int count = 5, w = 5, h = 5;
        const auto outcome = CaptureRaised([&] {
            EXPECT_EQ(TGAFile_LoadTextureAsArray("t/p.tga", 0, c.w, c.h, c.border, &count, &w, &h), nullptr);
        });
        EXPECT_EQ(outcome.printed, "INTERNAL ERROR: TGAFile_LoadTextureAsArray():Border (" + std::to_string(c.border) +
                                       ") and/or TxrSizes (" + std::to_string(c.w) + " x " + std::to_string(c.h) +
                                       ") are wrong\n");
        EXPECT_EQ(count, 0);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

}  // namespace

// Loading the glyph-texture fonts: the description file, the character size
// for the screen width, the character map, metrics against FreeType, page
// sizes and packing, failures, reloads.
#include "foundation/files/SectFile.h"
#include "platform/Qmx.h"
#include "texture/fonts/CodePage.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"

#include "CodePageOracle.h"
#include "FontFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using fonttest::FontTest;
using fonttest::FontText;

// ---- The [CharSize] choice ----

class CharSizes : public fixtures::ImageFiles {
protected:
    CharSizeChoice Choose(const std::string& section, int width) {
        Put("c.font", "[CharSize]\n" + section + "[TTFFile]\nx.ttf\n");
        SectFile file;
        file.Load("c.font", ';');
        return ChooseCharSize(file, width);
    }
};

TEST_F(CharSizes, TheNearestWidth) {
    const std::string lines = "640 10\n800 12\n1024 14\n";
    const std::pair<int, int> cases[] = {
        {640, 10}, {700, 10},   // 60 below, 100 above
        {720, 12},              // a tie keeps the larger width
        {1600, 14}, {320, 10},  // past either end
        {900, 12}, {1000, 14},
    };
    for (const auto& c : cases) EXPECT_EQ(Choose(lines, c.first).size, c.second) << c.first;
}

TEST_F(CharSizes, WordsOfTheLine) {
    struct Case {
        const char* line;
        int size, blend;
        const char* file;
    };
    const Case cases[] = {
        {"640 12 blend", 12, 1, ""},
        {"640 12 a.ttf blend", 12, 1, "a.ttf"},
        {"640 12 BLEND a.ttf", 12, 1, "a.ttf"},
        {"640 12 a.ttf", 12, 0, "a.ttf"},
        {"640 0x0C", 12, 0, ""},
        {"640 x blend a.ttf", 10, 0, ""},  // no size: nothing more is taken
        {"640", 10, 0, ""},
    };
    for (const Case& c : cases) {
        const CharSizeChoice choice = Choose(std::string(c.line) + "\n", 640);
        EXPECT_EQ(choice.size, c.size) << c.line;
        EXPECT_EQ(choice.blend, c.blend) << c.line;
        EXPECT_STREQ(choice.file, c.file) << c.line;
    }
}

TEST_F(CharSizes, LinesWithoutAWidthArePassedOver) {
    EXPECT_EQ(Choose("wide 30\n640 10\n800 12\n", 780).size, 12);
    EXPECT_EQ(Choose("", 640).size, 10);
    Put("n.font", "[TTFFile]\nx.ttf\n");
    SectFile file;
    file.Load("n.font", ';');
    const CharSizeChoice none = ChooseCharSize(file, 640);
    EXPECT_EQ(none.size, 10);
    EXPECT_EQ(none.blend, 0);
    EXPECT_STREQ(none.file, "");
}

// ---- Pages ----

TEST(GlyphPages, SizeForTheCharacterSet) {
    struct Case {
        int blend, size, glyphs, side;
    };
    const Case cases[] = {
        {0, 8, 50, 64}, {0, 8, 200, 128}, {0, 10, 200, 64}, {1, 12, 224, 128},
        {0, 10, 1, 32}, {0, 16, 2, 32}, {0, 10, 6000, 128}, {1, 1 << 25, 65535, 128},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphPageSize(c.blend, c.size, c.glyphs), c.side) << c.size << " " << c.glyphs;
}

TEST(GlyphPages, ShelvesWithAndWithoutMargin) {
    for (int margin : {0, 1}) {
        GlyphPageBuffer page;
        page.pageSize = 16;
        int x = -1, y = -1;
        ASSERT_TRUE(page.Place(5, 4, margin, &x, &y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        ASSERT_TRUE(page.Place(6, 7, margin, &x, &y));
        EXPECT_EQ(x, 5 + margin);  // beside the first, one free pixel between in blend mode
        EXPECT_EQ(y, 0);
        // Too wide for the rest of the shelf: a new shelf above the tallest.
        ASSERT_TRUE(page.Place(6, 3, margin, &x, &y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 7 + margin);
        EXPECT_EQ(page.maxY, 10 + 2 * margin);
        // A glyph that the page cannot hold above the shelf.
        EXPECT_FALSE(page.Place(2, 16 - page.shelfY - margin + 1, margin, &x, &y));
    }
    GlyphPageBuffer full;
    full.pageSize = 8;
    int x = 0, y = 0;
    EXPECT_TRUE(full.Place(8, 8, 0, &x, &y));  // edge to edge without a margin
    EXPECT_FALSE(full.Place(1, 1, 0, &x, &y));
    full.Clear();
    EXPECT_FALSE(full.Place(8, 8, 1, &x, &y));  // as large as the page: never in blend mode
}

TEST(GlyphPages, RastersToAlpha) {
    GlyphPageBuffer page;
    page.pageSize = 8;
    const uint8_t grey[2 * 4] = {0, 1, 2, 3, 4, 4, 0, 0};  // two rows of pitch 4
    page.CopyGrey(grey, 4, 3, 2, 1, 2);
    EXPECT_EQ(page.pixels[2 * 8 + 1], 0);
    EXPECT_EQ(page.pixels[2 * 8 + 2], 32);
    EXPECT_EQ(page.pixels[2 * 8 + 3], 64);
    EXPECT_EQ(page.pixels[3 * 8 + 1], 255);
    EXPECT_EQ(page.pixels[3 * 8 + 2], 255);
    EXPECT_EQ(page.pixels[2 * 8 + 4], 0);  // past the width
    const uint8_t bits[2] = {0xA0, 0x80};  // 10100000, then 10000000 of the next row
    page.CopyBits(bits, 1, 3, 2, 4, 5);
    EXPECT_EQ(page.pixels[5 * 8 + 4], 255);
    EXPECT_EQ(page.pixels[5 * 8 + 5], 0);
    EXPECT_EQ(page.pixels[5 * 8 + 6], 255);
    EXPECT_EQ(page.pixels[6 * 8 + 4], 255);
    EXPECT_EQ(page.pixels[6 * 8 + 6], 0);
}

// ---- Loading ----

TEST_F(FontTest, MetricsAsFreeTypeGivesThem) {
    for (int points : {10, 14}) {
        const std::string size = "640 " + std::to_string(points);
        GlyphFont* fonts[2] = {BFont(size), TFont(size)};
        fonttest::FreeTypeOracle oracle(points);
        for (GlyphFont* font : fonts) {
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->charSize, points);
            EXPECT_EQ(font->height, points * 4 / 3);
            EXPECT_EQ(font->descender, oracle.Descender() * oracle.YPpem() / oracle.UnitsPerEm());
            EXPECT_LT(font->descender, 0);
            EXPECT_EQ(font->spaceAdvance, oracle.Advance('l'));
            EXPECT_STREQ(font->fontName, font == fonts[0] ? "b" : "t");
            for (uint32_t c : {'A', 'B', 'H', 'i', 'l', '1'}) {
                const int s = font->SlotOf(static_cast<uint16_t>(c));
                ASSERT_GE(s, 0) << c;
                const GlyphRecord& g = font->glyphs[s];
                const std::vector<int32_t> box = oracle.Box(c);
                EXPECT_EQ(g.glyphIndex, static_cast<int>(oracle.GlyphIndex(c)));
                EXPECT_EQ(g.advance, oracle.Advance(c)) << c;
                EXPECT_EQ(g.bearingX, box[0]);
                EXPECT_EQ(g.bearingY, box[1]);
                EXPECT_EQ(g.width, static_cast<float>((((box[2] + 63) & ~63) - (box[0] & ~63)) / 64));
                EXPECT_EQ(g.height, static_cast<float>((((box[3] + 63) & ~63) - (box[1] & ~63)) / 64));
            }
            EXPECT_EQ(font->SlotOf('Z'), -1);  // not in the set
        }
        for (FObj* object : held) object->Release();
        held.clear();
    }
}

TEST_F(FontTest, TheCharacterSet) {
    // One character however it is written; values below 0 are no characters.
    TTTextureBFont* font = BFont("640 10", "65 0x41 0101\n-3 text");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphCount, 1);
    EXPECT_EQ(font->charMap.count, 1);
    EXPECT_EQ(font->SlotOf('A'), 0);

    // Code pages add all their codes; one that cannot be had warns.
    Put("font/cp1251.cp", fonttest::CodePageFileOf("CP1251"));
    std::string printed;
    auto* paged = MakeFont<TTTextureBFont>(
        "paged", FontText(kTextureBFontClass, "640 10", "") + "[CodePage]\nnosuch cp1251\nOEM\n", &printed);
    ASSERT_NE(paged, nullptr);
    EXPECT_NE(printed.find("Code page nosuch not inserted to font font/DejaVuSans.ttf"), std::string::npos) << printed;
    for (int b = 0; b < 256; ++b) {
        for (const char* page : {"CP1251", "CP437"}) {
            const int u = fonttest::IconvUnicode(page, b);
            if (u >= 0) {
                EXPECT_GE(paged->SlotOf(static_cast<uint16_t>(u)), 0) << page << " " << b;
            }
        }
    }
    EXPECT_EQ(paged->SlotOf(0x152), -1);  // only in the ANSI page, not asked for
}

TEST_F(FontTest, WithoutASetEveryValue) {
    TTTextureBFont* font = BFont("640 10", "");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->charMap.count, 65535);
    fonttest::FreeTypeOracle oracle(10);
    // Characters the file lacks share the slot of its glyph 0.
    const int missing = font->SlotOf(0xE123);
    ASSERT_GE(missing, 0);
    EXPECT_EQ(font->glyphs[missing].glyphIndex, 0);
    EXPECT_EQ(font->SlotOf(0xE124), missing);
    EXPECT_EQ(font->glyphs[font->SlotOf(0x416)].glyphIndex, static_cast<int>(oracle.GlyphIndex(0x416)));
    EXPECT_EQ(font->SlotOf(0xFFFF), -1);
}

TEST_F(FontTest, LoadFailures) {
    struct Case {
        const char* why;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"another class", FontText(kTextureFontClass, "640 10", "65"),
         "Class name does not match (TTTextureFont != TTTextureBFont)"},
        {"no file at all", FontText(kTextureBFontClass, "640 10", "65", nullptr), "Can't find '[TTFFile]'"},
        {"a file that is missing", FontText(kTextureBFontClass, "640 10", "65", "none.ttf"),
         "TTF library: cannot open resource"},
        {"no pixels", FontText(kTextureBFontClass, "640 0", "65"), "Wrong char size 0"},
        {"a size past 26.6 in 32 bits", FontText(kTextureBFontClass, "640 40000000", "65"), "Wrong char size 40000000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++);
        // The class factory reads the class from the file, so the wrong class
        // is asked of the class the loader is.
        std::string text = c.text;
        if (std::string(c.why) == "another class") {
            Put("font/" + name + ".font", text);
            auto* font = new TTTextureBFont;
            ASSERT_EQ(font->Rename(("font/" + name + ".font").c_str()), 1);
            std::string printed = fixtures::Printed([&] { EXPECT_FALSE(font->Load()); });
            EXPECT_NE(printed.find(std::string("TTB::Load(): INTERNAL ERROR: ") + c.message), std::string::npos)
                << printed;
            font->Release();
            continue;
        }
        std::string printed;
        EXPECT_EQ(MakeFont<TTTextureBFont>(name, text, &printed), nullptr) << c.why;
        EXPECT_NE(printed.find("TTB::Load(): "), std::string::npos) << c.why << ": " << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.why << ": " << printed;
    }
    EXPECT_EQ(QMX_OpenFileCount(), openFilesAtStart);
}

// A [Code] line too long for the reader stops the load after characters
// were counted from the lines before it: the font holds no glyph it has not
// made, whether it is freed at once or lives on after a failed reload.
TEST_F(FontTest, ACodeLineTooLongAfterOthers) {
    std::string codes = "65 66\n";
    for (int i = 0; i < 3000; ++i) codes += i % 2 ? "66 " : "65 ";
    for (const char* cls : {kTextureBFontClass, kTextureFontClass}) {
        std::string printed;
        EXPECT_EQ(MakeFont<GlyphFont>(std::string("long") + cls, FontText(cls, "640 10", codes), &printed), nullptr);
        EXPECT_NE(printed.find("StrF: Too long string in file 'font/long" + std::string(cls) + ".font'"),
                  std::string::npos)
            << printed;
    }

    const std::vector<uint16_t> ab = fonttest::U("AB");
    for (const char* cls : {kTextureBFontClass, kTextureFontClass}) {
        const std::string name = std::string("re") + cls;
        GlyphFont* font = MakeFont<GlyphFont>(name, FontText(cls, "640 10\n1024 14", "65 66"));
        ASSERT_NE(font, nullptr);
        EXPECT_GT(font->Width(ab.data(), 0, 2, 2), 0.0f);
        Put("font/" + name + ".font", FontText(cls, "640 10\n1024 14", codes));
        ContextWidth = 1024;
        EXPECT_NE(fixtures::Printed([&] { font->ReloadOnResize(); }).find("Too long string"), std::string::npos);
        EXPECT_EQ(font->glyphCount, 0);
        EXPECT_EQ(font->glyphs, nullptr);
        EXPECT_EQ(font->SlotOf('A'), -1);
        EXPECT_EQ(font->Width(ab.data(), 0, 2, 2), 0.0f);
        font->Output(0xffffffffu, 2.0f, 2.0f, 0.0f, ab.data(), 0, 2, 2);
        ContextWidth = 640;
    }
    EXPECT_EQ(QMX_OpenFileCount(), openFilesAtStart);
}

TEST_F(FontTest, NoMaterialForThePages) {
    dir.Write("font/default.mat", "");
    std::string printed;
    EXPECT_EQ(MakeFont<TTTextureFont>("t", FontText(kTextureFontClass, "640 10", "65"), &printed), nullptr);
    EXPECT_NE(printed.find("TT::Load(): INTERNAL ERROR: In font font/DejaVuSans.ttf texture not loaded"),
              std::string::npos)
        << printed;
    // A material of the font's own name comes first.
    Put("font/t.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName white.tga\n");
    TTTextureFont* font = MakeFont<TTTextureFont>("t", FontText(kTextureFontClass, "640 10", "65"));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->pageCount, 1);
    EXPECT_EQ(font->pages[0]->layers[0]->texFlags & tfBlend, 0u);
    EXPECT_EQ(font->pages[0]->Name(), nullptr);  // unlisted
}

// A font without a material of its own looks it up all the same (the
// lookup's warnings are in the log), then takes "default".
TEST_F(FontTest, WithoutItsOwnMaterialTheLookupIsLogged) {
    for (bool loading : {false, true}) {
        const std::string name = loading ? "own2" : "own1";
        std::string printed;
        if (loading) {
            ASSERT_NE(MakeFont<TTTextureFont>(name, FontText(kTextureFontClass, "640 10", "65"), &printed), nullptr);
        } else {
            TTTextureBFont* font = MakeFont<TTTextureBFont>(name, FontText(kTextureBFontClass, "640 10", "65"), &printed);
            ASSERT_NE(font, nullptr);
            ASSERT_NE(font->pageMaterial, nullptr);
            EXPECT_STREQ(font->pageMaterial->Name(), "font/default.mat");
        }
        EXPECT_NE(printed.find("WARNING: object 'font/" + name + ".mat' of class 'TMaterial' not loaded"),
                  std::string::npos)
            << printed;
    }
}

TEST_F(FontTest, PagesOfTheLoadingFont) {
    TTTextureFont* font = TFont("640 10", "65 66 72");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->pageCount, 1);
    TMaterial* page = font->pages[0];
    EXPECT_EQ(page->linkCount, 1);
    EXPECT_EQ(page->selectedLayer, page->layers[0]);
    const uint32_t word = page->layers[0]->texFlags;
    EXPECT_EQ(word & (tfMinLinear | tfMagLinear), 0u);
    EXPECT_EQ(word & (tfNoDegradation | tfNoCompressARB | tfBlend), tfNoDegradation | tfNoCompressARB | tfBlend);
    auto* texture = dynamic_cast<TTexture2D*>(page->layers[0]->texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, font->pageSize);
    EXPECT_EQ(texture->TexImageFlags, kTexKindAlpha | kTexImageNoDegradation | kTexImageNoCompressARB);
    // Glyphs edge to edge along the bottom shelf, in slot order.
    float x = 0.0f;
    for (int s = 0; s < font->glyphCount; ++s) {
        EXPECT_EQ(font->glyphs[s].page, 0);
        EXPECT_EQ(font->glyphs[s].u, x);
        EXPECT_EQ(font->glyphs[s].v, 0.0f);
        x += font->glyphs[s].width;
    }

    auto* blended = MakeFont<TTTextureFont>("bl", FontText(kTextureFontClass, "640 10 blend", "65 66 72"));
    ASSERT_NE(blended, nullptr);
    EXPECT_EQ(blended->blend, 1);
    EXPECT_EQ(blended->pages[0]->layers[0]->texFlags & (tfMinLinear | tfMagLinear), tfMinLinear | tfMagLinear);
    x = 0.0f;
    for (int s = 0; s < blended->glyphCount; ++s) {
        EXPECT_EQ(blended->glyphs[s].u, x);
        x += blended->glyphs[s].width + 1.0f;  // one free pixel to the right
    }
}

TEST_F(FontTest, GlyphsLargerThanThePage) {
    // 16 points with two characters make pages of 32 pixels; U+2031 is wider.
    std::string printed;
    TTTextureFont* font =
        MakeFont<TTTextureFont>("big", FontText(kTextureFontClass, "640 16", "8241 65"), &printed);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pageSize, 32);
    fonttest::FreeTypeOracle oracle(16);
    const std::string warning = "Glyph " + std::to_string(oracle.GlyphIndex(0x2031)) +
                                " in font font/DejaVuSans.ttf very BIG size (> 32), not loaded";
    size_t count = 0;
    for (size_t at = printed.find(warning); at != std::string::npos; at = printed.find(warning, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << printed;
    EXPECT_EQ(font->glyphs[font->SlotOf(0x2031)].page, -1);
    EXPECT_EQ(font->glyphs[font->SlotOf('A')].page, 0);
}

TEST_F(FontTest, ManyPages) {
    // The Cyrillic and Latin letters at 24 points fill several pages of 128.
    std::string code;
    for (int c = 0x410; c < 0x450; ++c) code += std::to_string(c) + " ";
    for (int c = 'A'; c <= 'z'; ++c) code += std::to_string(c) + " ";
    TTTextureFont* font = TFont("640 24", code);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pageSize, 128);
    EXPECT_GT(font->pageCount, 1);
    for (int s = 0; s < font->glyphCount; ++s) {
        EXPECT_GE(font->glyphs[s].page, 0) << s;
        EXPECT_LT(font->glyphs[s].page, font->pageCount);
    }
}

TEST_F(FontTest, ReloadOnResizeOnlyForAnotherSize) {
    TTTextureBFont* font = BFont("640 10\n800 12\n1024 14", "65 66");
    ASSERT_NE(font, nullptr);
    ContextWidth = 700;
    const GlyphRecord* glyphsBefore = font->glyphs;
    font->ReloadOnResize();
    EXPECT_EQ(font->glyphs, glyphsBefore);  // still 10 points: untouched
    ContextWidth = 1024;
    font->ReloadOnResize();
    EXPECT_EQ(font->charSize, 14);
    EXPECT_EQ(font->height, 18);
    EXPECT_EQ(font->glyphCount, 2);
    // A description that cannot be read leaves the font as it is.
    ContextWidth = 640;
    ASSERT_EQ(std::remove((dir / "font/b.font").c_str()), 0);
    fixtures::Printed([&] { font->ReloadOnResize(); });
    EXPECT_EQ(font->charSize, 14);
    EXPECT_EQ(font->glyphCount, 2);
    // One without [CharSize] lines asks for 10 points; without a class it
    // fails.
    dir.Write("font/b.font", "[CharSize]\n");
    fixtures::Printed([&] { font->ReloadOnResize(); });
    EXPECT_EQ(font->charSize, 10);
    EXPECT_EQ(font->glyphCount, 0);
    EXPECT_FALSE(fixtures::Printed([&] { EXPECT_FALSE(font->ReLoad()); }).empty());
}

}  // namespace

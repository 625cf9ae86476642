// Text drawn and measured with both glyph-texture fonts: a line read back
// from the off-screen context, widths against FreeType's advances, the
// batches, clipping, the transform callback and the residency of pages.
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include "FontFixtures.h"
#include "GLRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fonttest::FontTest;
using fonttest::FontText;
using fonttest::U;

// All four bytes are 0xFF, so channel order does not matter, and a glyph drawn in this colour
// keeps the values of its texels.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A half-open pixel rectangle: the width is x1 - x0, and boxes that share an edge share no pixel.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 past the end
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The glyph boxes of a run drawn at (x, y), by the pen rules.
std::vector<Box> BoxesOf(const GlyphFont& font, const std::vector<uint16_t>& text, float x, float y) {
    std::vector<Box> boxes;
    // The pen is kept in 64ths of a pixel, as the glyph metrics are: x = 5.0 becomes 320.
    int64_t px = static_cast<int64_t>(x * 64.0f);
    const int64_t py = static_cast<int64_t>(y * 64.0f);
    for (uint16_t c : text) {
        if (c == ' ') {
            // A blank moves the pen but adds no box, so the result can be shorter than the text.
            // Tests that index boxes by character use texts without blanks.
            px += font.spaceAdvance;
            continue;
        }
        const GlyphRecord& g = font.glyphs[font.SlotOf(c)];
        // Integer division drops the fraction toward zero: 360 / 64 gives pixel 5, and -10 / 64
        // gives 0, not -1. The boxes match the drawn glyphs only if the font code rounds the same
        // way.
        const int x0 = static_cast<int>((px + g.bearingX) / 64);
        const int y0 = static_cast<int>((py + g.bearingY) / 64);
        boxes.push_back(Box{x0, y0, x0 + static_cast<int>(g.width), y0 + static_cast<int>(g.height)});
        // The advance is added unrounded, so fractions build up along the line: with advances of
        // 500 the glyphs start at 0, 500 / 64 = 7 and 1000 / 64 = 15, not at 14.
        px += g.advance;
    }
    return boxes;
}

// A transform that records the corners it is asked for and moves them.
struct RecordingTransform : TTFontTransform {
    void Transform(float x, float y, float* out) override {
        // Stored before the shift, so the list holds the corners as the font passed them, in the
        // order of its calls.
        corners.push_back({x, y});
        out[0] = x + dx;
        out[1] = y + dy;
        out[2] = 0.0f;
    }
    std::vector<std::pair<float, float>> corners;
    float dx = 0.0f, dy = 0.0f;
};

// Adds to the font fixture the helpers shared by the drawing tests. They work on one screen and
// one GL state, and drawn text stays until ClearScreen, so a test that compares two drawings has
// to clear between them.
class TextDraw : public FontTest {
protected:
    // The modelview moved by (x, y).
    static void Translate(float x, float y) {
        // GL matrices are stored by columns, so the translation sits in elements 12 to 14.
        // MultMatrixf changes the matrix of the current mode, which is why callers select
        // GL_MODELVIEW first.
        const GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
        gl.MultMatrixf(m);
    }
    // Copies the brightness of the whole screen row by row, so pixel (x, y) is element y * kWidth
    // + x. The copy outlives a ClearScreen.
    static std::vector<int> Screen() {
        std::vector<int> pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) pixels.push_back(Brightness(x, y));
        }
        return pixels;
    }
    // 0x4 is GL_TRIANGLES. A batch of quads opens one such Begin, so counting them counts the
    // batches sent.
    static int Flushes(const GLRecorder& recorder) { return recorder.Count("Begin(0x4)"); }
};

// Checks a line from two sides: pixels outside the glyph boxes must be black, and each box must
// hold some bright pixels. The first catches misplaced glyphs, the second missing ones.
TEST_F(TextDraw, ALineOfText) {
    // The blank lies in the middle, so a wrong space advance puts the B outside its box. Five
    // characters give four boxes.
    const std::vector<uint16_t> text = U("HiA B");
    for (int kind = 0; kind < 2; ++kind) {
        ClearScreen();
        GlyphFont* font = kind == 0 ? static_cast<GlyphFont*>(BFont()) : static_cast<GlyphFont*>(TFont());
        ASSERT_NE(font, nullptr);
        font->Output(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, static_cast<int>(text.size()), static_cast<int>(text.size()));
        const std::vector<Box> boxes = BoxesOf(*font, text, 5.0f, 20.0f);
        std::vector<int> lit(boxes.size(), 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int b = Brightness(x, y);
                bool inside = false;
                // The search does not stop at the first hit, since neighbouring boxes may overlap
                // and the pixel then counts for both.
                for (size_t k = 0; k < boxes.size(); ++k) {
                    if (boxes[k].Holds(x, y)) {
                        inside = true;
                        // Only bright pixels count as lit. Dimmer ones inside a box are neither
                        // counted nor refused, while outside the boxes even the faintest pixel
                        // fails.
                        if (b > 200) ++lit[k];
                    }
                }
                if (!inside) {
                    ASSERT_EQ(b, 0) << "lit outside every glyph box at " << x << "," << y << " kind " << kind;
                }
            }
        }
        for (size_t k = 0; k < boxes.size(); ++k) EXPECT_GT(lit[k], 3) << "glyph " << k << " kind " << kind;
    }
}

TEST_F(TextDraw, PixelsAreThoseOfThePage) {
    // The glyphs come out as rasterised: every screen pixel of a glyph's box
    // is its texel of the page.
    TTTextureBFont* font = BFont();
    ASSERT_NE(font, nullptr);
    const std::vector<uint16_t> text = U("AH");
    // White text leaves the texels unscaled, so brightness can be compared with them for equality
    // rather than within a tolerance.
    font->Output(kWhite, 10.0f, 10.0f, 0.0f, text.data(), 0, 2, 2);
    const std::vector<Box> boxes = BoxesOf(*font, text, 10.0f, 10.0f);
    for (size_t k = 0; k < text.size(); ++k) {
        const GlyphRecord& g = font->glyphs[font->SlotOf(text[k])];
        // The texels are read from the buffer of the page being filled, so a glyph on another page
        // would be compared with the wrong pixels.
        ASSERT_EQ(g.node, font->currentPage);
        for (int j = 0; j < static_cast<int>(g.height); ++j) {
            for (int i = 0; i < static_cast<int>(g.width); ++i) {
                // Here u and v are positions in texels, not fractions, and the buffer has pageSize
                // values per row: on a page of 64, u = 3 and v = 2 start the glyph at 2 * 64 + 3 =
                // 131.
                const int texel = font->pageBuffer->pixels[(static_cast<int>(g.v) + j) * font->pageSize + static_cast<int>(g.u) + i];
                EXPECT_EQ(Brightness(boxes[k].x0 + i, boxes[k].y0 + j), texel) << k << " " << i << "," << j;
            }
        }
    }
}

TEST_F(TextDraw, WidthsAgainstFreeType) {
    fonttest::FreeTypeOracle oracle(10);
    const std::string text = "Hi AB1 lA";
    int64_t expected = 0;
    // The fonts give a blank the advance of 'l', so the expected sum does the same instead of
    // asking for the font's own space glyph.
    for (char c : text) expected += c == ' ' ? oracle.Advance('l') : oracle.Advance(static_cast<uint32_t>(c));
    for (GlyphFont* font : {static_cast<GlyphFont*>(BFont()), static_cast<GlyphFont*>(TFont())}) {
        const std::vector<uint16_t> u = U(text);
        // The sum stays in whole 64ths and is divided once. Such a value is exact in a float at
        // this size, so plain equality is enough.
        EXPECT_EQ(font->Width(u.data(), 0, static_cast<int>(u.size()), static_cast<int>(u.size())),
                  static_cast<float>(expected) / 64.0f);
        // A negative length: the text ends at its first zero.
        std::vector<uint16_t> ended = u;
        ended.push_back(0);
        // Start 3 and count 2 pick "AB" out of "Hi AB1 lA". The length of -1 makes the font look
        // for the zero appended above.
        EXPECT_EQ(font->Width(ended.data(), 3, 2, -1), static_cast<float>(oracle.Advance('A') + oracle.Advance('B')) / 64.0f);
        EXPECT_EQ(font->Width(u.data(), 0, 0, 0), 0.0f);
        // Characters outside the set count nothing.
        const std::vector<uint16_t> other = U("AZA");
        // Z is not among the loaded characters, so "AZA" is as wide as two As.
        EXPECT_EQ(font->Width(other.data(), 0, 3, 3), static_cast<float>(2 * oracle.Advance('A')) / 64.0f);
    }
}

TEST_F(TextDraw, Tabs) {
    TTTextureBFont* font = BFont();
    ASSERT_NE(font, nullptr);
    // A tab stop is four blanks wide, in 64ths of a pixel like the advances.
    const int32_t tab = 4 * font->spaceAdvance;
    const std::vector<uint16_t> three = U("AAA\tA");
    const int32_t a = font->glyphs[font->SlotOf('A')].advance;
    // To the next multiple of four blanks past what the three advanced.
    const int32_t expected = (3 * a / tab + 1) * tab + a;
    // With an advance of 450 and a tab of 800, three As reach 1350, the tab moves the pen to (1350
    // / 800 + 1) * 800 = 1600, and the last A ends at 2050. A pen already on a stop would go on to
    // the next one.
    EXPECT_EQ(font->Width(three.data(), 0, 5, 5), static_cast<float>(expected) / 64.0f);
    // Five pixels per blank, so the stops lie 1280 units, or 20 pixels, apart. Width must read the
    // field at each call for this change to show.
    font->spaceAdvance = 320;
    const std::vector<uint16_t> small = U("H\t");
    const int32_t h = font->glyphs[font->SlotOf('H')].advance;
    // Both branches follow one rule: an H of 500 units gives 500 / 1280 + 1 = 1 stop, so the width
    // is 20.0.
    EXPECT_EQ(font->Width(small.data(), 0, 2, 2), static_cast<float>(h < 1280 ? 1280 : (h / 1280 + 1) * 1280) / 64.0f);
    // Without a blank width a tab stays where it is.
    font->spaceAdvance = 0;
    EXPECT_EQ(font->Width(small.data(), 0, 2, 2), static_cast<float>(h) / 64.0f);
}

TEST_F(TextDraw, LengthsThatFit) {
    // The codes are the digits '1' to '4' and 'l', the letter from which the fonts take their
    // blank width.
    TTTextureBFont* font = BFont("640 10", "49 50 51 52 108");
    ASSERT_NE(font, nullptr);
    // Digits have one advance; make the blank as wide.
    font->spaceAdvance = font->glyphs[font->SlotOf('1')].advance;
    // Exactly four cells. "12 34" needs five, so it overflows by one character.
    const float four = 4.0f * static_cast<float>(font->spaceAdvance) / 64.0f;
    const std::vector<uint16_t> text = U("12 34");
    // With the last argument 1 the run is cut at a blank: the '4' does not fit, so Len goes back
    // to the blank at index 2 and returns the two characters before it.
    EXPECT_EQ(font->Len(text.data(), 0, 5, 5, four, 1), 2);
    // With 0 it cuts between any two characters. Four cells fill the width exactly, which still
    // counts as fitting.
    EXPECT_EQ(font->Len(text.data(), 0, 5, 5, four, 0), 4);
    // When everything fits, the whole count comes back and the blank plays no part.
    EXPECT_EQ(font->Len(text.data(), 0, 5, 5, 100.0f, 1), 5);
    // LenEnd measures back from the end: "2 34" fits, and cutting at the blank leaves "34".
    EXPECT_EQ(font->LenEnd(text.data(), 0, 5, 5, four, 1), 2);
    EXPECT_EQ(font->LenEnd(text.data(), 0, 5, 5, four, 0), 4);
    const std::vector<uint16_t> word = U("1234");
    EXPECT_EQ(font->Len(word.data(), 0, 4, 4, four - 0.5f, 1), 0);  // no blank before the overflow
    // Half a pixel less than four cells leaves room for three whole characters.
    EXPECT_EQ(font->Len(word.data(), 0, 4, 4, four - 0.5f, 0), 3);
    EXPECT_EQ(font->Len(word.data(), 0, 0, 4, four, 0), 0);
    EXPECT_EQ(font->Len(word.data(), 0, 4, 4, 0.0f, 0), 0);
}

TEST_F(TextDraw, RunsOutOfBounds) {
    TTTextureBFont* b = BFont();
    TTTextureFont* t = TFont();
    // The closing zero gives the text a length of 2 when a case passes -1 as its length.
    const std::vector<uint16_t> text = {'A', 'B', 0};
    struct Case {
        int start, count, length;
        const char* value;
    };
    // The last column is the number the message must report: a negative start or count as it is,
    // otherwise start + count when that lies past the end. So 1 + 2 = 3 exceeds 2, and with length
    // -1 the run 0 + 3 exceeds the length found.
    const Case cases[] = {{-2, 1, 2, "-2"}, {0, -1, 2, "-1"}, {1, 2, 2, "3"}, {0, 3, -1, "3"}};
    for (const Case& c : cases) {
        // Width of one font and Output of the other go through the same cases. The messages differ
        // only in the name of the font class.
        EXPECT_EQ(fixtures::Raised([&] { b->Width(text.data(), c.start, c.count, c.length); }),
                  std::string("INTERNAL ERROR: TTTextureBFont: String Index Out Of Bounds ") + c.value + "\n");
        EXPECT_EQ(fixtures::Raised([&] { t->Output(kWhite, 0, 0, 0, text.data(), c.start, c.count, c.length); }),
                  std::string("INTERNAL ERROR: TTTextureFont: String Index Out Of Bounds ") + c.value + "\n");
    }
    // Len checks no count; a run past the end still raises.
    EXPECT_EQ(fixtures::Raised([&] { b->Len(text.data(), 1, 5, 2, 10.0f, 0); }),
              "INTERNAL ERROR: TTTextureBFont: String Index Out Of Bounds 6\n");
    // With a count of 0 LenEnd raises nothing, even for a start of -1.
    EXPECT_EQ(fixtures::Raised([&] { b->LenEnd(text.data(), -1, 0, 2, 10.0f, 0); }), "");
}

TEST_F(TextDraw, BatchesOf128Quads) {
    // Code 65 is 'A'. With a single glyph there is no page change, so only the size of a batch can
    // split the run.
    TTTextureFont* font = TFont("640 10", "65");
    ASSERT_NE(font, nullptr);
    const std::vector<uint16_t> text(129, 'A');
    GLRecorder recorder;
    // 129 quads make one full batch of 128 and a second batch with the last one.
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, text.data(), 0, 129, 129);
    EXPECT_EQ(Flushes(recorder), 2);
    recorder.Clear();
    // Exactly 128 quads: a full batch must not be followed by an empty one at the end of the run.
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, text.data(), 0, 128, 129);
    EXPECT_EQ(Flushes(recorder), 1);
}

TEST_F(TextDraw, ABatchPerPageChange) {
    std::string code;
    // 64 codes written as a decimal list. At 24 points they do not fit on one page, which the
    // assertion on pageCount makes sure of.
    for (int c = 0x410; c < 0x450; ++c) code += std::to_string(c) + " ";
    TTTextureFont* font = TFont("640 24", code);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->pageCount, 1);
    const uint16_t first = 0x410;
    uint16_t other = 0;
    // Takes the first character whose page differs from that of 0x410. This font rasterises at
    // load, so page numbers can be read before anything is drawn.
    for (uint16_t c = 0x411; c < 0x450 && !other; ++c) {
        if (font->glyphs[font->SlotOf(c)].page != font->glyphs[font->SlotOf(first)].page) other = c;
    }
    ASSERT_NE(other, 0);
    const std::vector<uint16_t> alternating = {first, other, first, other, first, other};
    const std::vector<uint16_t> same = {first, first, first, other, other, other};
    GLRecorder recorder;
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, alternating.data(), 0, 6, 6);
    // Each glyph lies on another page than the one before it, so all six are sent alone. Grouped
    // by page, the same six glyphs need two batches.
    EXPECT_EQ(Flushes(recorder), 6);
    recorder.Clear();
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, same.data(), 0, 6, 6);
    EXPECT_EQ(Flushes(recorder), 2);
}

TEST_F(TextDraw, TheTransformAndTheHalfPixel) {
    TTTextureBFont* font = BFont();
    const std::vector<uint16_t> text = U("AB");
    // Transform takes no position, so the expected boxes start at the origin.
    const std::vector<Box> boxes = BoxesOf(*font, text, 0.0f, 0.0f);
    for (bool directX8 : {false, true}) {
        RenderFlags = directX8 ? uint32_t{kRfDirectX8} : 0u;
        RecordingTransform transform;
        font->Transform(&transform, kWhite, text.data(), 0, 2, 2);
        // Four corners for each of the two glyphs.
        ASSERT_EQ(transform.corners.size(), 8u);
        // With the DirectX8 flag the corners move half a pixel left and up, so a box starting at x
        // = 3 asks for 2.5.
        const float shift = directX8 ? 0.5f : 0.0f;
        for (size_t k = 0; k < boxes.size(); ++k) {
            const Box& b = boxes[k];
            // The order matters: top left, top right, bottom left, bottom right. Glyph k owns the
            // corners from 4k to 4k + 3.
            const std::vector<std::pair<float, float>> expected = {
                {b.x0 - shift, b.y0 - shift}, {b.x1 - shift, b.y0 - shift},
                {b.x0 - shift, b.y1 - shift}, {b.x1 - shift, b.y1 - shift}};
            const std::vector<std::pair<float, float>> got(transform.corners.begin() + 4 * static_cast<long>(k),
                                                           transform.corners.begin() + 4 * static_cast<long>(k) + 4);
            EXPECT_EQ(got, expected)
                << k << (directX8 ? " DirectX8" : "");
        }
    }
}

TEST_F(TextDraw, TheTransformDrawsWhatOutputDraws) {
    TTTextureBFont* font = BFont();
    const std::vector<uint16_t> text = U("HiAB");
    gl.MatrixMode(GL_MODELVIEW);
    // Transform has no x or y, so the matrix places the text, and the same matrix serves Output at
    // (0, 0).
    Translate(10.0f, 20.0f);
    font->Output(kWhite, 0.0f, 0.0f, 0.0f, text.data(), 0, 4, 4);
    const std::vector<int> output = Screen();
    // Without this the pixels of the first drawing would still be there, and the comparison could
    // pass although Transform drew nothing.
    ClearScreen();
    TTFontTransform identity;
    font->Transform(&identity, kWhite, text.data(), 0, 4, 4);
    EXPECT_EQ(Screen(), output);
    int lit = 0;
    for (int v : output) lit += v > 0;
    // Two empty screens would also be equal, so some pixels must be lit.
    EXPECT_GT(lit, 20);
}

TEST_F(TextDraw, Clipping) {
    for (int kind = 0; kind < 2; ++kind) {
        GlyphFont* font = kind == 0 ? static_cast<GlyphFont*>(BFont()) : static_cast<GlyphFont*>(TFont());
        const std::vector<uint16_t> text = U("HHHH");
        const float width = font->Width(text.data(), 0, 4, 4);
        GLRecorder recorder;
        // Wholly right of, above or below the text: nothing.
        font->OutputClip(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 4, 4, 5.0f + width, 0.0f, 10.0f, 48.0f);
        // This box starts a full line height below the pen and the next one ends a full line
        // height above it, so neither touches the line.
        font->OutputClip(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 4, 4, 0.0f, 20.0f + font->height, 64.0f, 10.0f);
        font->OutputClip(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 4, 4, 0.0f, 0.0f, 64.0f, 20.0f - font->height);
        EXPECT_EQ(Flushes(recorder), 0);
        // A box through the middle: lit pixels only inside it.
        const int cx = 12, cy = 22, cw = 10, ch = 4;
        // The clip box is given as x, y, width and height, here columns 12 to 21 and rows 22 to
        // 25.
        font->OutputClip(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 4, 4, cx, cy, cw, ch);
        int inside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool in = x >= cx && x < cx + cw && y >= cy && y < cy + ch;
                if (in) {
                    inside += Brightness(x, y) > 200;
                } else {
                    ASSERT_EQ(Brightness(x, y), 0) << x << "," << y;
                }
            }
        }
        EXPECT_GT(inside, 4) << kind;
        // The clipped pixels are those of the unclipped line.
        const std::vector<int> clipped = Screen();
        // The clipped picture has been copied by now. The screen is cleared so that the second one
        // holds the whole line alone.
        ClearScreen();
        font->Output(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 4, 4);
        const std::vector<int> whole = Screen();
        for (int y = cy; y < cy + ch; ++y) {
            for (int x = cx; x < cx + cw; ++x) EXPECT_EQ(clipped[y * kWidth + x], whole[y * kWidth + x]) << x << "," << y;
        }
        // The next font also asserts black outside its clip box, so it needs an empty screen.
        ClearScreen();
    }
}

TEST_F(TextDraw, ClippedAwayStillResident) {
    TTTextureBFont* font = BFont();
    const std::vector<uint16_t> text = U("AB");
    // The clip box covers columns 60 to 63, to the right of both letters. Their glyphs must get a
    // page all the same: residency does not depend on what the clipping leaves.
    font->OutputClip(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 2, 2, 60.0f, 0.0f, 4.0f, 48.0f);
    EXPECT_NE(font->glyphs[font->SlotOf('A')].node, nullptr);
    EXPECT_NE(font->glyphs[font->SlotOf('B')].node, nullptr);
}

TEST_F(TextDraw, GlyphsWithoutAPage) {
    // An en space has an advance but no pixels, so no page: the font that
    // rasterises at load leaves it out of widths, the other counts it.
    TTTextureBFont* b = BFont("640 10", "65 8194");
    TTTextureFont* t = TFont("640 10", "65 8194");
    const std::vector<uint16_t> text = {'A', 0x2002, 'A'};
    const float a = static_cast<float>(t->glyphs[t->SlotOf('A')].advance) / 64.0f;
    const float space = static_cast<float>(b->glyphs[b->SlotOf(0x2002)].advance) / 64.0f;
    // With an advance of 0 the two fonts would agree, and the widths below would show no
    // difference.
    ASSERT_GT(space, 0.0f);
    EXPECT_EQ(t->glyphs[t->SlotOf(0x2002)].page, -1);
    EXPECT_EQ(t->Width(text.data(), 0, 3, 3), 2 * a);
    EXPECT_EQ(b->Width(text.data(), 0, 3, 3), 2 * a + space);
    // Drawn, it moves no pen: both A glyphs stand next to each other.
    b->Output(kWhite, 0.0f, 0.0f, 0.0f, text.data(), 0, 3, 3);
    // Output gives a glyph without pixels no page, so its node stays null even after it was drawn.
    EXPECT_EQ(b->glyphs[b->SlotOf(0x2002)].node, nullptr);
}

TEST_F(TextDraw, ResidencyOverFrames) {
    // 200 characters at 10 points make pages of 64: sixty letters fill one.
    std::string code;
    for (int c = 0x410; c < 0x450; ++c) code += std::to_string(c) + " ";
    for (int c = 0x21; c < 0x7F; ++c) code += std::to_string(c) + " ";
    for (int c = 0xC0; c < 0x100; ++c) code += std::to_string(c) + " ";
    TTTextureBFont* font = BFont("640 10", code);
    ASSERT_NE(font, nullptr);
    // The page size follows from the loaded set, here 64 + 94 + 64 = 222 characters. Changing the
    // codes can change it and spoil the counts below.
    ASSERT_EQ(font->pageSize, 64);
    std::vector<uint16_t> many;
    for (uint16_t c = 0x410; c < 0x450; ++c) many.push_back(c);
    // This is frame F of the steps below: the page's lastUsed is compared with it.
    const int frame = RenderManager.frameCounter;
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, many.data(), 0, static_cast<int>(many.size()), static_cast<int>(many.size()));
    ASSERT_GE(font->PageCount(), 2);
    GlyphPageNode* first = font->glyphs[font->SlotOf(0x410)].node;
    ASSERT_NE(first, nullptr);
    // The page being filled is not dropped, so the one watched here has to be an earlier one.
    ASSERT_NE(first, font->currentPage);
    EXPECT_EQ(first->lastUsed, frame);
    // The list runs between two sentinel nodes, listStart and listEnd, which are not pages. After
    // a draw each page in it has a material.
    for (GlyphPageNode* n = font->listStart.next; n != &font->listEnd; n = n->next) EXPECT_NE(n->material, nullptr);

    // Drawing what is resident uploads nothing.
    {
        GLRecorder recorder;
        font->Output(kWhite, 0.0f, 10.0f, 0.0f, many.data(), 0, static_cast<int>(many.size()), static_cast<int>(many.size()));
        EXPECT_TRUE(recorder.Named("TexImage2D").empty());
    }
    // The last letter drawn is on the page being filled, which stays.
    const std::vector<uint16_t> last = {0x44F};
    ASSERT_EQ(font->glyphs[font->SlotOf(0x44F)].node, font->currentPage);
    // Frames F + 1 and F + 2 keep the first page; the first draw of F + 3 drops it.
    for (int later = 1; later <= 3; ++later) {
        NextFrame();
        // Only 0x44F is drawn, which lies on the page being filled, so nothing renews lastUsed of
        // the first page.
        font->Output(kWhite, 0.0f, 10.0f, 0.0f, last.data(), 0, 1, 1);
        // Dropping a page clears the node of its glyphs, which is how the font knows to rasterise
        // them again.
        const bool kept = font->glyphs[font->SlotOf(0x410)].node != nullptr;
        EXPECT_EQ(kept, later < 3) << "frame F + " << later;
    }
    // Asked for again, its glyphs are rasterised once more.
    const int pages = font->PageCount();
    // A count of 1 draws just 0x410, the first character of the dropped page.
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, many.data(), 0, 1, 1);
    EXPECT_NE(font->glyphs[font->SlotOf(0x410)].node, nullptr);
    EXPECT_GE(font->PageCount(), pages);
}

TEST_F(TextDraw, ThePageBeingFilledIsUploadedOncePerDraw) {
    TTTextureBFont* font = BFont();
    GLRecorder recorder;
    const std::vector<uint16_t> text = U("AB");
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, text.data(), 0, 2, 2);
    // Two new glyphs but one upload: the page goes up after both are rasterised, not after each.
    EXPECT_EQ(recorder.Named("TexImage2D").size(), 1u);
    recorder.Clear();
    // H and i are new and A is already on the page. The changed page is uploaded once more, again
    // a single time.
    const std::vector<uint16_t> more = U("HAi");
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, more.data(), 0, 3, 3);
    EXPECT_EQ(recorder.Named("TexImage2D").size(), 1u);
    // The page's earlier material waits until the next frame.
    ASSERT_NE(font->retiredMaterials, nullptr);
    NextFrame();
    font->Output(kWhite, 0.0f, 10.0f, 0.0f, text.data(), 0, 2, 2);
    // This draw adds no glyph, so it is the change of frame alone that empties the list.
    EXPECT_EQ(font->retiredMaterials, nullptr);
}

TEST_F(TextDraw, InWorldCoordinatesMode) {
    TTTextureBFont* font = BFont();
    const std::vector<uint16_t> text = U("HH");
    gl.MatrixMode(GL_MODELVIEW);
    Translate(1000.0f, 0.0f);  // the world view: the text would be off the screen
    // Camera is shared state, so the mode is switched back right after the draw, before a check
    // can end the test.
    Camera.worldMode = 1;
    const std::string printed = fixtures::Printed([&] { font->Output(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 2, 2); });
    Camera.worldMode = 0;
    EXPECT_NE(printed.find("WARNING: Don't use 'TTFontOutput' when WorldCoordinatesMode is On!"), std::string::npos);
    int lit = 0;
    for (int v : Screen()) lit += v > 0;
    // Lit pixels show that the translation by 1000 did not apply while the text was drawn.
    EXPECT_GT(lit, 10);
    // The world view is back.
    GLfloat m[16];
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 1000.0f);
}

TEST_F(TextDraw, SwitchesOfTheRenderFlagsComeBack) {
    TTTextureBFont* font = BFont();
    const std::vector<uint16_t> text = U("H");
    // Both switches would spoil text: no textures, and outlines instead of filled quads. Output
    // has to work around them and leave the flags as it found them.
    RenderFlags = kRfDisableTextures | kRfWireFrameRender;
    GLRecorder recorder;
    font->Output(kWhite, 5.0f, 20.0f, 0.0f, text.data(), 0, 1, 1);
    EXPECT_EQ(RenderFlags, kRfDisableTextures | kRfWireFrameRender);
    const std::vector<std::string> modes = recorder.Named("PolygonMode");
    // 0x408 is GL_FRONT_AND_BACK, 0x1B02 is GL_FILL and 0x1B01 is GL_LINE: filled for the text,
    // then back to lines.
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], "PolygonMode(0x408, 0x1B02)");
    EXPECT_EQ(modes[1], "PolygonMode(0x408, 0x1B01)");
    // The draw ends in line mode as the flags ask, so the context is set back to filled for
    // whatever draws next.
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace

// Animated texture lists, the common part of procedural textures and
// palettes, loaded from their files.
#include "render/manager/RenderManager.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/materials/Palette.h"
#include "texture/pixels/PixelBuffer.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"

#include <string>

namespace {

using fixtures::Bytes;

// Exercises animated texture lists end to end: a list file is built as text, loaded by name, and
// asked which frame it shows at a position. The fixture writes five frames whose widths differ, so
// a frame is recognised by its width alone. Refused files are checked by a null result together
// with the printed error. Palettes and pixel buffers are tested with the same fixture, though they
// need none of its frames.
class Animated : public fixtures::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            const uint8_t v = static_cast<uint8_t>(10 * i);
            // Frame i is 1 + i pixels wide, one high and 3 bytes a pixel: f2.tga holds 3 * 3 = 9
            // bytes of value 20.
            Put("f" + std::to_string(i) + ".tga", fixtures::TgaOf(1 + i, 1, 3, Bytes(3 * (1 + i), v)));
        }
    }
    // The count in the header and the number of image lines are separate arguments so that a test
    // can make them disagree. Time stays text, so the parser gets exactly the digits given.
    static std::string List(int n, const char* time, int loop, int lines) {
        std::string body = "[ClassInfo]\nClassName TAnimatedTextureList\n[General]\nnFrames " + std::to_string(n) +
                           "\nTime " + time + "\nLoop " + std::to_string(loop) + "\n[Images]\n";
        for (int i = 0; i < lines; ++i) body += "f" + std::to_string(i % 5) + ".tga\n";
        return body;
    }
    // The index (0..4) of the frame a list shows at a position.
    static int FrameIndex(TAnimatedTextureList* list, float position) {
        TTexture2D* frame = list->FrameAt(position);
        // Undoes the 1 + i of SetUp; -1 stands for no frame and matches no expected index.
        return frame ? frame->width - 1 : -1;
    }
};

TEST_F(Animated, ListsPlayTheirFrames) {
    Put("l.txl", List(5, "2", 1, 5));
    auto* list = GetAs<TAnimatedTextureList>("l.txl");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->frameCount, 5);
    EXPECT_EQ(list->time, 2.0f);
    // The rate comes from Time as 1 / 2.
    EXPECT_EQ(list->rate, 0.5f);
    EXPECT_EQ(list->TexImageFlags, 0x500u | kTexKindRGB);
    EXPECT_EQ(list->frames[2]->linkCount, 1);
    // Looping: the last frame is never shown, 1.0 shows the first.
    const std::pair<float, int> looping[] = {{0.0f, 0}, {0.25f, 1}, {0.5f, 2}, {0.75f, 3}, {1.0f, 0}, {1.3f, 1}};
    // The table fits the fraction of the position times 4, truncated: 1.3 gives 0.3 * 4 = 1.2, so
    // frame 1.
    for (const auto& c : looping) EXPECT_EQ(FrameIndex(list, c.first), c.second) << c.first;

    Put("n.txl", List(5, "2", 0, 5));
    auto* once = GetAs<TAnimatedTextureList>("n.txl");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->frames[2], list->frames[2]) << "frames are shared by name";
    const std::pair<float, int> clamped[] = {{-3.0f, 0}, {0.5f, 2}, {1.0f, 4}, {7.0f, 4}};
    // Without looping the position is held to 0..1 first, so 7.0 ends on frame 4 and -3.0 on frame
    // 0.
    for (const auto& c : clamped) EXPECT_EQ(FrameIndex(once, c.first), c.second) << c.first;

    // A layer draws the frame at its position.
    MaterialLayer layer;
    layer.frame = 0.5f;
    GLRecorder recorder;
    list->Apply(&layer);
    EXPECT_EQ(RenderManager.glState.boundTexture, list->frames[2]->glName);
}

TEST_F(Animated, OddPositionsOfLoopingLists) {
    // One frame, and positions below 0 or beyond any count.
    Put("one.txl", List(1, "1", 1, 1));
    Put("l.txl", List(5, "1", 1, 5));
    auto* one = GetAs<TAnimatedTextureList>("one.txl");
    auto* list = GetAs<TAnimatedTextureList>("l.txl");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(list, nullptr);
    // A single frame leaves nothing to choose, so the position must not matter.
    EXPECT_EQ(FrameIndex(one, 0.7f), 0);
    EXPECT_EQ(FrameIndex(list, -0.5f), 0);
    // A float this large has no fraction left, and it is far beyond the int range; it must still
    // land on frame 0.
    EXPECT_EQ(FrameIndex(list, 1.0e12f), 0);
    EXPECT_EQ(FrameIndex(list, 2.5f), 2);
}

TEST_F(Animated, ListFileErrors) {
    struct Case {
        std::string body;
        const char* line;
    };
    // Counts of -3 and 70000 are both reported as 0, not as the number in the file.
    const Case cases[] = {
        {List(5, "0.0005", 1, 5),
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 0.0005 -> 0.001 (delta = 0.0005) to Range 0.001..1e+06\n"},
        {List(0, "1", 1, 0), "INTERNAL ERROR: Invalid 'nFrames' = 0\n"},
        {List(-3, "1", 1, 0), "INTERNAL ERROR: Invalid 'nFrames' = 0\n"},
        {List(70000, "1", 1, 0), "INTERNAL ERROR: Invalid 'nFrames' = 0\n"},
        {List(5, "1", 1, 4), "INTERNAL ERROR: Section: [Images] Number of images is not equal to nFrames = 5\n"},
        {List(2, "1", 1, 2) + "missing.tga\n", "Number of images is not equal to nFrames = 2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string printed;
        // A new name for each case keeps it from meeting the file of an earlier one.
        const std::string name = "x" + std::to_string(n++) + ".txl";
        Put(name, c.body);
        EXPECT_EQ(Get(name.c_str(), &printed), nullptr) << c.body;
        // Only a part of the output has to match, since other lines may be printed around it.
        EXPECT_NE(printed.find(c.line), std::string::npos) << c.body << "\n" << printed;
    }
    // A frame that does not load, or is no plain texture, fails the list.
    Put("p.pal", std::string(1024, '\0'));
    std::string printed;
    for (const char* frame : {"none.tga\n", "p.pal\n"}) {
        // One good image line plus this one makes the two that nFrames asks for, so only the frame
        // itself can fail the list.
        Put("y.txl", List(2, "1", 1, 1) + frame);
        EXPECT_EQ(Get("y.txl", &printed), nullptr) << frame;
    }
    EXPECT_EQ(FObj::Exist("p.pal"), false) << "the palette's link was dropped";
    // A file of another class read as a list (the section-file factory never
    // does this, a direct load may).
    Put("m.txl", "[ClassInfo]\nClassName TMaterial\n");
    // Made by hand, so the test owns the link and has to release it below.
    auto* list = new TAnimatedTextureList;
    list->SetPrivateName("m.txl");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list->Load());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "INTERNAL ERROR: Class name does not match to TAnimatedTextureList\n");
    list->Release();
    // "Loop" outside 0..1 is only clamped.
    Put("z.txl", List(2, "1", 3, 2));
    auto* z = GetAs<TAnimatedTextureList>("z.txl", &printed);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(printed, "INTERNAL ERROR: Str2IntClamp() - Clamped 3 to Range 0..1\n");
    EXPECT_EQ(z->loop, 1);
}

TEST_F(Animated, Palettes) {
    Bytes bytes = fixtures::Ramp(256, 4);
    Put("p.pal", std::string(bytes.begin(), bytes.end()));
    auto* palette = GetAs<TPalette>("p.pal");
    ASSERT_NE(palette, nullptr);
    // Four file bytes 0, 1, 2, 3 read as one little-endian word; entry 255 holds bytes 252 to 255.
    EXPECT_EQ(palette->Colours()[0], 0x03020100u);
    EXPECT_EQ(palette->Colours()[255], 0xFFFEFDFCu);
    EXPECT_FALSE(palette->ReLoad());

    // One byte short of 256 entries of 4 bytes.
    Put("s.pal", std::string(1023, 'x'));
    std::string printed;
    EXPECT_EQ(Get("s.pal", &printed), nullptr);
    EXPECT_NE(printed.find("INTERNAL ERROR: Error reading file 's.pal'"), std::string::npos) << printed;

    // The palette GL holds is forgotten with the palette.
    auto* gone = new TPalette;
    // Set by hand, so that the release has a pointer to clear; left alone it would point to freed
    // memory.
    LastColorTable = gone;
    gone->Release();
    EXPECT_EQ(LastColorTable, nullptr);
}

TEST_F(Animated, PixelBuffers) {
    struct Case {
        int w, h;
        bool ok;
        int shift;
    };
    // A width of 1 is refused although it is a power of two, and so is a height of 0. The shift
    // counts only for accepted sizes: 16 is 1 << 4.
    const Case cases[] = {{1, 8, false, 0}, {2, 8, true, 1}, {16, 4, true, 4}, {6, 8, false, 0}, {8, 0, false, 0}};
    for (const Case& c : cases) {
        TPixelBuffer buffer;
        std::string thrown;
        try {
            buffer.Init(c.w, c.h, nullptr);
        } catch (const EngineError& e) {
            thrown = e.what();
        }
        // Accepted sizes throw nothing, which leaves the text empty.
        EXPECT_EQ(thrown, c.ok ? "" : "TPixelBuffer:: Init() - sizes are Not power of 2") << c.w << "x" << c.h;
        if (!c.ok) continue;
        EXPECT_EQ(buffer.owned, 1);
        EXPECT_EQ(buffer.bitsPerPixel, 8);
        EXPECT_EQ(buffer.rowShift, c.shift);
        EXPECT_EQ(buffer.maskX, c.w - 1);
        EXPECT_EQ(buffer.maskY, c.h - 1);
        // The last texel must be the last byte, so rows lie without gaps: for 16 x 4, (3 << 4) +
        // 15 = 63.
        buffer.At(c.w - 1, c.h - 1) = 5;
        EXPECT_EQ(buffer.data[c.w * c.h - 1], 5);
    }
    uint8_t memory[16] = {};
    TPixelBuffer view;
    // Memory handed in is only borrowed, so the buffer does not own it; the array is declared
    // first and outlives the view.
    view.Init(4, 4, memory);
    EXPECT_EQ(view.owned, 0);
    EXPECT_EQ(view.data, memory);
}

}  // namespace

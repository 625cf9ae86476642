// The landscape texture manager: ownership and release of textures and
// buffers, the bump records of shaded textures, the loaders' flag words and
// failures, and the 5-6-5 dithering.
#include "land/map/LandTexMan.h"

#include "landrender/buffers/VertexBuffer.h"
#include "render/gl/GLExtensions.h"
#include "texture/textures/TextureState.h"
#include "texture/textures/TextureLoaders.h"

#include "TextureFixtures.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;

class LandTextures : public fixtures::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        LandTexMan.Release();
        TexReloadGroup = 0;
        Put("t/a.tga", fixtures::TgaOf(4, 4, 3, fixtures::Ramp(16, 3)));
        Put("t/a.BumpH", fixtures::TgaOf(4, 4, 1, fixtures::Ramp(16, 1, 100)));
        Put("t/b.tga", fixtures::TgaOf(4, 4, 3, fixtures::Ramp(16, 3)));
    }
    // The light direction, the reload group and the manager outlive a test, so they are put back
    // here. Release deletes GL objects, which is why it runs before the base fixture is torn down.
    void TearDown() override {
        SetBumpLightDir(nullptr);
        TexReloadGroup = 0;
        LandTexMan.Release();
        TextureTest::TearDown();
    }
    static bool IsTexture(int32_t name) { return glIsTexture(static_cast<GLuint>(name)) == GL_TRUE; }
};

TEST_F(LandTextures, ReleaseDeletesOwnedTexturesAndFreesBuffers) {
    const int32_t made = LandTexMan.NewTexture();
    // glIsTexture answers false for a name that was never bound. Without a bind, the check after
    // Release could pass even if nothing had been deleted.
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(made));
    const int32_t loaded = LoadTextureFromTga("t/b.tga", TexList::A, 1);
    const int32_t notOwned = LoadTextureFromTga("t/b.tga", 0x1Fu);
    // NewTexture and the TexList overload each add their texture to the manager, at indices 0 and
    // 1. The overload taking a plain flag word only returns the name.
    ASSERT_EQ(LandTexMan.count, 2);
    EXPECT_EQ(LandTexMan[1], loaded);
    TVBO buffer;
    buffer.Init(0x003, 0x003);
    LandTexMan.AddBuffer(&buffer);
    // Copied before Release, so that the later query asks about the old GL name whatever the
    // buffer object holds by then.
    const uint32_t bufferName = buffer.name;

    LandTexMan.Release();
    EXPECT_EQ(LandTexMan.count, 0);
    EXPECT_EQ(LandTexMan.buffers.count, 0);
    EXPECT_FALSE(IsTexture(made));
    EXPECT_FALSE(IsTexture(loaded));
    EXPECT_TRUE(IsTexture(notOwned)) << "the caller pushes what it owns";
    EXPECT_FALSE(GLProcs.glIsBufferARB(bufferName));
    // Release left this texture alone, so the test has to delete it itself.
    DeleteTextureID(static_cast<uint32_t>(notOwned));
}

TEST_F(LandTextures, ShadedTexturesAreRecorded) {
    const float light[3] = {0.0f, 0.6f, 0.8f};
    SetBumpLightDir(light);
    const int32_t shaded = LandTexMan.Push(LoadTextureFromTga("t/a.tga", 0x1Fu));
    const int32_t plain = LandTexMan.Push(LoadTextureFromTga("t/b.tga", 0x1Fu));
    // A record takes the group current at the time of its load: the first load of t/a.tga is
    // stamped 0, this second one 1.
    TexReloadGroup = 1;
    LoadTextureFromTga("t/a.tga", TexList::C, 0);
    ASSERT_EQ(LandTexMan.records.count, 2) << "no record without a height map";
    const TBumpListItem& first = LandTexMan.records[0];
    EXPECT_STREQ(first.name, "t/a.tga");
    EXPECT_EQ(first.texture, shaded);
    EXPECT_EQ(first.group, 0);
    EXPECT_EQ(first.flags, 0x1F);
    EXPECT_EQ(LandTexMan.records[1].group, 1);
    // The record keeps the flag word the variant stands for, here C without mipmaps. Its top bit
    // is set, hence the comparison as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(LandTexMan.records[1].flags), 0x8000200Fu);
    EXPECT_NE(plain, 0);
    LandTexMan.Release();
    EXPECT_EQ(LandTexMan.records.count, 0);
}

TEST_F(LandTextures, FailuresRaiseWithTheName) {
    EXPECT_EQ(fixtures::Raised([] { LoadTextureFromTga("t/none.tga", 0x1Fu); }),
              "INTERNAL ERROR: LoadTextureFromTga('t/none.tga')\n");
    EXPECT_EQ(fixtures::Raised([] { LoadTextureFromTga("t/none.tga", TexList::A, 1); }),
              "INTERNAL ERROR: LoadTextureFromTga('t/none.tga')\n");
    // The list variant adds its texture only after a successful load, so a failure leaves no entry
    // behind.
    EXPECT_EQ(LandTexMan.count, 0);

    // A shaded texture whose name a record cannot hold is refused whole.
    const std::string longName = "t/" + std::string(125, 'n') + ".tga";
    // The name has 2 + 125 + 4 = 131 characters. Its height map must exist as well, because a
    // texture without one needs no record and its name length would not matter.
    Put(longName, fixtures::TgaOf(4, 4, 3, fixtures::Ramp(16, 3)));
    Put("t/" + std::string(125, 'n') + ".BumpH", fixtures::TgaOf(4, 4, 1, fixtures::Ramp(16, 1)));
    const float light[3] = {0.0f, 0.0f, 1.0f};
    SetBumpLightDir(light);
    EXPECT_EQ(fixtures::Raised([&] { LoadTextureFromTga(longName.c_str(), 0x1Fu); }),
              "INTERNAL ERROR: LoadTextureFromTga('" + longName + "') - name too long\n");
    EXPECT_EQ(LandTexMan.records.count, 0);
}

// In each variant the second argument adds just bit 0x10, as in 0x0F and 0x1F.
TEST_F(LandTextures, ListVariantFlagWords) {
    struct Case {
        TexList variant;
        uint32_t withMip, withoutMip;
    } cases[] = {
        {TexList::A, 0x1F, 0x0F},
        {TexList::B, 0x2001F, 0x2000F},
        {TexList::C, 0x8000201Fu, 0x8000200Fu},
        {TexList::D, 0x1C, 0x0C},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TexListFlags(c.variant, 1), c.withMip);
        EXPECT_EQ(TexListFlags(c.variant, 0), c.withoutMip);
    }
}

// ---- Dithering ----

Bytes Row(int n, uint8_t r, uint8_t g, uint8_t b) {
    Bytes row;
    for (int i = 0; i < n; ++i) row.insert(row.end(), {r, g, b});
    return row;
}

TEST_F(LandTextures, DitheringKeepsExactLevelsAndCapsFullOnes) {
    Bytes exact = Row(8, 64, 36, 248);
    const Bytes before = exact;
    DitherRGBToHiColor(exact.data(), 8, 1);
    EXPECT_EQ(exact, before) << "multiples of 8 (red, blue) and 4 (green) stay";

    // The highest levels are 31 * 8 = 248 for the five-bit channels and 63 * 4 = 252 for green.
    Bytes full = Row(8, 255, 255, 255);
    DitherRGBToHiColor(full.data(), 8, 1);
    EXPECT_EQ(full, Row(8, 248, 252, 248)) << "255 is capped whatever is carried in";
}

TEST_F(LandTextures, DitheringSpreadsTheLostBits) {
    // Half a level everywhere: a mix of the two neighbouring levels whose
    // mean stays near the original.
    const int w = 64, h = 16;
    Bytes picture;
    for (int y = 0; y < h; ++y) {
        const Bytes row = Row(w, 4, 2, 4);
        picture.insert(picture.end(), row.begin(), row.end());
    }
    DitherRGBToHiColor(picture.data(), w, h);
    double sum[3] = {};
    for (size_t i = 0; i < picture.size(); i += 3) {
        EXPECT_EQ(picture[i] % 8, 0);
        EXPECT_EQ(picture[i + 1] % 4, 0);
        EXPECT_LE(picture[i], 8);
        for (int c = 0; c < 3; ++c) sum[c] += picture[i + c];
    }
    // Red can only come out as 0 or 8, so a mean of 4 within 1 says that between 3/8 and 5/8 of
    // the pixels were raised.
    EXPECT_NEAR(sum[0] / (w * h), 4.0, 1.0);
    EXPECT_NEAR(sum[1] / (w * h), 2.0, 0.5);
    EXPECT_NEAR(sum[2] / (w * h), 4.0, 1.0);
}

// Four pixels by two rows, worked through by hand. Red, first row: 5 keeps
// 0 and carries d = 15 >> 3 = 1 on (and 1 down); 13 + 1 = 14 keeps 8,
// carries 2; 250 + 2 = 252 keeps 248, carries 1; 7 + 1 = 8 keeps 8. Second
// row: 6 + 1 from above = 7 keeps 0, carries 2; 1 + 5 + 2 = 8; 255 whatever
// comes in is 248; 3 + 3 + 2 = 8. What goes down is e + d, e taking the
// noise constant's bit of the pixel before (bits 0.. of 0x4B412C96 from a
// counter at 0): the last green and blue pixels differ when it starts at 29.
TEST_F(LandTextures, DitheringExactBytes) {
    // Blue, first row, follows the same rule: 7 keeps 0 and carries 21 >> 3 = 2; 7 + 2 = 9 keeps 8
    // and carries 3 >> 3 = 0; the next pair repeats this, giving 0, 8, 0, 8.
    const Bytes picture = {5, 3, 7, 13, 2, 7, 250, 1, 7, 7, 130, 7,
                           6, 2, 1, 1,  3, 1, 255, 254, 1, 3, 0, 1};
    struct Case {
        int32_t start;
        Bytes bytes;
        int32_t after;
    } cases[] = {
        {0, {0, 0, 0, 8, 0, 8, 248, 0, 0, 8, 128, 8, 0, 0, 0, 8, 4, 0, 248, 252, 0, 8, 4, 0}, 24},
        {29, {0, 0, 0, 8, 0, 8, 248, 0, 0, 8, 128, 8, 0, 0, 0, 8, 4, 0, 248, 252, 0, 0, 0, 0}, 22},
    };
    for (const Case& c : cases) {
        Bytes p = picture;
        // The counter is global and runs on from call to call, so exact bytes need a fixed start.
        // One step is taken per pixel and channel, 4 * 2 * 3 = 24: from 29 it goes to 30, then 0,
        // and 22 more steps end at 22.
        DitherNoiseBit = c.start;
        DitherRGBToHiColor(p.data(), 4, 2);
        EXPECT_EQ(p, c.bytes) << "noise from bit " << c.start;
        EXPECT_EQ(DitherNoiseBit, c.after) << "24 steps, 30 wrapping to 0";
    }
}

TEST_F(LandTextures, DitheringWiderThan512OnlyTheFirst512Columns) {
    Bytes wide = Row(600, 3, 3, 3);
    std::string printed = fixtures::Printed([&] { DitherRGBToHiColor(wide.data(), 600, 1); });
    EXPECT_EQ(printed, "WARNING: DitherRGBToHiColor() - Size exceeds limits : SX = 600 > 512 - \n");
    // Column 511 is the last one dithered. A 3 left untouched would fail here, as it is no
    // multiple of 8, and the same value shows below that the other 600 - 512 = 88 columns were not
    // written.
    EXPECT_EQ(wide[511 * 3] % 8, 0);
    EXPECT_EQ(Bytes(wide.begin() + 512 * 3, wide.end()), Row(88, 3, 3, 3));
}

}  // namespace

// The Decoder's entries and codes, and calls without a reader.
#include "texture/images/Decoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using fixtures::ImageFiles;
using fixtures::Raised;

}  // namespace

TEST(Decoder, EntriesAtConstruction) {
    Decoder decoder;
    // -1 means that no source kind has been chosen yet.
    EXPECT_EQ(decoder.Current(), -1);
    // Bytes per source pixel in the order of the kinds: two of one byte, four 16-bit layouts, then
    // 24 and 32 bits.
    const int sourceBytes[kSourceKinds] = {1, 1, 2, 2, 2, 2, 3, 4};
    for (int kind = 0; kind < kSourceKinds; ++kind) {
        const DecoderEntry& e = decoder.Entry(kind);
        EXPECT_EQ(e.sourceKind, kind);
        EXPECT_EQ(e.sourceBytes, sourceBytes[kind]);
        EXPECT_EQ(e.storeKind, kind == kSourceIndex8 ? kStoreRGB : kStore8) << "colour-mapped pictures store RGB";
        EXPECT_EQ(e.storeBytes, kind == kSourceIndex8 ? 3 : 1);
        // -1 stands for no override, as the values 0 to 255 are real alphas.
        EXPECT_EQ(e.alpha, -1);
        EXPECT_EQ(e.palette, nullptr);
    }
}

TEST(Decoder, StoreCodes) {
    Decoder decoder;
    // Each row gives the source and store codes passed in, then the kind and store they must lead
    // to. Several depths have two codes: 24 and 888 both choose kSource24, 32 and 8888 both choose
    // kStoreRGBA.
    const struct {
        int source, store, kind, storeKind, storeBytes;
    } cases[] = {
        {8, 8, kSourceGrey8, kStore8, 1},      {256, 256, kSourceIndex8, kStoreIndex, 1}, {555, 24, kSource555, kStoreRGB, 3},
        {565, 888, kSource565, kStoreRGB, 3},  {5551, 32, kSource1555, kStoreRGBA, 4},   {4444, 8888, kSource4444, kStoreRGBA, 4},
        {888, 8, kSource24, kStore8, 1},       {24, 32, kSource24, kStoreRGBA, 4},        {8888, 24, kSource32, kStoreRGB, 3},
        {32, 8888, kSource32, kStoreRGBA, 4},
    };
    for (const auto& c : cases) {
        // This first call makes the entry current so that SetAlpha has something to act on. The
        // second SetStore must then clear the 5 again.
        decoder.SetStore(c.source, c.store, 0, 0);
        decoder.SetAlpha(5);
        decoder.SetStore(c.source, c.store, 11, 22);
        const DecoderEntry& e = decoder.Entry(c.kind);
        EXPECT_EQ(decoder.Current(), c.kind);
        EXPECT_EQ(e.storeKind, c.storeKind) << c.source << " -> " << c.store;
        EXPECT_EQ(e.storeBytes, c.storeBytes);
        EXPECT_EQ(e.tag, 11);
        EXPECT_EQ(e.value, 22);
        EXPECT_EQ(e.alpha, -1) << "SetStore resets the alpha override";
        decoder.SetAlpha(200);
        // e is a reference to the decoder's entry, so it shows the change without being fetched
        // again.
        EXPECT_EQ(e.alpha, 200);
    }
    EXPECT_EQ(Raised([&] { decoder.SetStore(16, 8, 0, 0); }), "ERROR: Decoder: Unknown source code: 16\n");
    EXPECT_EQ(Raised([&] { decoder.SetStore(24, 16, 0, 0); }), "ERROR: Decoder: Unknown store code: 16\n");
    // Both codes are known by themselves; it is the pair that is refused, since grey pixels have
    // no palette indices to store.
    EXPECT_EQ(Raised([&] { decoder.SetStore(8, 256, 0, 0); }), "ERROR: Decoder: Can't convert 8 -> 256\n");

    // A new decoder is needed because the first one already has a current entry, and SetAlpha
    // fails only before the first SetStore.
    Decoder fresh;
    EXPECT_EQ(Raised([&] { fresh.SetAlpha(1); }), "ERROR: Decoder: SetAlpha() is out of place\n");
}

using DecoderFiles = ImageFiles;

TEST_F(DecoderFiles, CallsWithoutAReader) {
    // Nothing has been opened, so each query below has to raise the same error rather than return
    // a value.
    Decoder decoder;
    Bytes out(16);
    const char* const outOfPlace = "ERROR: ImageFile: A call is out of place\n";
    EXPECT_EQ(Raised([&] { decoder.Width(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.Height(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.DataSize(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.Palette(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.PaletteSize(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.OpenEntry(); }), outOfPlace);
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 16, 0, 1); }), outOfPlace);

    EXPECT_EQ(Raised([&] { decoder.Open("missing.tga"); }), "INTERNAL ERROR: Can't open file 'missing.tga'\n");
    // Three bytes are too few for a header, so the file opens but reading it fails, with a
    // different message from a missing file.
    Put("tiny.tga", "abc");
    EXPECT_EQ(Raised([&] { decoder.Open("tiny.tga"); }), "INTERNAL ERROR: Error reading file 'tiny.tga'\n");
    // A failed Open leaves the decoder without a reader, as it was before.
    EXPECT_EQ(Raised([&] { decoder.Width(); }), outOfPlace);
}

#include "foundation/text/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32, StandardValues) {
    EXPECT_EQ(Crc32_Update("abc", 3, 0), 0x352441C2u);
    EXPECT_EQ(Crc32_Update("123456789", 9, 0), 0xCBF43926u);
    EXPECT_EQ(Crc32_Update("", 0, 0), 0u);
}

TEST(Crc32, ContinuesOverPieces) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    const int n = static_cast<int>(std::strlen(text));
    const uint32_t whole = Crc32_Update(text, n, 0);
    EXPECT_EQ(whole, 0x414FA339u);
    uint32_t running = 0;
    for (int at = 0; at < n; at += 7) running = Crc32_Update(text + at, n - at < 7 ? n - at : 7, running);
    EXPECT_EQ(running, whole);
}

TEST(Crc32, NameHashIgnoresCaseAndStopsAtABlank) {
    const uint32_t h = Str_HashNoCase("Body_D0", 0);
    EXPECT_EQ(Str_HashNoCase("BODY_d0", 0), h);
    EXPECT_EQ(Str_HashNoCase("body_d0 trailing words", 0), h);
    EXPECT_NE(Str_HashNoCase("Body_D1", 0), h);
    EXPECT_EQ(Str_HashNoCase("", 0), 0u);
    EXPECT_EQ(Str_HashNoCase("", 77), 77u);
    // One byte from seed 0: T[0] is 0, so the hash is the byte without bit 0x20.
    EXPECT_EQ(Str_HashNoCase("a", 0), 0x41u);
    // Two bytes: T[0] ^ (0x41 << 8 | 0x42).
    EXPECT_EQ(Str_HashNoCase("ab", 0), 0x4142u);
}

TEST(Crc32, NameHashUsesItsTableOnceBytesReachTheTop) {
    // Five letters push the first one into the top byte.
    const uint32_t four = Str_HashNoCase("ABCD", 0);
    EXPECT_EQ(four, 0x41424344u);
    EXPECT_NE(Str_HashNoCase("ABCDE", 0), (four << 8) | 0x45u);
}

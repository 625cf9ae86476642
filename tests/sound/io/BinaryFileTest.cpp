/*
 * Exercises the binary file wrapper on files in the test's own folder, from open modes and seeking
 * to exact reads and 32-bit words. Failures come back as false or 0 and are not raised, so each
 * step checks the return value and then the position, size or content left behind. Written content
 * is read back through the folder after `close`, so that it has reached the disk.
 */
#include "io/BinaryFile.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace snd;

namespace {

class BinaryFileTest : public soundtest::SoundFolder {};

}  // namespace

TEST_F(BinaryFileTest, ClosedObjectAnswersFalseOrZero) {
    BinaryFile file;
    char buffer[4];
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.tell(), 0u);
    EXPECT_FALSE(file.seekSet(0));
    EXPECT_FALSE(file.seekCur(0));
    EXPECT_FALSE(file.seekEnd());
    EXPECT_EQ(file.read(buffer, 4), 0u);
    EXPECT_EQ(file.write("ab", 2), 0u);
    // Even a request for zero bytes fails, so the closed state is what decides here, not the
    // count.
    EXPECT_FALSE(file.readExact(buffer, 0));
    EXPECT_FALSE(file.writeExact("", 0));
    EXPECT_EQ(file.endHook(12), 0);
    file.close();
    file.close();
}

// Mode 0 reads and mode 1 reads and writes, both needing an existing file. Mode 2 creates or
// empties, and mode 3 creates but keeps what is there, so "XY" over "abcdef" gives "XYcdef".
TEST_F(BinaryFileTest, ModesOpenCreateAndTruncate) {
    struct Case {
        int mode;
        bool existing;
        bool opens;
        const char* after;  // file content after writing "XY" (null: no write)
    } cases[] = {
        {0, true, true, nullptr},
        {0, false, false, nullptr},
        {1, true, true, "XYcdef"},
        {1, false, false, nullptr},
        {2, true, true, "XY"},
        {2, false, true, "XY"},
        {3, true, true, "XYcdef"},
        {3, false, true, "XY"},
    };
    for (const Case& c : cases) {
        std::string name = "Samples/m" + std::to_string(c.mode) + (c.existing ? "e" : "n") + ".bin";
        if (c.existing) dir.Write(name, "abcdef");
        BinaryFile file;
        EXPECT_EQ(file.open(name.c_str(), c.mode), c.opens) << name;
        EXPECT_EQ(file.isOpen(), c.opens) << name;
        if (c.after) {
            EXPECT_TRUE(file.writeExact("XY", 2)) << name;
            file.close();
            EXPECT_EQ(dir.Read(name), c.after) << name;
        } else if (c.opens) {
            EXPECT_EQ(file.write("XY", 2), 0u) << name;  // read only
        }
    }
}

// The mode is checked before the current file is given up, so 4 and -1 change nothing. With a
// valid mode the old file is closed first, and a missing name leaves the object closed. The
// upper-case name shows that lookup ignores case.
TEST_F(BinaryFileTest, BadModeKeepsAnOpenFileAndAFailedOpenClosesIt) {
    dir.Write("a.bin", "0123456789");
    BinaryFile file;
    ASSERT_TRUE(file.open("A.BIN", 0));
    EXPECT_FALSE(file.open("a.bin", 4));
    EXPECT_FALSE(file.open("a.bin", -1));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10u);
    EXPECT_FALSE(file.open("missing.bin", 0));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(BinaryFileTest, SizeKeepsThePositionAndExactReadsAreExact) {
    dir.Write("data.bin", "0123456789");
    BinaryFile file;
    ASSERT_TRUE(file.open("data.bin", 0));
    ASSERT_TRUE(file.seekSet(4));
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.tell(), 4u);
    char buffer[8] = {};
    EXPECT_TRUE(file.readExact(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "45");
    // The exact read moved the position from 4 to 6, and three back is 3. Going ten back from
    // there would land before the start and is refused.
    EXPECT_TRUE(file.seekCur(-3));
    EXPECT_EQ(file.tell(), 3u);
    EXPECT_FALSE(file.seekCur(-10));
    // Four bytes left: an exact read of six fails even though some came.
    EXPECT_TRUE(file.seekSet(6));
    EXPECT_FALSE(file.readExact(buffer, 6));
    EXPECT_TRUE(file.seekEnd());
    EXPECT_EQ(file.tell(), 10u);
    EXPECT_EQ(file.read(buffer, 8), 0u);
    uint32_t value = 7;
    EXPECT_FALSE(file.readU32(value));
    // 0x80000000 is one more than a signed 32-bit offset can hold, so it is refused and does not
    // turn into a negative seek.
    EXPECT_FALSE(file.seekSet(0x80000000u));
}

TEST_F(BinaryFileTest, LittleEndianWords) {
    BinaryFile file;
    ASSERT_TRUE(file.open("w.bin", 2));
    EXPECT_TRUE(file.writeU32(0x11223344u));
    ASSERT_TRUE(file.seekSet(0));
    uint32_t value = 0;
    EXPECT_TRUE(file.readU32(value));
    EXPECT_EQ(value, 0x11223344u);
    file.close();
    EXPECT_EQ(dir.Read("w.bin"), std::string("\x44\x33\x22\x11", 4));
}

// The file is never opened: text and code come from `errno`, not from the object, so another
// failing run-time call in between would change the answer.
TEST_F(BinaryFileTest, ErrorTextFollowsTheRunTimeErrorNumber) {
    BinaryFile file;
    errno = 0;
    EXPECT_STREQ(file.errorText(), "");
    EXPECT_EQ(file.errorCode(), 0);
    errno = ENOENT;
    EXPECT_STREQ(file.errorText(), "file error");
    EXPECT_EQ(file.errorCode(), ENOENT);
}

/*
 * Drives the Qmx platform layer through its public calls: file handles, name hashes, forced CPU
 * words and the two clocks. The file tests share a fixture that points the data root at a fresh
 * temporary directory, so names passed to KPX_open resolve against files the test itself wrote.
 * Handles are plain integers, and failure is reported as -1. The CPU and clock tests change
 * process-wide state and hand it back to the machine after forcing or freezing it.
 */
#include "platform/Qmx.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// TearDown moves the root away before the member dir is destroyed, so the root does not go on
// naming a removed directory.
class QmxFiles : public ::testing::Test {
protected:
    void SetUp() override { QMX_SetDataRoot(dir.Path().c_str()); }
    void TearDown() override { QMX_SetDataRoot(""); }
    testhost::TempDir dir;
};

// The 7-byte buffer is smaller than the text on purpose of the loop: "hello world" needs at least
// two reads, so the handle must keep its position between calls. A result of 0 or -1 ends the loop
// alike.
std::string ReadAll(int handle) {
    std::string text;
    char buffer[7];
    int n;
    while ((n = KPX_read(handle, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

}  // namespace

TEST_F(QmxFiles, ReadsWindowsStyleNamesUnderTheRoot) {
    dir.Write("Maps/Land/Load.INI", "hello world");
    int h = KPX_open("maps\\land\\load.ini", KPX_O_BINARY);
    ASSERT_GE(h, 0);
    EXPECT_EQ(ReadAll(h), "hello world");
    // The last argument is the origin: 0 the start, 1 the current position, 2 the end. Reading 5
    // bytes from 6 leaves the position at 11, which is also the end, and -5 from there gives 6.
    EXPECT_EQ(KPX_lseek(h, 6, 0), 6);
    char five[5];
    EXPECT_EQ(KPX_read(h, five, 5), 5);
    EXPECT_EQ(std::string(five, 5), "world");
    EXPECT_EQ(KPX_lseek(h, 0, 2), 11);
    EXPECT_EQ(KPX_lseek(h, -5, 1), 6);
    EXPECT_EQ(KPX_close(h), 0);
    EXPECT_EQ(KPX_close(h), -1);
}

TEST_F(QmxFiles, MissingOrEscapingNamesFail) {
    dir.Write("a.txt", "x");
    // a.txt exists under the root, so "..\a.txt" and "C:\a.txt" would open if the leading part
    // were just dropped.
    const char* refused[] = {"missing.txt", "..\\a.txt", "/etc/passwd", "C:\\a.txt", "", "."};
    for (const char* name : refused) EXPECT_EQ(KPX_open(name, KPX_O_BINARY), -1) << name;
    EXPECT_EQ(KPX_open(nullptr, KPX_O_BINARY), -1);
}

TEST_F(QmxFiles, CreateWritesAndKeepsExistingContent) {
    // Out is never created: the ".." cancels it within the name, and since the result stays under
    // the root it is accepted.
    int h = KPX_open("Out\\..\\new.bin", KPX_O_BINARY | KPX_O_CREAT | KPX_O_RDWR);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KPX_write(h, "abcdef", 6), 6);
    EXPECT_EQ(KPX_close(h), 0);
    EXPECT_EQ(dir.Read("new.bin"), "abcdef");

    // Creating again does not truncate (no O_TRUNC); read-write overwrites in place.
    h = KPX_open("NEW.BIN", KPX_O_BINARY | KPX_O_CREAT | KPX_O_RDWR);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KPX_write(h, "XY", 2), 2);
    KPX_close(h);
    EXPECT_EQ(dir.Read("new.bin"), "XYcdef");
}

TEST_F(QmxFiles, TruncateEmptiesAnExistingFile) {
    dir.Write("t.bin", "abcdef");
    int h = KPX_open("T.BIN", KPX_O_BINARY | KPX_O_RDWR | KPX_O_CREAT | KPX_O_TRUNC);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KPX_lseek(h, 0, 2), 0);
    EXPECT_EQ(KPX_write(h, "XY", 2), 2);
    KPX_close(h);
    EXPECT_EQ(dir.Read("t.bin"), "XY");
    // Without a write flag there is nothing to truncate.
    h = KPX_open("t.bin", KPX_O_BINARY | KPX_O_TRUNC);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KPX_lseek(h, 0, 2), 2);
    KPX_close(h);
    // Truncation does not imply creation: without KPX_O_CREAT a missing file still fails.
    EXPECT_EQ(KPX_open("none.bin", KPX_O_BINARY | KPX_O_RDWR | KPX_O_TRUNC), -1);
}

TEST_F(QmxFiles, ReadOnlyHandleRefusesWrites) {
    dir.Write("r.txt", "abc");
    int h = KPX_open("r.txt", KPX_O_BINARY);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KPX_write(h, "z", 1), -1);
    KPX_close(h);
    EXPECT_EQ(dir.Read("r.txt"), "abc");
}

TEST_F(QmxFiles, BadHandlesFail) {
    char c;
    for (int h : {-1, 0, 5, 1 << 20}) {
        EXPECT_EQ(KPX_read(h, &c, 1), -1);
        EXPECT_EQ(KPX_write(h, &c, 1), -1);
        EXPECT_EQ(KPX_lseek(h, 0, 0), -1);
        EXPECT_EQ(KPX_close(h), -1);
    }
}

TEST_F(QmxFiles, HandlesAreReusedAndCounted) {
    dir.Write("a", "1");
    // Counting from here keeps the test independent of handles already open.
    int before = QMX_OpenFileCount();
    int a = KPX_open("a", KPX_O_BINARY);
    int b = KPX_open("A", KPX_O_BINARY);
    EXPECT_NE(a, b);
    EXPECT_EQ(QMX_OpenFileCount(), before + 2);
    KPX_close(a);
    // The number freed by closing a is handed out again while b is still open.
    EXPECT_EQ(KPX_open("a", KPX_O_BINARY), a);
    KPX_close(a);
    KPX_close(b);
    EXPECT_EQ(QMX_OpenFileCount(), before);
}

TEST(QmxHashes, StableAndCaseRules) {
    EXPECT_EQ(Finger_StrLong("TMaterial"), Finger_StrLong("TMaterial"));
    EXPECT_NE(Finger_StrLong("TMaterial"), Finger_StrLong("tmaterial"));
    EXPECT_EQ(Finger_StrNoCaseLong("3DO/Plane.MSH"), Finger_StrNoCaseLong("3do/plane.msh"));
    EXPECT_NE(Finger_StrNoCaseLong("a"), Finger_StrNoCaseLong("b"));
    // Fixed values: the hashes are stored by nobody, but must not change between runs.
    EXPECT_EQ(static_cast<uint64_t>(Finger_StrLong("")), 0xcbf29ce484222325ull);
    EXPECT_EQ(static_cast<uint64_t>(Finger_StrLong("a")), 0xaf63dc4c8601ec8cull);
}

TEST(QmxCpu, ForcedWordsReplaceTheMachine) {
    QMX_ForceCpu(1, 0x20u, 0x00800000u);
    EXPECT_EQ(GetCpuID(), 0x20u);
    EXPECT_EQ(QMX_CpuidLeaf1Edx(), 0x00800000u);
    QMX_ForceCpu(0, 0, 0);
#if defined(__x86_64__)
    // Every x86-64 processor has MMX and SSE.
    EXPECT_NE(GetCpuID() & (1u << 5), 0u);
    EXPECT_NE(GetCpuID() & (1u << 10), 0u);
#endif
}

TEST(QmxClocks, GameClockIsSettableAndRealTimeNeverRunsBack) {
    QMX_SetGameTime(1000);
    EXPECT_EQ(QMX_GetCurrentGameTime(), 1000);
    QMX_AdvanceGameTime(250);
    EXPECT_EQ(QMX_GetCurrentGameTime(), 1250);
    int64_t a = QMX_GetRealTime();
    int64_t b = QMX_GetRealTime();
    EXPECT_LE(a, b);
    QMX_FreezeRealTime(1, 42);
    EXPECT_EQ(QMX_GetRealTime(), 42);
    QMX_FreezeRealTime(0, 0);
    // Unfreezing returns to the running clock, not onward from 42.
    EXPECT_GE(QMX_GetRealTime(), b);
}

#include "platform/PathResolve.h"
#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include "FailingListings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a test body with the working folder set to a fresh folder.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved = here;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }
    testhost::TempDir dir;
    std::string saved;
};

std::vector<std::string> FindAll(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(data.cFileName);
    } while (FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
    return names;
}

}  // namespace

TEST(Win32Stub, MessageBoxAnswersAsTold) {
    int before = W32_MessageBoxCount();
    W32_SetMessageBoxAnswer(IDIGNORE);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Error", MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_STREQ(W32_LastMessageBoxText(), "text");
    EXPECT_STREQ(W32_LastMessageBoxCaption(), "Error");
    W32_SetMessageBoxAnswer(0);
    EXPECT_EQ(MessageBoxA(nullptr, "again", "Error", MB_ABORTRETRYIGNORE), IDABORT);
    EXPECT_EQ(W32_MessageBoxCount(), before + 2);
}

TEST(Win32Stub, TickCountCanBeFixed) {
    W32_SetTickCount(1, 123456);
    EXPECT_EQ(GetTickCount(), 123456u);
    W32_SetTickCount(0, 0);
    DWORD a = GetTickCount();
    Sleep(2);
    EXPECT_GE(GetTickCount() - a, 1u);
}

TEST(Win32Stub, BeepIsRecorded) {
    int before = W32_BeepCount();
    EXPECT_TRUE(Beep(2000, 500));
    EXPECT_EQ(W32_BeepCount(), before + 1);
    EXPECT_EQ(W32_LastBeepFrequency(), 2000u);
    EXPECT_EQ(W32_LastBeepDuration(), 500u);
}

TEST(Win32Stub, CriticalSectionIsReentrant) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

TEST_F(InTempFolder, FindFilesInNameOrderWithoutCase) {
    dir.Write("Qarn/b.DB", "");
    dir.Write("Qarn/A.db", "12345");
    dir.Write("Qarn/c.txt", "");
    EXPECT_EQ(FindAll("qarn\\*.db"), (std::vector<std::string>{"A.db", "b.DB"}));
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA("QARN\\a.DB", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    EXPECT_EQ(FindFirstFileA("Qarn\\*.none", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("Missing\\*", &data), INVALID_HANDLE_VALUE);
}

TEST_F(InTempFolder, StarDotStarMatchesEveryName) {
    dir.Write("Camp/Squadron.dat", "");
    dir.Write("Camp/noext", "");
    dir.Write("Camp/.hidden", "");
    EXPECT_EQ(FindAll("camp\\*.*"), (std::vector<std::string>{".", "..", ".hidden", "noext", "Squadron.dat"}));
    EXPECT_EQ(FindAll("camp\\*.dat"), (std::vector<std::string>{"Squadron.dat"}));
}

TEST_F(InTempFolder, CreateDirectoryOneLevel) {
    dir.Write("Missions/.keep", "");
    EXPECT_TRUE(CreateDirectoryA("missions\\Career", nullptr)) << "the parent found without regard to case";
    EXPECT_TRUE(dir.Exists("Missions/Career"));
    EXPECT_FALSE(CreateDirectoryA("MISSIONS\\career\\", nullptr));
    EXPECT_EQ(GetLastError(), 183u) << "it exists";
    EXPECT_FALSE(CreateDirectoryA("Missing\\Career", nullptr));
    EXPECT_EQ(GetLastError(), 3u) << "no parent";
    EXPECT_FALSE(CreateDirectoryA("", nullptr));
}

TEST_F(InTempFolder, CopyAndDelete) {
    dir.Write("Camp/conf.dat", "abc");
    EXPECT_TRUE(CopyFileA("camp\\CONF.dat", "camp\\NewConf.dat", FALSE));
    EXPECT_EQ(dir.Read("Camp/NewConf.dat"), "abc");
    EXPECT_FALSE(CopyFileA("camp\\conf.dat", "Camp\\newconf.dat", TRUE));  // exists
    dir.Write("Camp/conf.dat", "xyz");
    EXPECT_TRUE(CopyFileA("Camp\\conf.dat", "Camp\\newconf.dat", FALSE));  // overwrite
    EXPECT_EQ(dir.Read("Camp/NewConf.dat"), "xyz");
    EXPECT_FALSE(CopyFileA("Camp\\missing", "Camp\\x", FALSE));
    EXPECT_FALSE(dir.Exists("Camp/x"));

    EXPECT_TRUE(DeleteFileA("CAMP\\newconf.DAT"));
    EXPECT_FALSE(dir.Exists("Camp/NewConf.dat"));
    EXPECT_FALSE(DeleteFileA("Camp\\NewConf.dat"));
    EXPECT_FALSE(DeleteFileA("Camp"));  // a folder is not a file
}

TEST_F(InTempFolder, DeleteRemovesTheLinkNotItsTarget) {
    dir.Write("Camp/conf.dat", "abc");
    dir.Write("Other/keep.dat", "keep");
    ASSERT_EQ(symlink("gone.dat", "Camp/Dangling.dat"), 0);
    ASSERT_EQ(symlink("conf.dat", "Camp/ToFile.dat"), 0);
    ASSERT_EQ(symlink("../Other", "Camp/ToFolder"), 0);
    struct stat st;

    EXPECT_TRUE(DeleteFileA("camp\\dangling.DAT")) << "a link whose target is gone is still a file";
    EXPECT_NE(lstat("Camp/Dangling.dat", &st), 0);

    EXPECT_TRUE(DeleteFileA("Camp\\ToFile.dat"));
    EXPECT_NE(lstat("Camp/ToFile.dat", &st), 0);
    EXPECT_EQ(dir.Read("Camp/conf.dat"), "abc") << "the target is untouched";

    EXPECT_FALSE(DeleteFileA("Camp\\ToFolder")) << "a link to a folder is not a file";
    EXPECT_EQ(lstat("Camp/ToFolder", &st), 0);
    EXPECT_EQ(dir.Read("Other/keep.dat"), "keep");
}

TEST_F(InTempFolder, MoveReplacesOnlyWhenAsked) {
    dir.Write("Camp/Damage.dat", "old");
    dir.Write("Camp/Damage.dat.tmp", "new");
    EXPECT_FALSE(MoveFileExA("camp\\damage.dat.tmp", "camp\\DAMAGE.dat", 0));  // target exists
    EXPECT_EQ(dir.Read("Camp/Damage.dat"), "old");
    EXPECT_TRUE(MoveFileExA("camp\\damage.dat.tmp", "camp\\DAMAGE.dat",
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(dir.Read("Camp/Damage.dat"), "new");
    EXPECT_FALSE(dir.Exists("Camp/Damage.dat.tmp"));
    EXPECT_FALSE(MoveFileExA("Camp\\missing", "Camp\\x", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(MoveFileExA("Camp\\Damage.dat", "Camp\\Moved.dat", 0));
    EXPECT_EQ(dir.Read("Camp/Moved.dat"), "new");
}

// With write-through a move is on the disk when it succeeds, or it fails:
// the file's flush before the rename failing moves nothing; a folder's
// flush after it (the target's, or the source's in another folder) fails
// the call with the file moved, not known to be kept. GetLastError gives
// the failure. Without the flag nothing is flushed.
TEST_F(InTempFolder, AMoveWithWriteThroughFailsWhenAFlushFails) {
    constexpr DWORD kThrough = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    const struct {
        const char* why;
        const char* from;
        const char* file;    // whose flushes fail
        const char* folder;  // whose flushes fail
        int error;
        DWORD flags;
        bool moves;  // the call succeeds
        bool moved;
        DWORD code;
    } cases[] = {
        {"the file's flush", "camp\\damage.dat.tmp", "DAMAGE.dat.tmp", nullptr, EIO, kThrough, false, false, 1117},
        {"the file's flush, a full disk", "camp\\damage.dat.tmp", "damage.dat.tmp", nullptr, ENOSPC, kThrough,
         false, false, 112},
        {"the folder's flush", "camp\\damage.dat.tmp", nullptr, "CAMP", EIO, kThrough, false, true, 1117},
        {"the folder's flush, a read-only disk", "camp\\damage.dat.tmp", nullptr, "camp", EROFS, kThrough, false,
         true, 31},
        {"the source's folder's flush", "staging\\damage.dat.tmp", nullptr, "staging", ENOSPC, kThrough, false,
         true, 112},
        {"another folder's flush", "camp\\damage.dat.tmp", "other.dat", "staging", EIO, kThrough, true, true, 0},
        {"no write-through", "camp\\damage.dat.tmp", "damage.dat.tmp", "camp", EIO, MOVEFILE_REPLACE_EXISTING, true,
         true, 0},
        // A file system that keeps no folder flush: nothing more to do.
        {"the folders' flush, none kept (EINVAL)", "staging\\damage.dat.tmp", nullptr, "*", EINVAL, kThrough, true,
         true, 0},
        {"the folders' flush, none kept (EOPNOTSUPP)", "staging\\damage.dat.tmp", nullptr, "*", EOPNOTSUPP, kThrough,
         true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string from = std::string(c.from).replace(std::string(c.from).find('\\'), 1, "/");
        dir.Write("camp/damage.dat", "old");
        dir.Write(from, "new");
        W32_FailFileFlushes(c.file, c.error);
        W32_FailFolderFlushes(c.folder, c.error);
        const BOOL moved = MoveFileExA(c.from, "camp\\damage.dat", c.flags);
        const DWORD code = GetLastError();
        EXPECT_EQ(platform::MoveFailedAtItsFlush(), !c.moves && !c.moved);
        EXPECT_EQ(platform::TakeNoFolderFlush(), c.error == EINVAL || c.error == EOPNOTSUPP);
        W32_FailFileFlushes(nullptr, 0);
        W32_FailFolderFlushes(nullptr, 0);
        EXPECT_EQ(moved != FALSE, c.moves);
        if (!c.moves) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_EQ(dir.Read("camp/damage.dat"), c.moved ? "new" : "old");
        EXPECT_EQ(dir.Exists(from), !c.moved);
        if (dir.Exists(from)) {
            ASSERT_EQ(unlink((dir.Path() + "/" + from).c_str()), 0);
        }
    }
}

// W32_FailOneFlush fails one flush: the next of its kind that names the
// file (a written file's, a move's before its rename: nothing moved; a
// move's after it: the file moved), once. The same steps again, and every
// other flush, pass.
TEST_F(InTempFolder, OneNamedFlushFailsOnce) {
    constexpr DWORD kThrough = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    const struct {
        const char* why;
        int kind;
        const char* name;
        bool flushed;  // the written file's flush passes
        bool moves;    // the move succeeds
        bool moved;
    } cases[] = {
        {"a written file's flush", W32_FLUSH_WRITTEN, "DAMAGE.dat.tmp", false, true, true},
        {"a move's flush of its file", W32_FLUSH_MOVED, "damage.dat.tmp", true, false, false},
        {"a move's flush of its folder", W32_FLUSH_RENAMED, "Damage.dat", true, false, true},
        {"another file's", W32_FLUSH_RENAMED, "other.dat", true, true, true},
        {"a move's flush of the file's new name", W32_FLUSH_MOVED, "damage.dat", true, true, true},
    };
    // Writes the temporary and flushes it; true when the flush passed.
    const auto written = [&] {
        std::FILE* file = std::fopen((dir.Path() + "/camp/damage.dat.tmp").c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (!file) return false;
        std::fputs("new", file);
        errno = 0;
        const bool flushed = platform::FlushFile(file);
        EXPECT_EQ(errno, flushed ? 0 : EIO);
        std::fclose(file);
        return flushed;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("camp/damage.dat", "old");
        W32_FailOneFlush(c.kind, c.name, EIO);
        EXPECT_EQ(written(), c.flushed);
        const BOOL moved = MoveFileExA("camp\\damage.dat.tmp", "camp\\damage.dat", kThrough);
        EXPECT_EQ(moved != FALSE, c.moves);
        if (!c.moves) {
            EXPECT_EQ(GetLastError(), 1117u);
        }
        EXPECT_EQ(platform::MoveFailedAtItsFlush(), !c.moves && !c.moved);
        EXPECT_EQ(dir.Read("camp/damage.dat"), c.moved ? "new" : "old");
        EXPECT_EQ(dir.Exists("camp/damage.dat.tmp"), !c.moved);
        // Spent: the folder's flush and the same steps again pass.
        EXPECT_TRUE(platform::FlushFolder("camp"));
        dir.Write("camp/damage.dat", "old");
        EXPECT_TRUE(written());
        EXPECT_TRUE(MoveFileExA("camp\\damage.dat.tmp", "camp\\damage.dat", kThrough));
        EXPECT_EQ(dir.Read("camp/damage.dat"), "new");
        W32_FailOneFlush(0, nullptr, 0);
    }
}

// A folder's flush that answers EINVAL or EOPNOTSUPP (the folder opened as
// one) finds a file system that keeps no folder flush: it is done, noted
// once; the system's own answer (procfs keeps none) and the seam's are
// taken alike, so is a move's with write-through after its rename. Every
// other answer, a failed write-back's or a read-only disk's, is a failure
// with its errno, as a file's flush that answers EINVAL is.
TEST_F(InTempFolder, AFolderFlushTheFileSystemDoesNotKeepIsDoneAndNoted) {
    constexpr DWORD kThrough = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    dir.Write("camp/x", "");
    platform::TakeNoFolderFlush();
    // The system's answers: a folder on the disk, and procfs's.
    EXPECT_TRUE(platform::FlushFolder("camp"));
    EXPECT_FALSE(platform::TakeNoFolderFlush());
    EXPECT_TRUE(platform::FlushFolder("/proc"));
    EXPECT_TRUE(platform::TakeNoFolderFlush());
    EXPECT_FALSE(platform::TakeNoFolderFlush()) << "taken";
    for (const int error : {EINVAL, EOPNOTSUPP, EIO, ENOSPC, EDQUOT, EROFS}) {
        SCOPED_TRACE(error);
        const bool none = error == EINVAL || error == EOPNOTSUPP;
        W32_FailFolderFlushes("camp", error);
        errno = 0;
        EXPECT_EQ(platform::FlushFolder("camp"), none);
        if (!none) {
            EXPECT_EQ(errno, error);
        }
        EXPECT_EQ(platform::FlushFolder("camp"), none) << "no retry passes it";
        W32_FailFolderFlushes(nullptr, 0);
        EXPECT_EQ(platform::TakeNoFolderFlush(), none);
        // A move's flush of its folder after its rename, failing once.
        dir.Write("camp/damage.dat.tmp", "new");
        W32_FailOneFlush(W32_FLUSH_RENAMED, "damage.dat", error);
        EXPECT_EQ(MoveFileExA("camp\\damage.dat.tmp", "camp\\damage.dat", kThrough) != FALSE, none);
        W32_FailOneFlush(0, nullptr, 0);
        EXPECT_EQ(dir.Read("camp/damage.dat"), "new");
        EXPECT_EQ(platform::TakeNoFolderFlush(), none);
        // A file's flush is no folder's.
        dir.Write("camp/damage.dat.tmp", "newer");
        W32_FailFileFlushes("damage.dat.tmp", error);
        EXPECT_FALSE(MoveFileExA("camp\\damage.dat.tmp", "camp\\damage.dat", kThrough));
        W32_FailFileFlushes(nullptr, 0);
        EXPECT_EQ(dir.Read("camp/damage.dat"), "new");
        EXPECT_FALSE(platform::TakeNoFolderFlush());
        std::FILE* file = std::fopen((dir.Path() + "/camp/written.dat").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        W32_FailOneFlush(W32_FLUSH_WRITTEN, "written.dat", error);
        EXPECT_FALSE(platform::FlushFile(file));
        W32_FailOneFlush(0, nullptr, 0);
        std::fclose(file);
        EXPECT_FALSE(platform::TakeNoFolderFlush());
    }
}

// ---- Code pages ----

TEST(CodePages, SystemPagesAreWesternEuropean) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
}

TEST(CodePages, OneByteAtATime) {
    struct Case {
        UINT page;
        unsigned char byte;
        int units;       // 0: not text of that page
        WCHAR expected;
    };
    const Case cases[] = {
        {1252, 0x80, 1, 0x20AC},  // the euro sign
        {1252, 0x81, 0, 0},       // left undefined by the page
        {1251, 0xC0, 1, 0x0410},
        {437, 0xB0, 1, 0x2591},
        {866, 0x80, 1, 0x0410},
        {CP_ACP, 0xE9, 1, 0x00E9},
        {CP_OEMCP, 0x82, 1, 0x00E9},
        {932, 0x82, 0, 0},        // a lead byte alone
        {99999, 0x41, 0, 0},      // no such page
    };
    for (const Case& c : cases) {
        const char byte = static_cast<char>(c.byte);
        WCHAR wide = 0xFFFF;
        EXPECT_EQ(MultiByteToWideChar(c.page, 0, &byte, 1, &wide, 1), c.units) << c.page << " " << int(c.byte);
        if (c.units) {
            EXPECT_EQ(wide, c.expected) << c.page << " " << int(c.byte);
        }
    }
}

TEST(CodePages, TextsSizesAndTerminators) {
    WCHAR wide[8] = {};
    // -1 takes the terminating zero along.
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "\xCF\xF0\xE8", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "\xCF\xF0\xE8", -1, wide, 8), 4);
    EXPECT_EQ(wide[0], 0x041F);
    EXPECT_EQ(wide[2], 0x0438);
    EXPECT_EQ(wide[3], 0);
    // Too little room fails whole.
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "\xCF\xF0\xE8", 3, wide, 2), 0);
    // UTF-8 beyond the basic plane: a surrogate pair.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 8), 2);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F", 2, wide, 8), 0);  // cut short
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 0, wide, 8), 0);
}

namespace {

struct Listing {
    std::vector<std::string> names;
    DWORD error;  // GetLastError after the last call
};

Listing ListAll(const char* pattern) {
    Listing listing;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) {
        listing.error = GetLastError();
        return listing;
    }
    do {
        listing.names.push_back(data.cFileName);
    } while (FindNextFileA(h, &data));
    listing.error = GetLastError();
    FindClose(h);
    return listing;
}


}  // namespace

// A listing fails as on Windows: only a folder that is not there is "not
// found" (ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND when nothing matches);
// any other failure, at the listing's start or part way, is a failure with
// its code (EIO: ERROR_IO_DEVICE, EACCES: ERROR_ACCESS_DENIED), never an
// empty folder or the listing's end (ERROR_NO_MORE_FILES).
TEST_F(InTempFolder, AListingThatFailsIsNoEmptyFolder) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) dir.Write(std::string("Data/Camp/") + name, "x");
    const std::vector<std::string> all = {"a.txt", "b.txt", "c.txt", "d.txt"};
    const struct {
        const char* why;
        const char* pattern;
        const char* failing;  // the folder whose listings fail, or null
        int error;
        int after;
        std::size_t count;  // names given
        std::vector<std::string> names;  // the names given, where the order read does not matter
        DWORD code;
    } cases[] = {
        {"to its end", "data\\camp\\*.txt", nullptr, 0, 0, 4, all, 18},
        {"no such folder", "data\\none\\*.*", nullptr, 0, 0, 0, {}, 3},
        {"nothing matches", "data\\camp\\*.dat", nullptr, 0, 0, 0, {}, 2},
        {"an I/O error at its start", "data\\camp\\*.*", "camp", EIO, 0, 0, {}, 1117},
        {"no right to list", "Data\\Camp\\*.txt", "CAMP", EACCES, 0, 0, {}, 5},
        {"the folder gone at its start", "data\\camp\\*.*", "camp", ENOENT, 0, 0, {}, 3},
        {"every name read, then an I/O error", "data\\camp\\*.txt", "camp", EIO, 6, 4, all, 1117},
        {"an I/O error part way", "data\\camp\\*.*", "camp", EIO, 3, 3, {}, 1117},
        {"an I/O error part way, no name matched before it", "data\\camp\\*.dat", "camp", EIO, 3, 0, {}, 1117},
        // Its name in another case cannot be matched: not found is not known.
        {"its parent cannot be listed", "DATA\\CAMP\\*.txt", "data", EIO, 0, 0, {}, 1117},
        {"its parent cannot be listed, its spelling exact", "Data\\Camp\\*.txt", "data", EIO, 0, 4, all, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const testhost::FailingListings fault(c.failing, c.error, c.after);
        const Listing listing = ListAll(c.pattern);
        EXPECT_EQ(listing.names.size(), c.count);
        if (!c.names.empty()) {
            EXPECT_EQ(listing.names, c.names);
        }
        EXPECT_EQ(listing.error, c.code);
    }
}

// A name whose case cannot be matched (its folder cannot be listed) is
// neither found nor made: the file calls fail with the listing's code and
// change nothing, where they would make or miss a file of another case.
TEST_F(InTempFolder, ANameWhoseFolderCannotBeListedIsNoMissingName) {
    dir.Write("Data/Camp/conf.dat", "abc");
    const testhost::FailingListings fault("camp", EIO, 0);
    EXPECT_FALSE(DeleteFileA("data\\camp\\CONF.DAT"));
    EXPECT_EQ(GetLastError(), 1117u);
    EXPECT_FALSE(CreateDirectoryA("Data\\Camp\\New", nullptr));
    EXPECT_EQ(GetLastError(), 1117u);
    EXPECT_FALSE(CopyFileA("Data\\Camp\\Conf.dat", "Data\\Camp\\x.dat", FALSE));
    EXPECT_EQ(GetLastError(), 1117u);
    EXPECT_FALSE(CopyFileA("Data\\Camp\\conf.dat", "Data\\Camp\\x.dat", FALSE));
    EXPECT_EQ(GetLastError(), 1117u) << "the target's case cannot be matched either";
    EXPECT_FALSE(MoveFileExA("Data\\Camp\\conf.dat", "Data\\Camp\\Conf.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), 1117u);
    EXPECT_EQ(dir.Read("Data/Camp/conf.dat"), "abc");
    EXPECT_FALSE(dir.Exists("Data/Camp/New"));
    EXPECT_FALSE(dir.Exists("Data/Camp/x.dat"));
    EXPECT_FALSE(dir.Exists("Data/Camp/Conf.dat"));
    // In its exact spelling, no listing is needed.
    EXPECT_TRUE(DeleteFileA("Data\\Camp\\conf.dat"));
}

// A link to nothing is listed as itself, as Windows lists it; an entry
// removed while the listing runs is not listed.
TEST_F(InTempFolder, ALinkToNothingIsListed) {
    dir.Write("Camp/a.txt", "");
    if (symlink("nowhere", (dir.Path() + "/Camp/dangling").c_str()) != 0) GTEST_SKIP() << "no symbolic links here";
    const Listing listing = ListAll("camp\\*");
    EXPECT_EQ(listing.names, (std::vector<std::string>{".", "..", "a.txt", "dangling"}));
    EXPECT_EQ(listing.error, 18u);
    dir.Write("Camp/b.txt", "");
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA("camp\\*.txt", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.txt");
    ASSERT_EQ(unlink((dir.Path() + "/Camp/b.txt").c_str()), 0);
    EXPECT_FALSE(FindNextFileA(h, &data)) << "b.txt went after the folder was read";
    EXPECT_EQ(GetLastError(), 18u);
    FindClose(h);
}

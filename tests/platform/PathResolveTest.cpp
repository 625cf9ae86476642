#include "platform/PathResolve.h"
#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include "FailingListings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using platform::IsContainedName;
using platform::ResolveContained;
using platform::ResolveName;

TEST(PathResolve, ContainedNames) {
    struct Case {
        const char* name;
        bool contained;
    } cases[] = {
        {"Qarn\\confDe.ini", true},
        {"a/b/../c", true},
        {"./a", true},
        {"a\\..\\b", true},
        {"", false},
        {"..", false},
        {"a\\..\\..\\b", false},        // climbs above the root in the middle
        {"\\Windows\\win.ini", false},  // absolute, Windows form
        {"/etc/passwd", false},
        {"C:\\autoexec.bat", false},
        {"c:x", false},                 // drive-relative
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsContainedName(c.name, &why), c.contained) << c.name;
        if (!c.contained) {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
}

namespace {

// Whether two names are the same file's name: on Linux spelt alike; on
// Windows, whose file system ignores case itself and takes either
// separator, alike but for those.
::testing::AssertionResult SameName(const std::string& got, const std::string& want) {
#ifdef _WIN32
    auto plain = [](std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    if (plain(got) == plain(want)) return ::testing::AssertionSuccess();
#else
    if (got == want) return ::testing::AssertionSuccess();
#endif
    return ::testing::AssertionFailure() << "\"" << got << "\" names another file than \"" << want << "\"";
}

}  // namespace

TEST(PathResolve, MatchesEachComponentWithoutCase) {
    testhost::TempDir dir;
    dir.Write("Qarn/confDe.ini", "x");
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "qarn\\CONFDE.INI"), dir / "Qarn/confDe.ini"));
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "QARN/confde.ini"), dir / "Qarn/confDe.ini"));
}

TEST(PathResolve, ExactSpellingWinsOverOtherCases) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder holds one file of both spellings";
#endif
    testhost::TempDir dir;
    dir.Write("data/File.txt", "a");
    dir.Write("data/file.txt", "b");
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "data\\file.txt"), dir / "data/file.txt"));
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "data\\File.txt"), dir / "data/File.txt"));
    // No exact match: the first in name order.
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "data\\FILE.TXT"), dir / "data/File.txt"));
}

TEST(PathResolve, MissingComponentsKeepTheirSpelling) {
    testhost::TempDir dir;
    dir.Write("Camp/x", "");
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "camp\\New\\Status.dat"), dir / "Camp/New/Status.dat"));
}

TEST(PathResolve, DotDotStepsBackInside) {
    testhost::TempDir dir;
    dir.Write("A/b.txt", "");
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "a\\x\\..\\B.TXT"), dir / "A/b.txt"));
}

TEST(PathResolve, ResolveContainedRefusesEscapes) {
    testhost::TempDir dir;
    std::string out;
    std::string why;
    EXPECT_FALSE(ResolveContained(dir.Path(), "..\\secret", out, &why));
    EXPECT_FALSE(ResolveContained(dir.Path(), "/etc/passwd", out, &why));
    EXPECT_TRUE(ResolveContained(dir.Path(), "x\\y", out, &why));
    EXPECT_TRUE(SameName(out, dir / "x/y"));
}

TEST(PathResolve, Wildcards) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*.DB", "Europe.db", true},
        {"*.DB", "Europe.db.bak", false},
        {"*", "", true},
        {"a?c", "ABC", true},
        {"a?c", "ac", false},
        {"*a*b", "xxaYYb", true},
        {"*a*b", "xxaYYbc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

// A folder where a file is expected does not open, in any mode, as on
// Windows: it is never read as an empty file.
TEST(PathResolve, AFolderDoesNotOpenAsAFile) {
    testhost::TempDir dir;
    dir.Write("Camp/Status.dat/x", "");
    dir.Write("Camp/conf.dat", "abc");
    for (const char* mode : {"rb", "r", "rt", "r+b", "ab", "wb"}) {
        std::FILE* file = platform::OpenFile((dir.Path() + "/camp/STATUS.DAT").c_str(), mode);
        EXPECT_EQ(file, nullptr) << mode;
        if (file) std::fclose(file);
    }
    std::FILE* file = platform::OpenFile((dir.Path() + "/camp/CONF.dat").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'a');
    std::fclose(file);
    // Told apart: a file is no folder, a folder no file, a missing name neither.
    const std::string folder = platform::ResolveName(dir.Path(), "camp/STATUS.DAT");
    const std::string plain = platform::ResolveName(dir.Path(), "camp/CONF.dat");
    EXPECT_TRUE(platform::FolderExists(folder));
    EXPECT_FALSE(platform::FileExists(folder));
    EXPECT_FALSE(platform::FolderExists(plain));
    EXPECT_TRUE(platform::FileExists(plain));
    EXPECT_FALSE(platform::FolderExists(dir.Path() + "/camp/none"));
    EXPECT_FALSE(platform::FolderExists(""));
    // Gone only where nothing, or a file, stands in a folder's place.
    EXPECT_FALSE(platform::FolderGone(folder));
    EXPECT_TRUE(platform::FolderGone(plain));
    EXPECT_TRUE(platform::FolderGone(dir.Path() + "/camp/none"));
    EXPECT_TRUE(platform::FolderGone(dir.Path() + "/camp/none/deeper"));
    EXPECT_FALSE(platform::FolderGone(""));
}

// A link is told from what it points to: a link to a folder, to a file or to
// nothing is a link; the folder and the file themselves, a name reached
// through a linked folder and a missing name are not.
TEST(PathResolve, LinksAreToldFromWhatTheyPointTo) {
    namespace fs = std::filesystem;
    testhost::TempDir dir;
    dir.Write("Data/Maps/a.dat", "a");
    std::error_code error;
    fs::create_directory_symlink(dir / "Data", dir / "Camp", error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    fs::create_symlink(dir / "Data/Maps/a.dat", dir / "file.lnk");
    fs::create_symlink(dir / "nowhere", dir / "dangling");

    for (const char* name : {"/camp", "\\CAMP\\", "/Camp/", "/FILE.LNK", "/dangling"}) {
        EXPECT_TRUE(platform::IsLink(dir.Path() + name)) << name;
    }
    for (const char* name : {"/Data", "/data/maps/", "/Data/Maps/a.dat", "/Camp/Maps", "/Camp/Maps/a.dat", "/missing",
                             "/missing/camp"}) {
        EXPECT_FALSE(platform::IsLink(dir.Path() + name)) << name;
    }
    EXPECT_FALSE(platform::IsLink(""));
    // A folder that cannot be looked at now (a link to itself) is not gone.
    fs::create_symlink("loop", dir / "loop");
    EXPECT_FALSE(platform::FolderGone(dir.Path() + "/loop"));
    EXPECT_FALSE(platform::FolderGone(dir.Path() + "/loop/camp"));
}

// The working folder as the programs' messages name it: its whole path with
// a separator at its end, spelt as every other name they print (on Windows
// in the ANSI code page, never UTF-8: a folder named with an o-umlaut and a
// blank), a root as it stands; "" where there is none (Linux: removed).
TEST(PathResolve, TheWorkingFolderIsNamedByItsWholePath) {
    namespace fs = std::filesystem;
    testhost::TempDir dir;
    const fs::path saved = fs::current_path();
#ifdef _WIN32
    const fs::path folder = fs::path(dir.Path()) / L"J\u00f6rg Smith";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    wchar_t wide[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, wide), 0u);
    char narrow[4 * MAX_PATH];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr), 0);
    const std::string named = platform::WorkingFolder();
    EXPECT_EQ(named, std::string(narrow) + "\\");
    EXPECT_EQ(named.substr(1, 2), ":\\") << "a drive letter";
    EXPECT_NE(named.find(" Smith\\"), std::string::npos);
    const std::string root = named.substr(0, 3);
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    EXPECT_EQ(platform::WorkingFolder(), root);
    ASSERT_TRUE(SetCurrentDirectoryW(saved.c_str()));
#else
    const std::string folder = dir.Path() + "/J\xc3\xb6rg Smith";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(chdir(folder.c_str()), 0);
    EXPECT_EQ(platform::WorkingFolder(), fs::canonical(folder).string() + "/");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(platform::WorkingFolder(), "/");
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    EXPECT_EQ(platform::WorkingFolder(), "") << "removed";
    ASSERT_EQ(chdir(saved.c_str()), 0);
#endif
}

#ifndef _WIN32
// A name in another case whose folder cannot be listed is unknown, never
// missing: its resolution says so, it is not opened or made in any mode
// (a second file beside the one it may name), and a folder of its path is
// not known to be gone. In its exact spelling it needs no listing; once the
// folder lists again, it resolves.
TEST(PathResolve, ANameWhoseFolderCannotBeListedIsUnknown) {
    testhost::TempDir dir;
    dir.Write("Data/Camp/status.dat", "abc");
    int failure = -1;
    EXPECT_TRUE(SameName(ResolveName(dir.Path(), "data\\CAMP\\Status.dat", failure), dir / "Data/Camp/status.dat"));
    EXPECT_EQ(failure, 0);
    {
        const testhost::FailingListings fault("camp", EIO, 0);
        const std::string path = ResolveName(dir.Path(), "data\\camp\\Status.dat", failure);
        EXPECT_EQ(failure, EIO);
        EXPECT_EQ(path, dir.Path() + "/Data/Camp/Status.dat") << "as given where it could not be matched";
        ResolveName(dir.Path(), "Data\\Camp\\New\\x.dat", failure);
        EXPECT_EQ(failure, EIO) << "a name not there at all";
        EXPECT_EQ(ResolveName(dir.Path(), "Data\\Camp\\status.dat", failure), dir.Path() + "/Data/Camp/status.dat");
        EXPECT_EQ(failure, 0) << "the exact spelling";
        ResolveName(dir.Path(), "Data\\Camp\\x\\..\\status.dat", failure);
        EXPECT_EQ(failure, 0) << "a component stepped back over";
        for (const char* mode : {"rb", "wb", "ab"}) {
            errno = 0;
            EXPECT_EQ(platform::OpenFile((dir.Path() + "/Data/Camp/Status.dat").c_str(), mode), nullptr) << mode;
            EXPECT_EQ(errno, EIO) << mode;
        }
        EXPECT_FALSE(platform::FolderGone(ResolveName(dir.Path(), "Data\\Camp\\Sub")));
    }
    EXPECT_EQ(dir.Read("Data/Camp/status.dat"), "abc");
    EXPECT_FALSE(dir.Exists("Data/Camp/Status.dat"));
    EXPECT_EQ(ResolveName(dir.Path(), "data\\camp\\Status.dat", failure), dir.Path() + "/Data/Camp/status.dat");
    EXPECT_EQ(failure, 0);
    EXPECT_TRUE(platform::FolderGone(ResolveName(dir.Path(), "Data\\Camp\\Sub")));
}

// A look whether a name is there tells "not there" (no such file or folder
// on the way) from "could not tell" (an I/O error at the look, a link to
// itself, a name whose folder cannot be listed, the empty name): never the
// one for the other. A folder of a name's path that cannot be looked at
// leaves the name unresolved; a link that cannot be looked at is unknown.
TEST(PathResolve, ALookThatFailsIsNoMissingName) {
    using platform::Presence;
    using platform::PresenceOf;
    testhost::TempDir dir;
    dir.Write("Camp/status.dat", "abc");
    std::filesystem::create_symlink("loop", dir / "loop");
    EXPECT_EQ(PresenceOf(dir / "Camp/status.dat"), Presence::kFile);
    EXPECT_EQ(PresenceOf(dir / "Camp"), Presence::kFolder);
    EXPECT_EQ(PresenceOf(dir / "Camp/none.dat"), Presence::kNone);
    EXPECT_EQ(PresenceOf(dir / "None/none.dat"), Presence::kNone);
    EXPECT_EQ(PresenceOf(dir / "Camp/status.dat/x"), Presence::kNone);
    EXPECT_EQ(PresenceOf(dir / "loop"), Presence::kUnknown);
    EXPECT_EQ(PresenceOf(""), Presence::kUnknown);
    int failure = 0;
    {
        const testhost::FailingListings fault("camp", EIO, 0);
        EXPECT_EQ(PresenceOf(ResolveName(dir.Path(), "Camp\\None.dat")), Presence::kUnknown) << "perhaps in another case";
        EXPECT_EQ(PresenceOf(ResolveName(dir.Path(), "Camp\\status.dat")), Presence::kFile) << "its exact spelling";
    }
    EXPECT_EQ(PresenceOf(ResolveName(dir.Path(), "Camp\\None.dat")), Presence::kNone);
    for (const char* name : {"status.dat", "none.dat", "Camp"}) {
        SCOPED_TRACE(name);
        W32_FailFileChecks(name, EIO);
        const std::string path = std::string(name) == "Camp" ? dir / "Camp" : dir / (std::string("Camp/") + name);
        EXPECT_EQ(PresenceOf(path), Presence::kUnknown);
        EXPECT_FALSE(platform::FileExists(path));
        EXPECT_FALSE(platform::FolderExists(path));
        EXPECT_FALSE(platform::FolderGone(path));
        bool unknown = false;
        EXPECT_FALSE(platform::IsLink(path, unknown));
        EXPECT_TRUE(unknown);
        W32_FailFileChecks(nullptr, 0);
    }
    W32_FailFileChecks("CAMP", EIO);
    ResolveName(dir.Path(), "camp\\STATUS.DAT", failure);
    W32_FailFileChecks(nullptr, 0);
    EXPECT_EQ(failure, EIO) << "a folder of its path that cannot be looked at";
    bool unknown = true;
    EXPECT_FALSE(platform::IsLink(dir / "Camp/none.dat", unknown));
    EXPECT_FALSE(unknown);
}

// A folder's names, or the error of the listing that failed and the names
// read before it.
TEST(PathResolve, ReadFolderNamesTellsAFailedListing) {
    testhost::TempDir dir;
    dir.Write("Camp/a", "");
    dir.Write("Camp/b", "");
    std::vector<std::string> names;
    EXPECT_EQ(platform::ReadFolderNames(dir.Path() + "/Camp", names), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a", "b"}));
    EXPECT_EQ(platform::ReadFolderNames(dir.Path() + "/None", names), ENOENT);
    EXPECT_EQ(platform::ReadFolderNames(dir.Path() + "/Camp/a", names), ENOTDIR);
    const testhost::FailingListings fault("CAMP", EIO, 3);
    EXPECT_EQ(platform::ReadFolderNames(dir.Path() + "/Camp", names), EIO);
    EXPECT_EQ(names.size(), 3u);
}
#endif

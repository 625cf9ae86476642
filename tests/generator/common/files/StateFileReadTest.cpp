// A state file is read, none, or unreadable: never taken for none when it
// may be there.
#include "common/files/StateFileRead.h"

#include "fixtures/InWorkFolder.h"

#include "FailingListings.h"

#include <cerrno>
#include <cstdio>
#include <string>

using StateFileRead = InWorkFolder;

// A name in another case than the file's, whose folder cannot be listed
// now, may be that file: not known to be missing, it is unreadable (the
// reader stops). What is not there, or a folder in its place, is none.
TEST_F(StateFileRead, ANameThatCannotBeLookedUpIsNoMissingFile) {
#ifdef _WIN32
    GTEST_SKIP() << "names are matched without regard to case by the system";
#else
    dir.Write("Camp/status.dat", "abc\r\n");
    dir.Write("Camp/Folder.dat/x", "");
    const struct {
        const char* name;
        const char* failing;  // the folder whose listings fail
        StateRead read;
    } cases[] = {
        {"camp\\Status.dat", nullptr, StateRead::kRead},
        {"Camp\\status.dat", "camp", StateRead::kRead},  // its exact spelling: no listing
        {"camp\\Status.dat", "camp", StateRead::kUnreadable},
        {"Camp\\none.dat", nullptr, StateRead::kMissing},
        {"Camp\\none.dat", "camp", StateRead::kUnreadable},
        {"Camp\\Folder.dat", nullptr, StateRead::kMissing},
        {"None\\status.dat", nullptr, StateRead::kMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.failing ? ", its folder unlisted" : ""));
        const testhost::FailingListings fault(c.failing, EIO, 0);
        std::FILE* file = nullptr;
        EXPECT_EQ(OpenStateFile(c.name, file), c.read);
        EXPECT_EQ(file != nullptr, c.read == StateRead::kRead);
        if (file) std::fclose(file);
        std::string bytes;
        EXPECT_EQ(ReadStateFile(c.name, bytes), c.read);
        EXPECT_EQ(bytes, c.read == StateRead::kRead ? "abc\r\n" : "");
    }
#endif
}

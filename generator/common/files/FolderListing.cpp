#include "common/files/FolderListing.h"

#include "common/files/ReadFault.h"

#include "platform/Win32.h"

namespace {

// Windows' error codes of a listing that found nothing.
constexpr DWORD kFileNotFound = 2;
constexpr DWORD kPathNotFound = 3;
constexpr DWORD kNoMoreFiles = 18;

}  // namespace

bool ListFolder(const std::string& folder, const char* pattern, std::vector<FolderEntry>& entries) {
    entries.clear();
    // The test hook's listing fails where it says, as an I/O error makes it.
    const int64_t failsAfter = TestListingFailsAfter(folder);
    if (failsAfter == 0) return false;
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == kFileNotFound || error == kPathNotFound;
    }
    bool more = true;
    while (more) {
        entries.push_back(FolderEntry{found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        if (static_cast<int64_t>(entries.size()) == failsAfter) {
            FindClose(find);
            return false;
        }
        more = FindNextFileA(find, &found) != FALSE;
    }
    const bool ended = GetLastError() == kNoMoreFiles;
    FindClose(find);
    return ended;
}

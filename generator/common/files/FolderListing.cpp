#include "common/files/FolderListing.h"

#include "platform/Win32.h"

namespace {

// Windows' error codes of a listing that found nothing.
constexpr DWORD kFileNotFound = 2;
constexpr DWORD kPathNotFound = 3;
constexpr DWORD kNoMoreFiles = 18;

}  // namespace

bool ListFolder(const std::string& folder, const char* pattern, std::vector<FolderEntry>& entries) {
    entries.clear();
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == kFileNotFound || error == kPathNotFound;
    }
    bool more = true;
    while (more) {
        entries.push_back(FolderEntry{found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        more = FindNextFileA(find, &found) != FALSE;
    }
    const bool ended = GetLastError() == kNoMoreFiles;
    FindClose(find);
    return ended;
}

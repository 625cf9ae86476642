// Folder listings that fail while a test runs (W32_FailFolderReads of
// platform/Win32Test.h; the Linux build's stand-ins).
#pragma once

#include "platform/Win32Test.h"

namespace testhost {

class FailingListings {
public:
    FailingListings(const char* folder, int error, int afterNames) { W32_FailFolderReads(folder, error, afterNames); }
    ~FailingListings() { W32_FailFolderReads(nullptr, 0, 0); }
    FailingListings(const FailingListings&) = delete;
    FailingListings& operator=(const FailingListings&) = delete;
};

}  // namespace testhost

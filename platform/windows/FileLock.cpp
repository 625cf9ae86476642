// The file lock on Windows: the file opened without sharing, so that every
// other open of it fails with a sharing violation until the handle closes.
#include "platform/FileLock.h"

#include "platform/Win32.h"

namespace platform {

struct FileLock::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

FileLock::FileLock() = default;

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Take(const std::string& path) {
    Release();
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? kInUse : kFailed;
    }
    handle_ = std::make_unique<Handle>();
    handle_->file = file;
    return kTaken;
}

void FileLock::Release() {
    if (!handle_) return;
    CloseHandle(handle_->file);
    handle_.reset();
}

bool FileLock::Held() const { return handle_ != nullptr; }

}  // namespace platform

// The file lock on Linux: flock on the file's own descriptor, which the
// process keeps open while it holds the lock.
#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct FileLock::Handle {
    int fd = -1;
};

FileLock::FileLock() = default;

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Take(const std::string& path) {
    Release();
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return kFailed;
    // A folder, a pipe or a device by that name is no lock file.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kFailed;
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        close(fd);
        return inUse ? kInUse : kFailed;
    }
    handle_ = std::make_unique<Handle>();
    handle_->fd = fd;
    return kTaken;
}

void FileLock::Release() {
    if (!handle_) return;
    close(handle_->fd);  // the lock goes with the descriptor
    handle_.reset();
}

bool FileLock::Held() const { return handle_ != nullptr; }

}  // namespace platform

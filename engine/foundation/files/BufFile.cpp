#include "foundation/files/BufFile.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kModeRead = KPX_O_BINARY | KPX_O_RDONLY;                 // 0x8000
constexpr int kModeReadWrite = KPX_O_BINARY | KPX_O_RDWR;              // 0x8002
constexpr int kModeCreate = KPX_O_BINARY | KPX_O_CREAT | KPX_O_RDWR;  // 0x8102

// Room for a name resolved under the data root.
constexpr unsigned kResolvedSize = 4096;

// The operating system's name of a file of the virtual file system, so that
// stat and remove act on the very file KPX_open opens. False for a name that
// is refused (it would leave the data root) or missing.
bool ResolveExisting(const char* name, char (&resolved)[kResolvedSize]) {
    return QMX_ResolveName(name, 0, resolved, kResolvedSize) != 0;
}

}  // namespace

BufFile::~BufFile() {
    try {
        Close();
    } catch (...) {
        // Reported when raised; a destructor goes no further.
    }
}

int BufFile::Exists(const char* name) {
    int h = KPX_open(name, kModeRead);
    if (h < 0) return 0;
    KPX_close(h);
    return 1;
}

void BufFile::TakeName(const char* name, bool create) {
    if (!name) {
        if (create) ErrGeneral("Create(): null filename");
        ErrGeneral("Open(): null filename");
    }
    if (!*name) {
        if (create) ErrGeneral("Create(): empty filename");
        ErrGeneral("Open(): empty filename");
    }
    if (std::strlen(name) >= static_cast<size_t>(kPathSize)) {
        if (create) ErrGeneral("Create(): filename too long (%s). Maxlen is %i.", name, kPathSize);
        ErrGeneral("Open(): filename too long (%s). Maxlen is %i.", name, kPathSize);
    }
    std::strcpy(path, name);
}

int BufFile::Open(const char* name, int forWriting) {
    Close();
    TakeName(name, false);
    int h = KPX_open(path, forWriting ? kModeReadWrite : kModeRead);
    if (h < 0) ErrInternal("Can't open file '%s'", path);
    handle = h;
    pending = 0;
    writable = forWriting ? 1 : 0;
    return handle;
}

void BufFile::Create(const char* name) {
    Close();
    TakeName(name, true);
    // An existing file is replaced when it may be written; one without the
    // write permission stays and the create fails below.
    char resolved[kResolvedSize];
    struct stat st;
    if (ResolveExisting(path, resolved) && stat(resolved, &st) == 0 && (st.st_mode & S_IWUSR) != 0) {
        std::remove(resolved);
    }
    int h = KPX_open(path, kModeRead);
    if (h >= 0) {
        KPX_close(h);
        ErrInternal("Can't create file '%s'", path);
    }
    h = KPX_open(path, kModeCreate);
    if (h < 0) ErrInternal("Can't create file '%s'", path);
    handle = h;
    writable = 1;
    pending = 0;
}

void BufFile::RequireOpen(Operation operation) const {
    if (handle != -1) return;
    switch (operation) {
    case Operation::Read: ErrInternal("Read() internal error '%s'", path);
    case Operation::Write: ErrInternal("Write() internal error '%s'", path);
    case Operation::LSeek: ErrInternal("LSeek internal error '%s'", path);
    case Operation::FileLength: ErrInternal("FileLength internal error '%s'", path);
    }
}

void BufFile::Flush() {
    if (pending == 0) return;
    const int n = pending;
    pending = 0;
    if (KPX_write(handle, writeBuffer, static_cast<unsigned>(n)) != n) ErrInternal("Error writing file '%s'", path);
}

int BufFile::Read(void* buffer, int n) {
    if (n == 0) return 0;
    RequireOpen(Operation::Read);
    Flush();
    if (n < 0 || !buffer) ErrInternal("Error reading file '%s'", path);
    char* into = static_cast<char*>(buffer);
    int done = 0;
    while (done < n) {
        int got = KPX_read(handle, into + done, static_cast<unsigned>(n - done));
        if (got <= 0) ErrInternal("Error reading file '%s'", path);
        done += got;
    }
    return n;
}

void BufFile::Write(const void* buffer, int n) {
    if (n == 0) return;
    RequireOpen(Operation::Write);
    if (!writable) ErrGeneral("Write() called for file '%s' opened for reading only", path);
    if (n < 0 || !buffer) ErrInternal("Error writing file '%s'", path);
    if (pending + n <= kWriteBufferSize) {
        std::memcpy(writeBuffer + pending, buffer, static_cast<size_t>(n));
        pending += n;
        return;
    }
    Flush();
    if (n <= kWriteBufferSize) {
        std::memcpy(writeBuffer, buffer, static_cast<size_t>(n));
        pending = n;
        return;
    }
    if (KPX_write(handle, buffer, static_cast<unsigned>(n)) != n) ErrInternal("Error writing file '%s'", path);
}

int BufFile::LSeek(int offset, int whence) {
    RequireOpen(Operation::LSeek);
    Flush();
    int32_t position = KPX_lseek(handle, offset, whence);
    if (position < 0 || (whence == 0 && position != offset)) ErrInternal("Error positioning in file '%s'", path);
    return position;
}

int BufFile::FileLength() {
    RequireOpen(Operation::FileLength);
    int here = LSeek(0, 1);
    int end = LSeek(0, 2);
    LSeek(here, 0);
    return end;
}

int BufFile::Close() {
    if (handle == -1) return -1;
    const int h = handle;
    handle = -1;
    // The file is closed even when the last write fails, so that no handle of
    // the file system is lost; the write error is raised after.
    bool writeFailed = false;
    if (pending > 0) {
        const int n = pending;
        pending = 0;
        writeFailed = KPX_write(h, writeBuffer, static_cast<unsigned>(n)) != n;
    }
    const bool closeFailed = KPX_close(h) < 0;
    if (writeFailed) ErrInternal("Error writing file '%s'", path);
    if (closeFailed) ErrInternal("Can't close file '%s'", path);
    return 0;
}

void BufFile::Delete() {
    Close();
    if (!path[0]) ErrGeneral("Delete(): empty filename");
    char resolved[kResolvedSize];
    if (!ResolveExisting(path, resolved) || std::remove(resolved) != 0) ErrInternal("Can't delete file '%s'", path);
}

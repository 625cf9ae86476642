// A file of the virtual file system (qmx) with checked names and buffered
// writes.
//
// Every failure raises an engine error naming the file (ErrGeneral for bad
// names and misuse, ErrInternal for failed file operations). Writes gather in
// a 2,048-byte buffer; reads are not buffered (callers read whole blocks).
//
// Names are the virtual file system's: relative to its data root. A name that
// would leave the root is refused like a missing file, by Open, Create and
// Delete alike.
#pragma once

#include <cstdint>

class BufFile {
public:
    static constexpr int kWriteBufferSize = 2048;
    static constexpr int kPathSize = 256;  // 255 characters and a zero

    BufFile() = default;
    BufFile(const BufFile&) = delete;
    BufFile& operator=(const BufFile&) = delete;
    // Closes the file; an error while closing has been reported and is
    // dropped here.
    ~BufFile();

    // 1 when the name opens for reading, else 0.
    static int Exists(const char* name);

    // Opens for reading, or for reading and writing. Returns the handle.
    int Open(const char* name, int forWriting);
    // Makes a new file, replacing a writable one of that name.
    void Create(const char* name);
    // Reads exactly n bytes (pending writes go first). Returns n.
    int Read(void* buffer, int n);
    void Write(const void* buffer, int n);
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    int LSeek(int offset, int whence);
    int FileLength();
    // Writes what is pending and closes; -1 when it was closed already.
    int Close();
    // Closes the file and removes it.
    void Delete();

    bool IsOpen() const { return handle != -1; }
    const char* Path() const { return path; }

protected:
    enum class Operation { Read, Write, LSeek, FileLength };
    // Raises the operation's "internal error" when the file is closed.
    void RequireOpen(Operation operation) const;
    void Flush();

    int32_t handle = -1;
    int32_t writable = 0;
    int32_t pending = 0;
    char writeBuffer[kWriteBufferSize];
    char path[kPathSize] = {};

private:
    // Checks a name (the "Open()" or "Create()" errors) and keeps it in path.
    void TakeName(const char* name, bool forCreate);
};

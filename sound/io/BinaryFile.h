// A file of the virtual file system (qmx) with byte-exact read, write and
// seek. Names are names of the virtual file system, not operating-system
// paths. No operation raises: failures show as false, 0 or a short count.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

// Open modes.
enum BinaryFileMode {
    kFileRead = 0,        // read only
    kFileReadWrite = 1,   // read and write an existing file
    kFileCreate = 2,      // create or truncate, read and write
    kFileOpenAlways = 3   // read and write, created when missing, kept when present
};

class BinaryFile : public BaseObject {
public:
    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile() override;

    // A mode outside 0..3 returns false and leaves the object as it was.
    // Otherwise an open file is closed first.
    virtual bool open(const char* name, int mode);
    virtual void close();
    // "file error" when the C run time's error number is set, else "".
    virtual const char* errorText();
    virtual int errorCode();
    // The length, the position left where it was; 0 when closed.
    virtual uint32_t size();
    virtual uint32_t tell();
    // Bytes from the position to the end of the file: what a size read from
    // the file can honestly claim. 0 when closed or past the end.
    uint32_t remaining();
    virtual bool seekSet(uint32_t position);
    virtual bool seekCur(int32_t offset);
    virtual bool seekEnd();
    virtual uint32_t read(void* buffer, uint32_t count);
    virtual uint32_t write(const void* buffer, uint32_t count);
    virtual bool readExact(void* buffer, uint32_t count);
    virtual bool writeExact(const void* buffer, uint32_t count);
    virtual bool isOpen() const { return handle_ != -1; }
    // Called after opening for modification; does nothing.
    virtual int endHook(uint32_t) { return 0; }

    // Reads a little-endian 32-bit value.
    bool readU32(uint32_t& value);
    bool writeU32(uint32_t value);

private:
    int handle_ = -1;
};

}  // namespace snd

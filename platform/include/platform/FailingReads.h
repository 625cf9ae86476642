// A stream whose reads or seeks fail, as a bad sector or a share gone in the
// middle of a file makes them fail: for tests of readers that must tell a
// failed read from the end of a file.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// A stream over 'file' (open for reading; the new stream owns it and closes
// it) that reads it as it stands up to byte 'from' of the file and fails
// every read at or past it as an I/O error (EIO: ferror set, the bytes before
// read as usual). Seeks and positions are the file's. Where the C run time
// has no streams of a program's own (Windows), or the stream cannot be
// made, 'file' itself comes back and reads on to its end.
std::FILE* FailReadsFrom(std::FILE* file, int64_t from);
// The same stream that reads the file whole but fails every seek (EIO: a
// rewind, an fseek, a tell that asks the system), as a seek that meets an
// I/O error fails. Where the C run time has no streams of a program's own,
// 'file' itself comes back and seeks as usual.
std::FILE* FailSeeks(std::FILE* file);

}  // namespace platform

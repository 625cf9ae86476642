// Streams whose reads or seeks fail, on Linux: a glibc stream of our own
// (fopencookie) over the file's stream.
#include "platform/FailingReads.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>
#include <vector>

namespace platform {

namespace {

struct Failing {
    std::FILE* file;
    int64_t from;       // reads fail from this byte on
    bool seeks;         // every seek fails
    std::FILE* stream;  // ours, over 'file'
};

// The streams of ours still open. A run that stops exits with its readers'
// streams open: they are closed at the exit, so that the file's stream and
// our state go with them (the C run time's own streams need nothing). One
// thread.
std::vector<Failing*>& OpenStreams() {
    static std::vector<Failing*>* open = new std::vector<Failing*>;
    return *open;
}

void CloseOpenStreams() {
    while (!OpenStreams().empty()) std::fclose(OpenStreams().back()->stream);
}

ssize_t ReadSome(void* cookie, char* buffer, size_t size) {
    Failing& f = *static_cast<Failing*>(cookie);
    const int64_t at = ftello(f.file);
    if (at < 0) return -1;
    if (at >= f.from) {
        errno = EIO;
        return -1;
    }
    const int64_t left = f.from - at;
    const size_t take = static_cast<int64_t>(size) < left ? size : static_cast<size_t>(left);
    const size_t got = std::fread(buffer, 1, take, f.file);
    if (got == 0 && std::ferror(f.file)) return -1;
    return static_cast<ssize_t>(got);
}

ssize_t WriteNone(void*, const char*, size_t) {
    errno = EBADF;
    return -1;
}

int SeekTo(void* cookie, off64_t* offset, int whence) {
    Failing& f = *static_cast<Failing*>(cookie);
    if (f.seeks) {
        errno = EIO;
        return -1;
    }
    if (fseeko(f.file, static_cast<off_t>(*offset), whence) != 0) return -1;
    const off_t at = ftello(f.file);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int CloseBoth(void* cookie) {
    Failing* f = static_cast<Failing*>(cookie);
    auto& open = OpenStreams();
    open.erase(std::remove(open.begin(), open.end(), f), open.end());
    const int closed = std::fclose(f->file);
    delete f;
    return closed;
}

std::FILE* Failed(std::FILE* file, int64_t from, bool seeks) {
    if (!file) return nullptr;
    Failing* cookie = new Failing{file, from < 0 ? 0 : from, seeks, nullptr};
    const cookie_io_functions_t functions = {ReadSome, WriteNone, SeekTo, CloseBoth};
    std::FILE* failing = fopencookie(cookie, "rb", functions);
    if (!failing) {
        delete cookie;
        return file;
    }
    cookie->stream = failing;
    static const bool closedAtExit = std::atexit(CloseOpenStreams) == 0;
    (void)closedAtExit;
    OpenStreams().push_back(cookie);
    return failing;
}

}  // namespace

std::FILE* FailReadsFrom(std::FILE* file, int64_t from) { return Failed(file, from, false); }

std::FILE* FailSeeks(std::FILE* file) { return Failed(file, INT64_MAX, true); }

}  // namespace platform

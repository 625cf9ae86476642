// Streams whose reads fail part way, on Linux: a glibc stream of our own
// (fopencookie) over the file's stream.
#include "platform/FailingReads.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/types.h>

namespace platform {

namespace {

struct Failing {
    std::FILE* file;
    int64_t from;
    std::FILE* stream = nullptr;  // ours, over 'file'
};

// Our streams not closed yet. A run that stops on a failed read exits with
// its stream open: they are closed at the process's exit, as a stream of the
// C run time's own is taken care of, and their cookies go with them (never
// destroyed, so that a stream may still close after the set's end).
std::set<std::FILE*>& OpenStreams() {
    static std::set<std::FILE*>* open = [] {
        std::atexit([] {
            const std::set<std::FILE*> left = OpenStreams();
            for (std::FILE* stream : left) std::fclose(stream);
        });
        return new std::set<std::FILE*>;
    }();
    return *open;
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
    if (fseeko(f.file, static_cast<off_t>(*offset), whence) != 0) return -1;
    const off_t at = ftello(f.file);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int CloseBoth(void* cookie) {
    Failing* f = static_cast<Failing*>(cookie);
    OpenStreams().erase(f->stream);
    const int closed = std::fclose(f->file);
    delete f;
    return closed;
}

}  // namespace

std::FILE* FailReadsFrom(std::FILE* file, int64_t from) {
    if (!file) return nullptr;
    Failing* cookie = new Failing{file, from < 0 ? 0 : from};
    const cookie_io_functions_t functions = {ReadSome, WriteNone, SeekTo, CloseBoth};
    std::FILE* failing = fopencookie(cookie, "rb", functions);
    if (failing) {
        cookie->stream = failing;
        OpenStreams().insert(failing);
        return failing;
    }
    delete cookie;
    return file;
}

}  // namespace platform

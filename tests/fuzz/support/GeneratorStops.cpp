/*
 * Lists glibc's open streams before a run and again after a stop, closing the difference, and
 * supplies the handlers whose exception signals that stop.
 */
#include "GeneratorStops.h"

#include <cstdio>
#include <cstdlib>
#include <set>

// glibc's list of open streams.
extern "C" {
FILE* _IO_iter_begin(void);
FILE* _IO_iter_end(void);
FILE* _IO_iter_next(FILE* iterator);
FILE* _IO_iter_file(FILE* iterator);
void _IO_list_lock(void);
void _IO_list_unlock(void);
}

namespace fuzz {

namespace {

std::set<FILE*> StreamsNow() {
    std::set<FILE*> streams;
    // Keeps other threads from linking or unlinking streams during the walk.
    _IO_list_lock();
    for (FILE* at = _IO_iter_begin(); at != _IO_iter_end(); at = _IO_iter_next(at)) streams.insert(_IO_iter_file(at));
    _IO_list_unlock();
    return streams;
}

}  // namespace

void ThrowFatalStop() { throw GeneratorStop{1}; }

void ThrowEndRun(int32_t code) { throw GeneratorStop{code}; }

void DropLog(const char* text) {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool shown = std::getenv("UX7_FUZZ_LOG") != nullptr;
    if (shown) std::fputs(text, stderr);
}

OpenStreams::OpenStreams() : before_(StreamsNow()) {}

void OpenStreams::CloseNewOnes() {
    // Walks a copied set, since fclose unlinks the stream from glibc's own list.
    for (FILE* stream : StreamsNow()) {
        if (!before_.count(stream)) std::fclose(stream);
    }
}

}  // namespace fuzz

// The generators end the process on a fatal stop (Qarn's FatalError and
// EndTurn, Vusk's EndRun); for a fuzz target that is a clean outcome. The targets install
// these handlers, which throw instead, and run each input through RunToStop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

namespace fuzz {

struct GeneratorStop {
    int32_t code;
};

[[noreturn]] void ThrowFatalStop();
[[noreturn]] void ThrowEndRun(int32_t code);
// A log writer that keeps nothing (with UX7_FUZZ_LOG set it shows the lines
// on standard error, to see how far a target gets with an input).
void DropLog(const char* text);

// The streams open now, and closing those opened since: a stopped reader
// never got to close its files, and the real program would have exited.
class OpenStreams {
public:
    OpenStreams();
    void CloseNewOnes();

private:
    std::set<std::FILE*> before_;
};

// The work; true when it ran to its end, false after a stop.
template <class Work>
bool RunToStop(Work&& work) {
    OpenStreams streams;
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const GeneratorStop&) {
        streams.CloseNewOnes();
        return false;
    }
}

}  // namespace fuzz

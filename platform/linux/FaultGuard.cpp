// The hardware-fault guard on Linux: the fault signals of the guarded thread
// jump back to the guard.
#include "platform/FaultGuard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct Guard {
    pthread_t owner;
    sigjmp_buf jump;
};

std::mutex oneGuard;
std::atomic<Guard*> active{nullptr};
struct sigaction previous[kSignalCount];

int slotOf(int signal) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) return i;
    return 0;
}

// Another thread's fault, or one outside the guarded code: what was there
// before handles it. Back to the default, a fault comes again on return and
// ends the process as it would have.
void passOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& before = previous[slotOf(signal)];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler == SIG_DFL) {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        return;
    }
    before.sa_handler(signal);
}

void onFault(int signal, siginfo_t* info, void* context) {
    Guard* guard = active.load();
    if (guard && pthread_equal(guard->owner, pthread_self())) {
        active.store(nullptr);
        siglongjmp(guard->jump, 1);
    }
    passOn(signal, info, context);
}

// Installs the handlers for its life.
class Handlers {
public:
    Handlers() {
        struct sigaction action = {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
    }
    ~Handlers() {
        for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
    }
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;
};

// The signal mask is saved with the jump, so that the fault signal, blocked
// while its handler runs, is unblocked again where the jump lands.
int runJumpingBack(int (*body)(void*), void* context, int* result) {
    Guard guard;
    guard.owner = pthread_self();
    if (sigsetjmp(guard.jump, 1) != 0) return 0;
    active.store(&guard);
    const int value = body(context);
    active.store(nullptr);
    if (result) *result = value;
    return 1;
}

}  // namespace

extern "C" int FaultGuard_Run(int (*body)(void* context), void* context, int* result) {
    std::lock_guard<std::mutex> one(oneGuard);
    Handlers handlers;
    return runJumpingBack(body, context, result);
}

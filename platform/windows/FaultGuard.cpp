// The hardware-fault guard on 32-bit Windows: a frame-based structured
// exception handler, registered on the thread's handler chain (fs:[0]) as a
// compiler's __try does. The handler takes hardware exceptions only; the
// run time's longjmp unwinds the chain back past it (the driver's own
// handlers registered inside run their unwinding) and lands in the guard.
#include "platform/FaultGuard.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <setjmp.h>

#include "HardwareFaults.h"

#if !defined(__i386__) && !defined(_M_IX86)
#error "the fault guard registers a 32-bit x86 exception frame"
#endif

namespace {

// The registration record first, so that the frame the system hands to the
// handler is the guard.
struct GuardFrame {
    EXCEPTION_REGISTRATION_RECORD record;
    jmp_buf jump;
};

// The thread's information block, whose first word heads the handler
// chain; fs:[0x18] holds its own address.
NT_TIB* threadBlock() {
    NT_TIB* tib;
    __asm__ __volatile__("movl %%fs:0x18, %0" : "=r"(tib));
    return tib;
}

EXCEPTION_DISPOSITION NTAPI onException(EXCEPTION_RECORD* record, PVOID establisher, CONTEXT*, PVOID) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if (!platform_windows::isHardwareFault(record->ExceptionCode)) return ExceptionContinueSearch;
    longjmp(static_cast<GuardFrame*>(establisher)->jump, 1);
}

}  // namespace

extern "C" int FaultGuard_Run(int (*body)(void* context), void* context, int* result) {
    GuardFrame frame;
    EXCEPTION_REGISTRATION_RECORD* const outer = threadBlock()->ExceptionList;
    // The jump buffer keeps the chain as it is here, without the guard: the
    // jump unwinds back to it. The chain is set back once more in any case.
    if (setjmp(frame.jump) != 0) {
        threadBlock()->ExceptionList = outer;
        return 0;
    }
    NT_TIB* tib = threadBlock();
    frame.record.Next = outer;
    frame.record.Handler = onException;
    tib->ExceptionList = &frame.record;
    const int value = body(context);
    tib->ExceptionList = frame.record.Next;
    if (result) *result = value;
    return 1;
}

// The hardware-fault guard on 64-bit Windows. There is no handler chain on
// x86-64: a frame's handler is named in the unwind table of its function.
// So the guarded call is made from a small function of its own whose
// unwind information names the guard's handler, as a compiler's __try
// does. The handler takes hardware exceptions only and unwinds to the
// function's landing point (the frames in between, the driver's among
// them, run their unwinding); the landing returns 0.
#include "platform/FaultGuard.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "HardwareFaults.h"

#if !defined(__x86_64__)
#error "the fault guard names its handler in an x86-64 unwind table"
#endif

extern "C" {

// int ux7_GuardedCall(int (*body)(void*), void* context, int* result):
// 1 with the body's value in *result when it returns; 0 from the landing.
int ux7_GuardedCall(int (*body)(void*), void* context, int* result);
// Where the handler unwinds to.
void ux7_GuardedCallLanding();
EXCEPTION_DISPOSITION ux7_GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                       DISPATCHER_CONTEXT* dispatch);

}  // extern "C"

// rbx keeps the result pointer across the call; 32 bytes of home space for
// the callee keep the stack aligned to 16 at the call.
__asm__(
    "    .text\n"
    "    .globl ux7_GuardedCall\n"
    "    .globl ux7_GuardedCallLanding\n"
    "    .def ux7_GuardedCall; .scl 2; .type 32; .endef\n"
    "    .seh_proc ux7_GuardedCall\n"
    "ux7_GuardedCall:\n"
    "    pushq %rbx\n"
    "    .seh_pushreg %rbx\n"
    "    subq $32, %rsp\n"
    "    .seh_stackalloc 32\n"
    "    .seh_endprologue\n"
    "    .seh_handler ux7_GuardHandler, @except\n"
    "    movq %r8, %rbx\n"
    "    movq %rcx, %rax\n"
    "    movq %rdx, %rcx\n"
    "    callq *%rax\n"
    "    testq %rbx, %rbx\n"
    "    jz 1f\n"
    "    movl %eax, (%rbx)\n"
    "1:\n"
    "    movl $1, %eax\n"
    "    addq $32, %rsp\n"
    "    popq %rbx\n"
    "    retq\n"
    "ux7_GuardedCallLanding:\n"
    "    xorl %eax, %eax\n"
    "    addq $32, %rsp\n"
    "    popq %rbx\n"
    "    retq\n"
    "    .seh_endproc\n");


// Called for the guarded call's frame while an exception looks for its
// handler. The unwind restores that frame as it was at the call and goes
// on at the landing; it does not come back here.
extern "C" EXCEPTION_DISPOSITION ux7_GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                  DISPATCHER_CONTEXT* dispatch) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if (!platform_windows::isHardwareFault(record->ExceptionCode)) return ExceptionContinueSearch;
    RtlUnwindEx(frame, reinterpret_cast<void*>(&ux7_GuardedCallLanding), record, nullptr, context,
                dispatch->HistoryTable);
    return ExceptionContinueSearch;
}

extern "C" int FaultGuard_Run(int (*body)(void* context), void* context, int* result) {
    return ux7_GuardedCall(body, context, result);
}

// A guard for hardware faults (an access fault, an illegal instruction, a
// misaligned access, an arithmetic fault) that the code under it raises on
// the calling thread, as a sound driver may: the fault abandons that code
// and the guard's caller goes on. Objects of the abandoned frames are not
// destroyed.
//
// Windows (32-bit x86): a frame-based structured exception handler on the
// thread's handler chain, as a compiler's __try registers it; handlers of
// the driver registered inside get their chance first and are unwound.
// Linux: handlers of SIGSEGV, SIGBUS, SIGILL and SIGFPE while the guard
// runs; a fault of another thread goes to the handler that was there
// before. One guard runs at a time in the process.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Runs body(context), which must not throw. Returns 1 when it returned,
// its result in *result (when result is not null); 0 when a hardware fault
// abandoned it.
int FaultGuard_Run(int (*body)(void* context), void* context, int* result);

#ifdef __cplusplus
}
#endif

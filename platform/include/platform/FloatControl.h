// The floating-point control of the frame: exception masks and status.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Masks every floating-point exception (invalid, denormal, zero divide,
// overflow, underflow, inexact) of the x87 unit and of SSE, as
// _control87(0x8001F, 0x8001F) does on the target.
void FPU_MaskAllExceptions(void);
// Clears the floating-point status flags (_clearfp).
void FPU_ClearStatus(void);

#ifdef __cplusplus
}
#endif

// The floating-point control on Windows: the run time's _control87 and _clearfp.
#include "platform/FloatControl.h"

#include <float.h>

extern "C" {

void FPU_MaskAllExceptions(void) { _control87(0x8001F, 0x8001F); }

void FPU_ClearStatus(void) { _clearfp(); }

}  // extern "C"

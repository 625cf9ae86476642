// The floating-point control on Linux x86: <fenv.h> for the five standard
// exceptions of both units, and the control words for the denormal one.
#include "platform/FloatControl.h"

#include <fenv.h>
#include <xmmintrin.h>

#include <cstdint>

namespace {

constexpr unsigned kSseAllMasks = 0x1F80;  // IM DM ZM OM UM PM
constexpr unsigned kSseAllFlags = 0x003F;  // IE DE ZE OE UE PE
constexpr uint16_t kX87AllMasks = 0x003F;

}  // namespace

extern "C" {

void FPU_MaskAllExceptions(void) {
    fedisableexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() | kSseAllMasks);
    uint16_t control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | kX87AllMasks);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}

void FPU_ClearStatus(void) {
    feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() & ~kSseAllFlags);
    __asm__ __volatile__("fnclex");
}

}  // extern "C"

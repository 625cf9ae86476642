// The processor's features as the engine sees them, and the per-frame SSE
// switch.
#pragma once

#include <cstdint>

enum : uint32_t {
    kCpuPentiumPro = 0x8000,
    kCpuMmx = 0x800000,
    kCpuSse = 0x2000000,
    kCpuSse2 = 0x4000000,
    kCpu3DNow = 0x80000000,
};

// Built at load from the run-time library's GetCpuID (SSE2 from CPUID leaf 1,
// asked only when SSE is present).
extern uint32_t CpuFeatures;

// 1 between the render manager's start and end of a frame: the per-frame SSE
// paths run only then.
extern int32_t FrameSseEnabled;

// Builds CpuFeatures and the fast-math tables. Runs once at load; tests that
// force the processor (QMX_ForceCpu) run it again.
void InitCpuFeatures();

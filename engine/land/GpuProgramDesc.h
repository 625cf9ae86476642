// One of the landscape's GPU programs, and the caches of program state that
// the landscape and the render manager share.
#pragma once

#include <cstdint>

struct GpuProgramDesc {
    uint32_t program = 0;     // GL program name
    uint32_t target = 0;      // GL program target
    int32_t nvFragment = 0;   // an NV fragment program: parameters named "c0" to "c15"

    // The program bound last; null after a reset.
    static const GpuProgramDesc* Current;
    // Enabled state of the vertex-program and fragment-program targets:
    // -1 undetermined (after a reset), 0 off, 1 on.
    static int32_t VertexTargetEnabled;
    static int32_t FragmentTargetEnabled;

    // Forgets the three caches (the frame's state reset).
    static void ResetCaches();
};

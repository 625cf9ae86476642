// One of the landscape's GPU programs, and the caches of program state that
// the landscape and the render manager share.
//
// The landscape's 31 programs (land/map/LandPrograms.h) are compiled at each
// map load of the vertex-buffer path from the landscape's program table and
// released at the next; a renderer draws with one only while it is loaded.
#pragma once

#include <cstdint>

struct GpuProgramDesc {
    GpuProgramDesc() = default;
    GpuProgramDesc(uint32_t programTarget, int32_t minimumLevel, const char* sectionName);

    uint32_t program = 0;     // GL program name
    uint32_t target = 0;      // GL program target
    int32_t nvFragment = 0;   // an NV fragment program: parameters named "c0" to "c15"
    // 1 while the compiled program is usable.
    int32_t loaded = 0;
    // The lowest GpuLevel that may load it.
    int32_t minLevel = 0;
    // Its section of the program table, brackets included; nvFragment tells
    // that the NV3X variant section was used.
    char section[41] = {};

    // Compiles the text into the program: 0 when skipped (target not
    // supported, or GpuLevel below minLevel), 1 when tried. A text the driver
    // refuses, or one it reports anything about, leaves loaded 0 and is
    // warned about with the position and the driver's text.
    int Load(const char* text);
    // Deletes the GL program (with a live context); loaded and nvFragment 0.
    void Release();
    // Switches the program's target on or off unless it is already so.
    void Enable(int on) const;

    // The program bound last; null after a reset.
    static const GpuProgramDesc* Current;
    // Enabled state of the vertex-program and fragment-program targets:
    // -1 undetermined (after a reset), 0 off, 1 on.
    static int32_t VertexTargetEnabled;
    static int32_t FragmentTargetEnabled;

    // Forgets the three caches (the frame's state reset).
    static void ResetCaches();
    // Switches the held program's target off when it is loaded and on.
    static void DisableHeld(const GpuProgramDesc* held);

    // Binds the program unless it is the one bound last.
    void Bind() const;
    // Bind, then parameter n: the named "c<n>" of an NV fragment program, else
    // the local parameter n.
    void SetParam4f(int n, float x, float y, float z, float w) const;
    void SetParam4fv(int n, const float* xyzw) const;
    // A packed RGBA colour, each byte / 255.
    void SetParamColor(int n, uint32_t colour) const;
};

// Whether the card runs programs of a target: ARB vertex programs for
// GL_VERTEX_PROGRAM_ARB, ARB fragment programs for any other target.
int IsGpuProgramTargetSupported(uint32_t target);

// The program of the render manager's vertex-array meshes, on the
// vertex-buffer landscape path only (else null). With lights 1: the
// landscape's [vpVAObjectsN] for a run with flag bit 1 (instanced), else
// [vpVAObjectsL0], bound and enabled with the eye (4), the far fade (5), the
// fog layers (6, 7) and the fog colour map's scale (8); the fog colour map on
// texture unit 1, colour sum off, and the object fog (ATI or NV path) in the
// mode of the flags (bit 0 shadow, bit 1 instanced) with bit 3 as its clip
// flag. Null when that program is not loaded. With lights 0: the object fog,
// unit 1 and the object program switched off; null.
GpuProgramDesc* SetupVAObjectsProgram(int lights, int flags);

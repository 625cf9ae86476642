// The landscape's 31 GPU programs (ARB vertex and fragment programs of the
// vertex-buffer path) and the table of their texts.
//
// The table is one section file held in memory, a section per program named
// as the descriptor ("[vpFogFar2Tex2D]"), its lines joined without
// separators giving the program text. A program may also have an NV3X
// variant section, named with the letter after "v" or "f" replaced by "3"
// ("[f3WaterSunLight]"), used when the card offers GL_NV_fragment_program.
#pragma once

#include "land/GpuProgramDesc.h"

enum LandProgram : int {
    kVpFogFar2Tex2D,
    kVpFog2Tex2DBlend,
    kVpFogFar4Tex2D,
    kVpFogFar8Tex2D,
    kVpFogNoTex,
    kVpFog4Tex2D,
    kVpFog4Tex2D_UV2,
    kVp4Tex2D,
    kVp6Tex2D,
    kVpTexUVTex2D,
    kVpWaterGrid_NV,
    kVpWaterSunLight_NV,
    kVpWaterSunLight_ATI,
    kVpWaterSunLight_FP,
    kVpTreeSprite,
    kVpTreeTrunk,
    kVpVAObjectsN,
    kVpVAObjectsL0,
    kVpSprites,
    kFpWaterSunLightFast,
    kFpWaterSunLight,
    kFpWaterSunLightBest,
    kFpCoastBump,
    kFpCoastFoam,
    kFpCoastFoamFast,
    kFpCausticSimple,
    kFpCaustic,
    kFpSprites,
    kVpWaterDM,
    kFpWaterDM,
    kFpWaterLFogDM,
    kLandProgramCount
};

extern GpuProgramDesc LandPrograms[kLandProgramCount];

// The program table: text lines ending with a null pointer.
extern const char* const LandProgramTable[];

// The table's lines that read texture image unit 8 (the water surface's land
// level of the shallows), each with the line that stands for it on a card of
// fewer than nine image units (land level 0: the coast waves' floor then
// shows only at the beach-foam marks); a null line ends the list.
struct LandProgramStandIn {
    const char* line;
    const char* standIn;
};
extern const LandProgramStandIn LandUnit8StandIns[];
// Set by the compile: the water surface's programs read unit 8, and its pass
// binds the block's colour texture there.
extern int32_t WaterSurfaceUnit8;

// Release (every map load): each program's GL program deleted, loaded and
// variant cleared.
void ReleaseLandPrograms();
// Compile (map load on the vertex-buffer path): GpuLevel from the card, then
// every program the level and the card allow, from its section (the NV3X
// variant's when there is one and the card has NV fragment programs). A
// missing section raises the section file's error.
void CompileLandPrograms();

#include "land/map/LandPrograms.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "land/map/Landscape.h"
#include "render/gl/GLExtensions.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kVertex = GL_VERTEX_PROGRAM_ARB;
constexpr uint32_t kFragment = GL_FRAGMENT_PROGRAM_ARB;

// A line of the table as the card is given it.
const char* ForTheCard(const char* line, bool unit8) {
    if (unit8) return line;
    // The whole line must match, character for character. A table line edited without its copy in
    // LandUnit8StandIns falls through unchanged and still reads unit 8.
    for (const LandProgramStandIn* s = LandUnit8StandIns; s->line; ++s) {
        if (std::strcmp(line, s->line) == 0) return s->standIn;
    }
    return line;
}

}  // namespace

int32_t WaterSurfaceUnit8 = 0;

// The rows stand in the order of the LandProgram enum, so an enumerator is the index of its
// descriptor; add or move both together.
GpuProgramDesc LandPrograms[kLandProgramCount] = {
    {kVertex, 2, "[vpFogFar2Tex2D]"},
    {kVertex, 2, "[vpFog2Tex2DBlend]"},
    {kVertex, 4, "[vpFogFar4Tex2D]"},
    {kVertex, 8, "[vpFogFar8Tex2D]"},
    {kVertex, 0, "[vpFogNoTex]"},
    {kVertex, 4, "[vpFog4Tex2D]"},
    {kVertex, 4, "[vpFog4Tex2D_UV2]"},
    {kVertex, 4, "[vp4Tex2D]"},
    {kVertex, 6, "[vp6Tex2D]"},
    {kVertex, 2, "[vpTexUVTex2D]"},
    {kVertex, 4, "[vpWaterGrid_NV]"},
    {kVertex, 4, "[vpWaterSunLight_NV]"},
    {kVertex, 6, "[vpWaterSunLight_ATI]"},
    {kVertex, 8, "[vpWaterSunLight_FP]"},
    {kVertex, 2, "[vpTreeSprite]"},
    {kVertex, 2, "[vpTreeTrunk]"},
    {kVertex, 2, "[vpVAObjectsN]"},
    {kVertex, 4, "[vpVAObjectsL0]"},
    {kVertex, 8, "[vpSprites]"},
    {kFragment, 8, "[fpWaterSunLightFast]"},
    {kFragment, 8, "[fpWaterSunLight]"},
    {kFragment, 8, "[fpWaterSunLightBest]"},
    {kFragment, 8, "[fpCoastBump]"},
    {kFragment, 8, "[fpCoastFoam]"},
    {kFragment, 8, "[fpCoastFoamFast]"},
    {kFragment, 8, "[fpCausticSimple]"},
    {kFragment, 8, "[fpCaustic]"},
    {kFragment, 8, "[fpSprites]"},
    {kVertex, 16, "[vpWaterDM]"},
    {kFragment, 16, "[fpWaterDM]"},
    {kFragment, 16, "[fpWaterLFogDM]"},
};

void ReleaseLandPrograms() {
    for (GpuProgramDesc& program : LandPrograms) program.Release();
}

void CompileLandPrograms() {
    // The water surface's shallows read unit 8: a card of eight image units
    // (the fragment programs' least) takes the programs without that read.
    const bool unit8 = GLExtensions.textureImageUnits >= 9;
    // Set ahead of the early return below, so the flag fits the card even when no program is
    // compiled.
    WaterSurfaceUnit8 = unit8 ? 1 : 0;
    if (!IsGpuProgramTargetSupported(GL_VERTEX_PROGRAM_ARB)) return;
    GpuLevel = WaterAtiShaders ? 6 : 4;
    if (IsGpuProgramTargetSupported(GL_FRAGMENT_PROGRAM_ARB)) GpuLevel = GLExtensions.vertexProgram3NV ? 16 : 8;

    char fileName[64];
    if (!MemSectFileName(LandProgramTable, fileName, sizeof fileName)) ErrInternal("Land programs: no table name");
    SectFile file;
    file.Load(fileName, '#');
    ErrMessage("Loading vertex/fragment programs: %s", fileName);

    char line[SectFile::kNameSize];
    for (GpuProgramDesc& program : LandPrograms) {
        // The descriptors outlive a compile, so a mark from an earlier one is cleared first.
        program.nvFragment = 0;
        int section = -1;
        if (GLExtensions.fragmentProgramNV) {
            char variant[sizeof program.section];
            std::memcpy(variant, program.section, sizeof variant);
            // Index 2 is the letter after "[f" or "[v": "[fpWaterDM]" becomes "[f3WaterDM]".
            variant[2] = '3';
            section = file.FindSect(variant);
            if (section >= 0) program.nvFragment = 1;
        }
        // Reached without NV fragment programs or when no variant was found; the plain section is
        // required.
        if (section < 0) section = file.GetSect(program.section);
        std::string text;
        const int lines = file.NumLines(section);
        for (int i = 0; i < lines; ++i) {
            file.GetElemByIdx(section, i, line, sizeof line);
            text += ForTheCard(line, unit8);
        }
        program.Load(text.c_str());
    }
    file.Clear();
}

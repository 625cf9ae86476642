#include "land/GpuProgramDesc.h"

const GpuProgramDesc* GpuProgramDesc::Current = nullptr;
int32_t GpuProgramDesc::VertexTargetEnabled = -1;
int32_t GpuProgramDesc::FragmentTargetEnabled = -1;

void GpuProgramDesc::ResetCaches() {
    Current = nullptr;
    VertexTargetEnabled = -1;
    FragmentTargetEnabled = -1;
}

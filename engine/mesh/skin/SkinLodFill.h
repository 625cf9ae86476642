// The steps every walk over a level's drawn vertices shares: the descriptor
// filled and its output prepared by the level's blending tables, then face
// group by face group the group filled and blended (a boned level moved by
// the skinning matrices). The blended vertices lie at their absolute
// indices in the descriptor's output arrays.
#pragma once

#include "mesh/skin/SkinLod.h"

// A level whose first face group has bones.
bool IsSkinnedLod(const SkinLod& level);
// The blending table of a face group by its bone count.
const BlendData& GroupBlendData(const SkinLod& level, const FaceGroup& group);
// The descriptor for the level's current frames, its output prepared.
void PrepareLodOutput(const SkinLod& level, VertexArrayDesc& desc);
// Face group g filled and blended into the output.
void FillAndBlendGroup(const SkinLod& level, VertexArrayDesc& desc, int g);

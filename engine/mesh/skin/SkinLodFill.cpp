/*
 * Turns a level's stored vertices into drawable output in two stages: PrepareLodOutput once per
 * pass, then FillAndBlendGroup per face group on the same descriptor, which carries the output
 * between the calls.
 */
#include "mesh/skin/SkinLodFill.h"

bool IsSkinnedLod(const SkinLod& level) { return level.groups.count > 0 && level.groups[0].boneCount != 0; }

const BlendData& GroupBlendData(const SkinLod& level, const FaceGroup& group) {
    if (group.boneCount == 0) return level.blend1;
    if (group.boneCount == 1) return level.blend1Idx;
    if (group.boneCount == 2) return level.blend2Idx;
    return level.blend4Idx;
}

void PrepareLodOutput(const SkinLod& level, VertexArrayDesc& desc) {
    level.vertexData->FillDescriptor(desc);
    desc.outPrepared = -1;
    // Preparing writes only the descriptor; the tables stay as loaded.
    SkinLod& tables = const_cast<SkinLod&>(level);
    // One boned level may mix groups of one, two and four bones, so all three indexed tables are
    // prepared; GroupBlendData later picks one per group.
    if (IsSkinnedLod(level)) {
        tables.blend1Idx.PrepareOutput(desc);
        tables.blend2Idx.PrepareOutput(desc);
        tables.blend4Idx.PrepareOutput(desc);
    } else {
        tables.blend1.PrepareOutput(desc);
    }
}

void FillAndBlendGroup(const SkinLod& level, VertexArrayDesc& desc, int g) {
    const FaceGroup& group = level.groups[g];
    level.vertexData->FillGroup(desc, level.groups, g);
    desc.groupFirstVertex = group.firstVertex;
    desc.groupVertexCount = group.vertexCount;
    GroupBlendData(level, group).BlendGroup(desc, group.blendStart, group.bones);
}

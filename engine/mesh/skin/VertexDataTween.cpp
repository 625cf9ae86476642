/*
 * Serves the vertices of a mesh stored as whole frames, six floats per vertex, blended linearly
 * between two of them. Load fills the frames, their bounds and the texture coordinates; SetFrames
 * then picks the pair and the fraction that GetVertex and FillGroup both read. FillDescriptor
 * comes before FillGroup, which writes one group's blended range through the descriptor's
 * positions.
 */
#include "mesh/skin/VertexData.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "mesh/skin/SkinSections.h"
#include "mesh/skin/TweenFrames.h"
#include "mesh/skin/VertexScratch.h"

#include <algorithm>
#include <cstring>

int VertexDataTween::MorphTargetCount() const { ErrGeneral("#morph in tween"); }

int VertexDataTween::ClampFrame(int frame) const { return ClampTweenFrame(frame, frameCount); }

void VertexDataTween::Bounds(int frame, Vec3f& min, Vec3f& max) const {
    const CollisBounds& b = bounds[ClampFrame(frame)];
    min = b.min;
    max = b.max;
}

float VertexDataTween::Radius(int a, int b, float fraction) const {
    const float radiusA = bounds[ClampFrame(a)].originRadius;
    // A linear blend of two points lies no farther from the origin than the farther one, so the
    // larger radius covers fractions from 0 to 1.
    if (b >= 0 && fraction > 0.0f) return std::max(radiusA, bounds[ClampFrame(b)].originRadius);
    return radiusA;
}

void VertexDataTween::Load(SectFile& file, const FaceGroups& groups, const char* prefix) {
    const int count = ReadTweenFrameCount(file);
    // Every frame section is checked before the frames are sized by the count.
    vertexCount = FrameSectionsVertexCount(file, "[%sVertices_Frame%i]", prefix, count, false);
    ReadFrames(file, "[%sVertices_Frame%i]", prefix, count, vertexCount, 6, frames, bounds);
    frameCount = count;
    frameA = frameB = 0;
    t = 0.0f;
    ReadTexCoords(file, prefix, vertexCount, texCoords);
}

void VertexDataTween::SetFrames(int a, int b, float fraction) {
    frameA = a;
    frameB = b;
    t = fraction;
    SetTweenFrames(frameA, frameB, t, frameCount);
}

void VertexDataTween::FillDescriptor(VertexArrayDesc& desc) {
    desc.texCoords = texCoords.data;
    desc.vertexCount = vertexCount;
    DescribeScratch(desc, vertexCount);
}

void VertexDataTween::GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u,
                                float& v) const {
    const int vertex = GroupVertex(groups, group, index, vertexCount);
    // Frames lie one after another: with 100 vertices, vertex 5 of frame 2 starts at float (2 *
    // 100 + 5) * 6 = 1230.
    const float* a = frames.data + (static_cast<ptrdiff_t>(ClampFrame(frameA)) * vertexCount + vertex) * 6;
    const float* b = frames.data + (static_cast<ptrdiff_t>(ClampFrame(frameB)) * vertexCount + vertex) * 6;
    for (int k = 0; k < 6; ++k) out[k] = a == b ? a[k] : a[k] + t * (b[k] - a[k]);
    u = texCoords[vertex * 2];
    v = texCoords[vertex * 2 + 1];
}

void VertexDataTween::FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) {
    if (desc.isStatic || frameCount == 0) return;
    int first, count;
    GroupRange(groups, group, vertexCount, first, count);
    const float* a = frames.data + (static_cast<ptrdiff_t>(ClampFrame(frameA)) * vertexCount + first) * 6;
    const float* b = frames.data + (static_cast<ptrdiff_t>(ClampFrame(frameB)) * vertexCount + first) * 6;
    // The group lands at its own vertex offset, so groups filled for one draw keep their places.
    float* out = desc.positions + static_cast<ptrdiff_t>(first) * 6;
    // Equal pointers mean both frames clamp to the same one, so no blending is needed.
    if (a == b) {
        std::memcpy(out, a, static_cast<size_t>(count) * 6 * sizeof(float));
        return;
    }
    // Normals are blended as they stand, not made unit again.
    for (int i = 0; i < count * 6; ++i) out[i] = a[i] + t * (b[i] - a[i]);
}

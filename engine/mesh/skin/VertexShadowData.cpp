/*
 * Supplies shadow-volume positions, three floats per vertex without normals, for a single-frame
 * mesh and for one blended between frames. Load comes first; for the blended kind SetFrames then
 * chooses what GetPositions returns. The 'own' flag tells the caller whether the pointer leads to
 * the object's stored positions or to the shared vertex scratch.
 */
#include "mesh/skin/VertexData.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "mesh/skin/SkinSections.h"
#include "mesh/skin/TweenFrames.h"
#include "mesh/skin/VertexScratch.h"

// ---- VertexShadowDataSimple ----

void VertexShadowDataSimple::Bounds(int frame, Vec3f& min, Vec3f& max) const {
    min = bounds.min;
    max = bounds.max;
}

void VertexShadowDataSimple::Load(SectFile& file, const char* prefix) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sShVertices_Frame%i]", prefix, 0);
    vertexCount = ReadRecords(file, name, 3, positions);
    // The stride is 12 bytes, three 4-byte floats per position.
    bounds.Compute(positions.data, vertexCount, 12);
}

const float* VertexShadowDataSimple::GetPositions(int& own) {
    own = 1;
    return positions.data;
}

// ---- VertexShadowDataTween ----

void VertexShadowDataTween::Bounds(int frame, Vec3f& min, Vec3f& max) const {
    const CollisBounds& b = bounds[ClampTweenFrame(frame, frameCount)];
    min = b.min;
    max = b.max;
}

void VertexShadowDataTween::Load(SectFile& file, const char* prefix) {
    const int count = ReadTweenFrameCount(file);
    vertexCount = FrameSectionsVertexCount(file, "[%sShVertices_Frame%i]", prefix, count, true);
    ReadFrames(file, "[%sShVertices_Frame%i]", prefix, count, vertexCount, 3, positions, bounds);
    frameCount = count;
    frameA = frameB = 0;
    t = 0.0f;
}

void VertexShadowDataTween::SetFrames(int a, int b, float fraction) {
    frameA = a;
    frameB = b;
    t = fraction;
    SetTweenFrames(frameA, frameB, t, frameCount);
}

const float* VertexShadowDataTween::GetPositions(int& own) {
    const int a = ClampTweenFrame(frameA, frameCount), b = ClampTweenFrame(frameB, frameCount);
    const float* first = positions.data + static_cast<ptrdiff_t>(a) * vertexCount * 3;
    if (a == b) {
        // One frame needs no blend, so the stored positions are handed out without a copy.
        own = 1;
        return first;
    }
    // The vertex scratch as raw storage for vertexCount x 3 floats.
    float* out = VertexScratch.Grow((vertexCount + 1) / 2);
    const float* second = positions.data + static_cast<ptrdiff_t>(b) * vertexCount * 3;
    // Scratch records hold 6 floats, two positions each: 5 vertices take 3 records, 18 floats for
    // the 15 written.
    for (int i = 0; i < vertexCount * 3; ++i) out[i] = first[i] + t * (second[i] - first[i]);
    // The result lasts only until the vertex scratch is next filled or grown.
    own = 0;
    return out;
}

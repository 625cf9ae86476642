// The vertices of one level of detail of a skin: positions, normals and
// texture coordinates with their frames, handed to the blending tables and
// the drawers through a VertexArrayDesc. One class per frames type of the
// skin file: a single frame, tweened frames between two key frames, or a
// base frame with morph targets blended in by weights.
//
// A draw sets the frame state (SetFrames, SetMorphWeights), fills the
// descriptor, then fills it face group by face group; static data are
// drawn from the object's own arrays, the others from the process-wide
// vertex scratch (VertexScratch.h). Frame indices are clamped into the
// frames held wherever they pick per-frame data.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Vec3f.h"
#include "mesh/collision/CollisBounds.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/VertexArrayDesc.h"

#include <cmath>
#include <cstdint>

class SectFile;

class VertexData {
public:
    virtual ~VertexData() = default;

    virtual int VertexCount() const = 0;
    // 1 for a single frame, the frames of a tween, the targets of a morph.
    virtual int FrameCount() const = 0;
    // Raise for the classes that have none: "#tween in morph".
    virtual int TweenFrameCount() const = 0;
    // "#morph for simple", "#morph in tween".
    virtual int MorphTargetCount() const = 0;
    virtual const char* FrameName(int i) const = 0;
    virtual void Bounds(int frame, Vec3f& min, Vec3f& max) const = 0;
    // The radius about the origin for frames A, B and fraction t.
    virtual float Radius(int frameA, int frameB, float t) const = 0;
    // Reads the level whose sections carry 'prefix', with its face groups.
    virtual void Load(SectFile& file, const FaceGroups& groups, const char* prefix) = 0;
    // 1 when the descriptor will be the object's own interleaved arrays.
    virtual int StaticInterleaved() const = 0;
    virtual void FillDescriptor(VertexArrayDesc& desc) = 0;
    // Vertex 'index' of group 'group' in the current frame state: position
    // and normal into out[6], texture coordinates into u, v.
    virtual void GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u, float& v) const = 0;
    // Writes the group's vertices of the current frame state where the
    // descriptor (filled by this object) points, unless it is static.
    virtual void FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) = 0;
    virtual void SetFrames(int frameA, int frameB, float t) {}
    // Copies min(count, targets) weights; the rest keep theirs.
    virtual void SetMorphWeights(const float* weights, int count) {}

protected:
    // The group's vertex range, checked against the level's vertices.
    static void GroupRange(const FaceGroups& groups, int group, int vertexCount, int& first, int& count);
    // Vertex 'index' of a group, checked.
    static int GroupVertex(const FaceGroups& groups, int group, int index, int vertexCount);
    // The own arrays of a descriptor for interleaved records (static 1).
    static void DescribeOwn(VertexArrayDesc& desc, float* records, float* space);
    // The vertex scratch grown to 'count' records (static 0).
    static void DescribeScratch(VertexArrayDesc& desc, int count);
    static void DescribeInterleaved(VertexArrayDesc& desc, float* records, float* space, int isStatic);
};

// ---- Single frame ----

class VertexDataSimple : public VertexData {
public:
    // A boned skin's data are dynamic from the start.
    explicit VertexDataSimple(int dynamic) : dynamic(dynamic) {}

    int VertexCount() const override { return vertexCount; }
    int FrameCount() const override { return 1; }
    int TweenFrameCount() const override { return 1; }
    int MorphTargetCount() const override;
    const char* FrameName(int i) const override { return "<Single>"; }
    void Bounds(int frame, Vec3f& min, Vec3f& max) const override;
    float Radius(int frameA, int frameB, float t) const override { return bounds.originRadius; }
    // Interleaved storage when dynamic or with hardware transform and
    // lighting (then also the optional space vectors), else separate
    // position and normal arrays; normals are made unit.
    void Load(SectFile& file, const FaceGroups& groups, const char* prefix) override;
    int StaticInterleaved() const override { return !dynamic && interleaved.count > 0; }
    void FillDescriptor(VertexArrayDesc& desc) override;
    void GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u, float& v) const override;
    void FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) override;

    // From now on filled through the vertex scratch (a level drawn with a
    // scale); separate arrays move into one interleaved array first.
    void SetDynamic();
    int IsDynamic() const { return dynamic; }
    // Frame-0 position of a vertex.
    const float* Position(int vertex) const;

    int32_t dynamic;
    int32_t vertexCount = 0;
    CollisBounds bounds{};
    Array<float> texCoords;     // 2 per vertex
    Array<float> interleaved;   // 6 per vertex, or empty
    Array<float> positions;     // 3 per vertex, when not interleaved
    Array<float> normals;       // 3 per vertex, when not interleaved
    Array<float> spaceVectors;  // 9 per vertex, or empty
};

// ---- Tweened frames ----

class VertexDataTween : public VertexData {
public:
    int VertexCount() const override { return vertexCount; }
    int FrameCount() const override { return frameCount; }
    int TweenFrameCount() const override { return frameCount; }
    int MorphTargetCount() const override;
    const char* FrameName(int i) const override { return "<Animation>"; }
    void Bounds(int frame, Vec3f& min, Vec3f& max) const override;
    float Radius(int frameA, int frameB, float t) const override;
    void Load(SectFile& file, const FaceGroups& groups, const char* prefix) override;
    int StaticInterleaved() const override { return 0; }
    void FillDescriptor(VertexArrayDesc& desc) override;
    void GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u, float& v) const override;
    void FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) override;
    // t of 0 or less draws frame A alone, 1 or more frame B alone.
    void SetFrames(int frameA, int frameB, float t) override;

    int32_t frameCount = 0;
    int32_t vertexCount = 0;
    int32_t frameA = 0, frameB = 0;
    float t = 0.0f;
    Array<CollisBounds> bounds;  // per frame
    Array<float> texCoords;      // 2 per vertex
    Array<float> frames;         // 6 per vertex, frame by frame

private:
    int ClampFrame(int frame) const;
};

// ---- Morph targets ----

struct MorphDelta {
    int32_t vertex;
    float position[3];
    float normal[3];
};

class VertexDataMorph : public VertexData {
public:
    struct TargetName {
        char text[32];  // at most 31 characters
    };
    // The deltas of one target inside one face group.
    struct DeltaRun {
        int32_t count;
        int32_t start;  // in deltas
    };

    int VertexCount() const override { return vertexCount; }
    int FrameCount() const override { return targetCount; }
    int TweenFrameCount() const override;
    int MorphTargetCount() const override { return targetCount; }
    const char* FrameName(int i) const override;
    void Bounds(int frame, Vec3f& min, Vec3f& max) const override;
    float Radius(int frameA, int frameB, float t) const override { return bounds.originRadius; }
    void Load(SectFile& file, const FaceGroups& groups, const char* prefix) override;
    int StaticInterleaved() const override { return 0; }
    void FillDescriptor(VertexArrayDesc& desc) override;
    void GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u, float& v) const override;
    void FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) override;
    void SetMorphWeights(const float* weights, int count) override;

    // The run of target k's deltas in group g.
    const DeltaRun& Run(int group, int target) const { return runs[group * targetCount + target]; }

    int32_t vertexCount = 0;
    int32_t targetCount = 0;
    int32_t groupCount = 0;
    CollisBounds bounds{};     // of the base frame
    Array<float> texCoords;    // 2 per vertex
    Array<float> base;         // 6 per vertex
    Array<TargetName> names;   // per target
    Array<MorphDelta> deltas;  // group major, target minor
    Array<DeltaRun> runs;      // groupCount x targetCount
    Array<float> weights;      // per target, 0 at load

private:
    bool AnyWeight() const;
    // Reads target k's section; 'place' null counts the lines per group
    // into runs, else stores each delta at its run's next place.
    void ReadTarget(SectFile& file, const FaceGroups& groups, const char* prefix, int target, int32_t* place);
};

// The box of frames A and B at blend t of vertex or shadow data: frame A's;
// from a blend of 1 on frame B's; in between the union of both. A negative
// frame B or a blend of 0 leaves frame A's.
template <class Data>
void BlendedFrameBounds(const Data& data, int frameA, int frameB, float t, Vec3f& min, Vec3f& max) {
    data.Bounds(frameA, min, max);
    if (frameB < 0 || !(t > 0.0f)) return;
    Vec3f minB, maxB;
    data.Bounds(frameB, minB, maxB);
    if (t >= 1.0f) {
        min = minB;
        max = maxB;
        return;
    }
    min.SetXYZ(std::fmin(min.x, minB.x), std::fmin(min.y, minB.y), std::fmin(min.z, minB.z));
    max.SetXYZ(std::fmax(max.x, maxB.x), std::fmax(max.y, maxB.y), std::fmax(max.z, maxB.z));
}

// ---- Shadow-volume positions ----

class VertexShadowData {
public:
    virtual ~VertexShadowData() = default;
    virtual int VertexCount() const = 0;
    virtual void Bounds(int frame, Vec3f& min, Vec3f& max) const = 0;
    virtual void Load(SectFile& file, const char* prefix) = 0;
    virtual void SetFrames(int frameA, int frameB, float t) {}
    // Positions (three floats each) of the current frame state; own is 1
    // for the object's own array, 0 for the vertex scratch.
    virtual const float* GetPositions(int& own) = 0;
};

class VertexShadowDataSimple : public VertexShadowData {
public:
    int VertexCount() const override { return vertexCount; }
    void Bounds(int frame, Vec3f& min, Vec3f& max) const override;
    void Load(SectFile& file, const char* prefix) override;
    const float* GetPositions(int& own) override;

    int32_t vertexCount = 0;
    CollisBounds bounds{};
    Array<float> positions;  // 3 per vertex
};

class VertexShadowDataTween : public VertexShadowData {
public:
    int VertexCount() const override { return vertexCount; }
    void Bounds(int frame, Vec3f& min, Vec3f& max) const override;
    void Load(SectFile& file, const char* prefix) override;
    void SetFrames(int frameA, int frameB, float t) override;
    const float* GetPositions(int& own) override;

    int32_t frameCount = 0;
    int32_t vertexCount = 0;
    int32_t frameA = 0, frameB = 0;
    float t = 0.0f;
    Array<float> positions;      // 3 per vertex, frame by frame
    Array<CollisBounds> bounds;  // per frame
};

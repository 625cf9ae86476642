// Skinning on the processor: one face group of 4,096 vertices blended by
// one bone, two bones and up to four, against the plain copy of a static
// group into the scratch; a tweened group between two frames; and the mix
// of a skinned pose of 40 bones from two slots.
#include "mesh/anim/BoneChannels.h"
#include "mesh/anim/SkinPose.h"
#include "mesh/anim/Skeleton.h"
#include "mesh/skin/BlendData.h"
#include "mesh/skin/VertexData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kVertices = 4096;

// A static interleaved group of kVertices vertices and its descriptor.
struct Group {
    std::vector<float> vertices;
    VertexArrayDesc desc;
    int32_t bones[16];

    Group() : vertices(kVertices * 6) {
        for (int i = 0; i < kVertices; ++i) {
            float* v = &vertices[i * 6];
            v[0] = std::sin(0.1f * i);
            v[1] = std::cos(0.3f * i);
            v[2] = 0.01f * i;
            v[5] = 1.0f;
        }
        desc.vertexCount = kVertices;
        desc.isStatic = desc.ownArrays = desc.interleaved = 1;
        desc.positions = vertices.data();
        desc.normals = vertices.data() + 3;
        desc.positionStride = desc.normalStride = 24;
        desc.groupVertexCount = kVertices;
        for (int b = 0; b < 16; ++b) bones[b] = b % 4;
        for (int b = 0; b < 4; ++b) {
            SkinningMatrices[b].SetRotationAxisAngle(Vec3f{0, 0, 1}, 10.0f * b);
            SkinningMatrices[b].SetTranslation(Vec3f{float(b), 0, 0});
        }
    }
};

void Run(benchmark::State& state, BlendData& table) {
    Group group;
    table.PrepareOutput(group.desc);
    for (auto _ : state) {
        table.BlendGroup(group.desc, 0, group.bones);
        benchmark::DoNotOptimize(group.desc.outPositions[0]);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_CopyStatic(benchmark::State& state) {
    // The group copied into the scratch and left there: what every method pays.
    Group group;
    VertexArrayDesc out = group.desc;
    BlendData1BoneIdx rigid;
    rigid.PrepareOutput(out);
    for (auto _ : state) {
        std::copy(group.vertices.begin(), group.vertices.end(), out.outPositions);
        benchmark::DoNotOptimize(out.outPositions[0]);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_Blend1Bone(benchmark::State& state) {
    BlendData1BoneIdx rigid;
    Run(state, rigid);
}

void BM_Blend2Bones(benchmark::State& state) {
    // Every third weight exact (one transform), the others blended.
    BlendData2BoneIdx pair;
    pair.weights.SetSize(kVertices);
    for (int i = 0; i < kVertices; ++i) pair.weights[i] = i % 3 == 0 ? 1.0f : 0.25f + 0.5f * (i % 7) / 7.0f;
    Run(state, pair);
}

void BM_Blend4Bones(benchmark::State& state) {
    // Two, three and four bones in turn.
    BlendData4BoneIdx four;
    four.records.SetSize(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        BlendData4BoneIdx::Record& r = four.records[i];
        const int n = 2 + i % 3;
        for (int k = 0; k < 4; ++k) {
            r.entries[k] = static_cast<uint8_t>(k);
            r.weights[k] = k < n ? 1.0f / n : 0.0f;
        }
    }
    Run(state, four);
}

void BM_TweenFill(benchmark::State& state) {
    VertexDataTween tween;
    tween.frameCount = 2;
    tween.vertexCount = kVertices;
    tween.frames.SetSize(2 * kVertices * 6);
    for (int i = 0; i < tween.frames.count; ++i) tween.frames[i] = 0.001f * i;
    tween.bounds.SetSize(2);
    tween.texCoords.SetSize(kVertices * 2);
    FaceGroups groups;
    groups.SetSize(1);
    groups[0] = FaceGroup{};
    groups[0].vertexCount = kVertices;
    tween.SetFrames(0, 1, 0.3f);
    VertexArrayDesc desc;
    tween.FillDescriptor(desc);
    for (auto _ : state) {
        tween.FillGroup(desc, groups, 0);
        benchmark::DoNotOptimize(desc.positions[0]);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_MixPose(benchmark::State& state) {
    // A chain of 40 bones, two slots of an animation of 30 keys on all of them.
    constexpr int kBones = 40, kKeys = 30;
    Skeleton* skeleton = new Skeleton;
    skeleton->bones.Init(kBones);
    for (int b = 0; b < kBones; ++b) {
        const std::string name = "b" + std::to_string(b), parent = b > 0 ? "b" + std::to_string(b - 1) : "";
        skeleton->bones.Add(0, b, name.c_str(), parent.c_str());
    }
    SkelAnimation* clip = new SkelAnimation;
    clip->channelCount = kBones;
    clip->channelBones.SetSize(kBones);
    for (int b = 0; b < kBones; ++b) clip->channelBones[b] = b;
    clip->timelist.times.SetSize(kKeys);
    for (int k = 0; k < kKeys; ++k) clip->timelist.times[k] = 40 * k;
    clip->keys.SetSize(kKeys * kBones);
    for (int i = 0; i < clip->keys.count; ++i) {
        const float half = 0.01f * (i % 17);
        clip->keys[i] = BoneKey{Vec3f{0.1f * (i % 5), 0, 1}, Vec4f{0, std::sin(half), 0, std::cos(half)}};
    }
    SkinPose pose;
    pose.skeleton = skeleton;
    for (int s = 0; s < 2; ++s) {
        SkinAnimSlot slot;
        slot.animation.Assign(clip);
        slot.tmSt = 17 * s;
        slot.tmIn = 100;
        slot.tmOu = -1;
        slot.tmEn = -1;
        slot.weight = s == 0 ? 1.0f : 0.4f;
        pose.slots.Add(slot);
    }
    int64_t now = 200;
    for (auto _ : state) {
        pose.SampleAt(now++);
        benchmark::DoNotOptimize(pose.boneMatrices[kBones - 1][12]);
    }
    state.SetItemsProcessed(state.iterations() * kBones);
    pose.slots.Destroy();
    clip->Release();
    skeleton->Release();
}

}  // namespace

BENCHMARK(BM_CopyStatic);
BENCHMARK(BM_Blend1Bone);
BENCHMARK(BM_Blend2Bones);
BENCHMARK(BM_Blend4Bones);
BENCHMARK(BM_TweenFill);
BENCHMARK(BM_MixPose);

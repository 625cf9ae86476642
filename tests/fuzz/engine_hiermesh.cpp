// Hierarchical meshes: a hierarchy file with the two meshes its chunks may
// name, loaded into a hierarchical mesh object as HierMesh.Load does, then
// worked as the host works one: chunk matrices, the subtree walks, subtrees
// cut out of every chunk, decals on every chunk, grabbed decals, hidden
// chunks and the collision queries. The input is four parts cut at
// "\n====\n": the hierarchy ("input.him"), the meshes "a.msh" and "b.msh"
// (chunks whose "Mesh" is a or b reach them) and the material "wood.mat".
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "mesh/decals/DecalScratch.h"
#include "mesh/objects/HierMeshObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Guarded(void (*work)(HierMeshObj&), HierMeshObj& object) {
    try {
        work(object);
    } catch (const EngineError&) {
    }
}

void Ask(HierMeshObj& object) {
    const int n = object.ChunkCount() < 32 ? object.ChunkCount() : 32;
    Guarded([](HierMeshObj& o) {
        int out[256];
        o.GetChunksInSubtrees("", out, 256);
        o.GetChunksInSubtreesSpec("", out, 256);
        o.GetChunksInSubtreesSpec("a", out, 256);
        if (o.ChunkCount() > 0) {
            static int links[3 * 250];
            o.CopyHierarchyLinks(links);
        }
    }, object);
    for (int c = 1; c < n; ++c) {
        // A turned chunk and its subtree.
        object.Chunk(c).local.SetRotationAxisAngle(Vec3f{0, 0, 1}, 30.0f * static_cast<float>(c));
        object.MarkSubtree(c);
        object.currentChunk = c;
        HierMeshObj* part = new HierMeshObj;
        Matrix4f frame;
        frame.SetIdentity();
        frame.SetTranslation(Vec3f{1, 2, 3});
        try {
            part->BuildSubtree(object, c % 2 ? &frame : nullptr);
        } catch (const EngineError&) {
        }
        part->Release();
    }
    Guarded([](HierMeshObj& o) {
        Matrix4f placement;
        placement.SetIdentity();
        const Vec3f corners[4] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}};
        o.DetectPoint(placement, Vec3f{0, 0, 0.5f});
        o.DetectBox(placement, Vec3f{0, 0, 0}, 0.6f, 0.0f, 1.0f);
        o.DetectSphere(placement, Vec3f{0.2f, 0, 0.5f}, 0.7f);
        o.DetectPlane(placement, Vec4f{0, 0, 1, -0.4f});
        o.DetectSegment(placement, Vec3f{-3, 0.1f, 0.5f}, Vec3f{3, 0.1f, 0.5f});
        o.DetectQuad(placement, corners);
        o.DetectSegmentMulti(placement, Vec3f{-3, 0.1f, 0.5f}, Vec3f{3, 0.1f, 0.5f}, 1);
        o.DetectQuadMulti(placement, corners);
        o.DetectHierMesh(placement, o, placement);
    }, object);
    // A decal over every chunk's origin, on all chunks at once.
    uint8_t list[32];
    for (int c = 1; c < n; ++c) list[c - 1] = static_cast<uint8_t>(c - 1);
    for (int c = 1; c < n; ++c) {
        Matrix4f down = object.Chunk(c).world;
        down.m[0] = 0, down.m[1] = 0, down.m[2] = -1;
        down.m[8] = 1, down.m[9] = 0, down.m[10] = 0;
        down.m[4] = 0, down.m[5] = 1, down.m[6] = 0;
        down.m[14] += 1.1f;
        try {
            object.ApplyDecal(c % 3, 0.3f + 0.1f * static_cast<float>(c), 15.0f, c & 1, down, Vec3f{0, 0, -1}, c - 1,
                              list, n - 1, 1, 1);
        } catch (const EngineError&) {
        }
    }
    if (object.decals.RecordCount() > 0) {
        DecalScratch.grabbed.SetCount(0);
        DecalRecord record = object.decals.Record(0);
        DecalScratch.grabbed.Add(record);
        for (int c = 1; c < n; ++c) {
            try {
                object.ApplyGrabbedDecals(c);
            } catch (const EngineError&) {
            }
        }
        DecalScratch.grabbed.SetCount(0);
    }
    Guarded([](HierMeshObj& o) {
        int out[64];
        o.HideChunksInSubtrees("a", out, 64);
        o.HideChunksInSubtrees("", out, 64);
    }, object);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 4);
    fuzz::WriteFile("input.him", parts[0]);
    fuzz::WriteFile("a.msh", parts[1]);
    fuzz::WriteFile("b.msh", parts[2]);
    fuzz::WriteFile("wood.mat", parts[3]);
    HierMeshObj* object = new HierMeshObj;
    try {
        object->LoadHIM("input.him");
        Ask(*object);
    } catch (const EngineError&) {
    }
    object->Release();
    // Every named object of this input goes with the object: the next
    // input's files have the same names.
    fuzz::NoNamedObjectLeft("hierarchical mesh");
    return 0;
}

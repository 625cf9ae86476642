// Static meshes: a ".sim" description with the mesh it names, loaded into a
// mesh object as Mesh.Load does, then asked what the host asks of one:
// bounds, frames, hooks and hook faces, decals, every collision query and
// the ground queries.
// The input is three parts cut at "\n====\n": the description
// ("input.sim"), the mesh "crate.msh" (a description naming "crate"
// reaches it) and the material "wood.mat".
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "mesh/objects/MeshObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Ask(MeshObj& mesh) {
    Matrix4f placement;
    placement.SetIdentity();
    const Vec3f corners[4] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}};
    mesh.DetectPoint(placement, Vec3f{0, 0, 0.5f});
    mesh.DetectBox(placement, Vec3f{0, 0, 0}, 0.6f, 0.0f, 1.0f);
    mesh.DetectSphere(placement, Vec3f{0.2f, 0, 0.5f}, 0.7f);
    mesh.DetectPlane(placement, Vec4f{0, 0, 1, -0.4f});
    mesh.DetectSegment(placement, Vec3f{-3, 0.1f, 0.5f}, Vec3f{3, 0.1f, 0.5f});
    mesh.DetectQuad(placement, corners);
    mesh.DetectSegmentMulti(placement, Vec3f{-3, 0.1f, 0.5f}, Vec3f{3, 0.1f, 0.5f}, 1);
    mesh.DetectSegmentMulti(placement, Vec3f{0.1f, 0.1f, -3}, Vec3f{0.1f, 0.1f, 3}, 0);
    mesh.DetectQuadMulti(placement, corners);
    mesh.DetectMesh(placement, mesh, placement);

    const Skin& skin = *mesh.skin;
    for (int frame : {0, 1, 7}) {
        mesh.SetFrame(frame, frame + 1, 0.5f);
        Vec3f min, max;
        if (skin.lods.count > 0) skin.lods[0].vertexData->Bounds(frame, min, max);
        for (int h = 0; h < skin.HookCount() && h < 16; ++h) {
            Matrix4f m;
            mesh.HookMatrix(h, m);
        }
    }
    mesh.SetFrameFromRange(3, 0, 0.4f);
    Matrix4f identity, at, face;
    identity.SetIdentity();
    at.SetIdentity();
    at.SetTranslation(Vec3f{0.2f, 0.1f, 1.2f});
    const int code = skin.HookFaceFind(at, identity, 0, 0, 0.0f);
    if (code >= 0) skin.HookFaceMatrix(code, 0, 0, 0.0f, face);
    // Decals from above, from the side and along a diagonal.
    Matrix4f down;
    down.SetIdentity();
    down.m[0] = 0, down.m[2] = -1, down.m[8] = 1, down.m[10] = 0;
    down.SetTranslation(Vec3f{0, 0, 1.1f});
    mesh.ApplyDecal(1, 0.3f, 0.0f, 0, down, Vec3f{0, 0, -1});
    Matrix4f side;
    side.SetIdentity();
    side.SetTranslation(Vec3f{-0.6f, 0, 0.5f});
    mesh.ApplyDecal(2, 0.4f, 45.0f, 1, side, Vec3f{1, 0, 0});
    Matrix4f slanted;
    slanted.SetRotationAxisAngle(Vec3f{0.577f, 0.577f, 0.577f}, 33.0f);
    slanted.SetTranslation(Vec3f{0.3f, 0.3f, 0.9f});
    mesh.ApplyDecal(1, 1.5f, -20.0f, 0, slanted, Vec3f{0, 0, 0});
    // The ground, built from the first level on first use.
    try {
        mesh.placement.SetPosition(1000.5, -20.25, 3.0);
        mesh.placement.SetAngles(30.0f, 0.0f, 0.0f);
        float height, normal[3];
        double plane[4];
        mesh.GroundHeight(1000.7, -20.0, height);
        mesh.GroundNormal(1000.7, -20.0, normal);
        mesh.GroundPlane(999.0, -21.0, plane);
        const double a[3] = {1000.6, -20.1, 10.0}, b[3] = {1000.6, -20.1, -10.0};
        mesh.GroundRayHit(a, b);
    } catch (const EngineError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3);
    fuzz::WriteFile("input.sim", parts[0]);
    fuzz::WriteFile("crate.msh", parts[1]);
    fuzz::WriteFile("wood.mat", parts[2]);
    MeshObj* mesh = new MeshObj;
    try {
        mesh->LoadSIM("input.sim");
        Ask(*mesh);
    } catch (const EngineError&) {
    }
    mesh->Release();
    // Every named object of this input goes with the mesh: the next input's
    // files have the same names.
    fuzz::NoNamedObjectLeft("mesh");
    return 0;
}

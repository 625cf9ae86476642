// The ground queries of a static mesh: its height-map mesh, built once per
// skin from the first level's faces of frame 0, asked at world points.
//
// Point queries turn the point into the mesh's frame by the placement's
// rotation about z alone (a ground stands upright); the segment query uses
// the whole placement.
#include "foundation/host/ErrorReport.h"
#include "mesh/heightmap/HeightMapMesh.h"
#include "mesh/objects/MeshObj.h"
#include "mesh/skin/SkinLod.h"
#include "mesh/skin/VertexArrayDesc.h"

namespace {

// The face under (x, y) and the point in the mesh's frame.
struct GroundPoint {
    int face;
    float u, v;
};

GroundPoint Locate(MeshObj& mesh, double x, double y) {
    HeightMapMesh& ground = mesh.Ground();
    const Matrix4f& m = mesh.placement.GetMatrix();
    const double dx = x - mesh.placement.position[0], dy = y - mesh.placement.position[1];
    GroundPoint at;
    at.u = static_cast<float>(m.m[0] * dx + m.m[1] * dy);
    at.v = static_cast<float>(m.m[4] * dx + m.m[5] * dy);
    at.face = ground.FindFace(at.u, at.v);
    return at;
}

}  // namespace

HeightMapMesh& MeshObj::Ground() {
    Skin& s = *skin;
    if (HeightMapMesh* built = s.HeightMap()) return *built;
    // Only a single-frame skin without bones keeps face planes.
    if (s.framesType != kFramesSingle || s.lods.count == 0 || s.lods[0].FaceCount() == 0 ||
        s.lods[0].facePlanes.count != s.lods[0].FaceCount())
        ErrGeneral("Skin: HMM not allowed");
    SkinLod& level = s.lods[0];
    VertexData& data = *level.vertexData;
    data.SetFrames(0, 0, 0.0f);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    if (data.VertexCount() <= 0 || !desc.positions) ErrGeneral("HMM store");
    HeightMapMesh* made = nullptr;
    try {
        made = new HeightMapMesh(data.VertexCount(), desc.positions, desc.positionStride, level.FaceCount(),
                                 level.faces.data, level.facePlanes.data);
    } catch (...) {
        // The structure's own message is printed; the host learns this one.
        ErrInternal("Skin: can't create HMM");
    }
    s.SetHeightMap(made);
    return *made;
}

bool MeshObj::GroundHeight(double x, double y, float& height) {
    const GroundPoint at = Locate(*this, x, y);
    if (at.face < 0) return false;
    const Vec4f& p = Ground().planes[at.face];
    height = static_cast<float>(placement.position[2] - (p.x * at.u + p.y * at.v + p.w) / p.z);
    return true;
}

bool MeshObj::GroundNormal(double x, double y, float normal[3]) {
    const GroundPoint at = Locate(*this, x, y);
    if (at.face < 0) {
        normal[0] = 0.0f;
        normal[1] = 0.0f;
        normal[2] = 1.0f;
        return false;
    }
    const Vec4f& p = Ground().planes[at.face];
    const float* m = placement.matrix.m;
    normal[0] = m[0] * p.x + m[4] * p.y;
    normal[1] = m[1] * p.x + m[5] * p.y;
    normal[2] = p.z;
    return true;
}

bool MeshObj::GroundPlane(double x, double y, double plane[4]) {
    const GroundPoint at = Locate(*this, x, y);
    const double* pos = placement.position;
    if (at.face < 0) {
        // No face: the level plane at the default height, the ground's lowest point.
        plane[0] = 0.0;
        plane[1] = 0.0;
        plane[2] = 1.0;
        plane[3] = -(static_cast<double>(Ground().min.z) + pos[2]);
        return false;
    }
    const Vec4f& p = Ground().planes[at.face];
    const float* m = placement.matrix.m;
    const double a = static_cast<double>(m[0]) * p.x + static_cast<double>(m[4]) * p.y;
    const double b = static_cast<double>(m[1]) * p.x + static_cast<double>(m[5]) * p.y;
    const double c = p.z;
    plane[0] = a;
    plane[1] = b;
    plane[2] = c;
    plane[3] = p.w - (c * pos[2] + b * pos[1] + a * pos[0]);
    return true;
}

float MeshObj::GroundRayHit(const double a[3], const double b[3]) {
    HeightMapMesh& ground = Ground();
    const Matrix4f& m = placement.GetMatrix();
    const double* pos = placement.position;
    // Local = transposed rotation x (point - position).
    auto Local = [&](const double* w) {
        const double d[3] = {w[0] - pos[0], w[1] - pos[1], w[2] - pos[2]};
        Vec3f out;
        out.SetXYZ(static_cast<float>(m.m[0] * d[0] + m.m[1] * d[1] + m.m[2] * d[2]),
                   static_cast<float>(m.m[4] * d[0] + m.m[5] * d[1] + m.m[6] * d[2]),
                   static_cast<float>(m.m[8] * d[0] + m.m[9] * d[1] + m.m[10] * d[2]));
        return out;
    };
    return ground.RayHit(Local(a), Local(b));
}

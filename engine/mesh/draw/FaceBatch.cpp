#include "mesh/draw/FaceBatch.h"

#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/SkinLighting.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/VertexArrayDesc.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/materials/Material.h"

#include <algorithm>

void DrawMaterialFaceBatch(TMaterial* material, const FaceBatchStream& stream, const uint16_t* triangles,
                           const uint8_t* vertexBytes) {
    const int n = stream.vertexCount;
    if (n <= 0 || stream.triangleCount <= 0 || !material) return;
    if (n > kDrawScratchVertices) return;
    // Drawn at once, as the immediate path draws: outside a run of the
    // vertex-array cache, whose program would place these eye-space vertices
    // a second time. A sorting material's faces wait for the flush.
    if (!MaterialSorts(material->flags)) VAMeshes_End();
    // The lighting takes texture coordinates two floats apart.
    float* uv = MeshDrawScratch().packed;
    for (int i = 0; i < n; ++i) {
        const float* t = stream.texCoords ? reinterpret_cast<const float*>(reinterpret_cast<const char*>(stream.texCoords) +
                                                                             static_cast<ptrdiff_t>(i) * stream.stride)
                                          : nullptr;
        uv[2 * i] = t ? t[0] : 0.0f;
        uv[2 * i + 1] = t ? t[1] : 0.0f;
    }
    VertexArrayDesc desc;
    desc.vertexCount = n;
    desc.texCoords = uv;
    desc.isStatic = 1;
    desc.positions = desc.outPositions = const_cast<float*>(stream.positions);
    desc.normals = desc.outNormals = const_cast<float*>(stream.normals);
    desc.positionStride = desc.normalStride = desc.outPositionStride = desc.outNormalStride = stream.stride;
    desc.outPrepared = 0;
    // Lit by the object's state the mesh's own draw has set, in runs the
    // lighting takes at once.
    FaceGroup group{};
    group.vertexCount = n;
    for (int first = 0; first < stream.triangleCount; first += kSkinLightGroupFaces) {
        group.firstFace = first;
        group.faceCount = std::min(kSkinLightGroupFaces, stream.triangleCount - first);
        LightAndDrawFaceGroup(material, desc, group, triangles, nullptr, vertexBytes, 1);
    }
}

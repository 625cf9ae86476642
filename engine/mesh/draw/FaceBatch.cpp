#include "mesh/draw/FaceBatch.h"

#include "mesh/draw/DrawScratch.h"
#include "render/manager/RenderManager.h"

#include <algorithm>

void DrawMaterialFaceBatch(TMaterial* material, const FaceBatchStream& stream, const uint16_t* triangles,
                           const uint8_t* vertexBytes) {
    const int n = stream.vertexCount;
    if (n <= 0 || stream.triangleCount <= 0) return;
    if (n > kDrawScratchVertices) return;
    if (!RenderManager.SetMaterial(material)) return;
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    const auto at = [&](const float* base, int i) {
        return reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + static_cast<ptrdiff_t>(i) * stream.stride);
    };
    // The triangle list moves the positions it is given: one copy per part.
    const int perList = std::min<int>(kTriangleListMaxFaces, kDrawScratchIndices / 3);
    for (int first = 0; first < stream.triangleCount; first += perList) {
        const int count = std::min(perList, stream.triangleCount - first);
        for (int i = 0; i < n; ++i) {
            const float* p = at(stream.positions, i);
            const float* uv = stream.texCoords ? at(stream.texCoords, i) : nullptr;
            const uint32_t alpha = vertexBytes ? vertexBytes[i] : 255u;
            scratch.vertices[i] = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, 0x00FFFFFFu | (alpha << 24), 0,
                                                        uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f};
        }
        for (int k = 0; k < 3 * count; ++k) {
            const uint16_t index = triangles[3 * first + k];
            scratch.indices[k] = index < n ? index : 0;
        }
        RenderManager.TriangleList(scratch.vertices, n, scratch.indices, count, 0, 0);
    }
}

// Drawing a chunk's decals: the batches of its run in the LOD group of the
// distance, each with its decal material.
#include "foundation/host/ErrorReport.h"
#include "mesh/Skin.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/draw/FaceBatch.h"

void Skin::RenderDecals(const DecalSet& decals, int chunk, TLightPoint**, int, double d, const Matrix4f&) const {
    if (decals.LodGroupCount() == 0) return;
    const int lod = LodIndexAt(d);
    // No group for this level means nothing is drawn. CollectDecalFaces cuts decals from three
    // levels at most, so a coarser level can have none.
    if (lod < 0 || lod >= decals.LodGroupCount()) return;
    const DecalLodGroup& group = decals.LodGroup(lod);
    const DecalRun* run = group.RunOf(chunk);
    if (!run) return;
    ArrayExp<GObjRef<TMaterial>>& materials = DecalMaterials();
    for (int b = run->firstBatch; b < run->firstBatch + run->batchCount; ++b) {
        const DecalItem& batch = group.batches[b];
        // The low bit of code is the class bit, so codes 6 and 7 both name material 3.
        const int index = batch.code >> 1;
        if (index >= materials.count) ErrInternal("Wrong dec matcode: %i", static_cast<int>(batch.code));
        const DecalVertex* first = group.vertices.data + batch.vertexStart;
        const FaceBatchStream stream{batch.vertexCount, first->position, first->normal, first->extra,
                                     static_cast<int32_t>(sizeof(DecalVertex)), batch.triangleCount};
        // Triangle indices count from the batch's own first vertex, so positions, normals, extras
        // and bytes must all be passed starting at vertexStart, not at the head of the group's
        // arrays.
        DrawMaterialFaceBatch(materials[index].Get(), stream, group.triangles[batch.triangleStart].v,
                              group.vertexBytes.data + batch.vertexStart);
    }
}

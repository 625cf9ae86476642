// Material slots of hierarchical meshes: numbered across the chunks,
// found by the chunk meshes' material names, replaced per slot or by name.
#include "mesh/objects/HierMeshObj.h"

#include "foundation/text/Str.h"

namespace {

int SlotCount(const HierChunk& chunk) { return chunk.materials.count; }

// The first index of the chunk mesh's material names matching 'name' that
// is a slot of the chunk, or -1.
int SlotNamed(const HierChunk& chunk, const char* name) {
    // The first name that matches decides: if its index has no slot in the chunk, the answer is -1
    // even when a later name would match too.
    if (!chunk.mesh || !name) return -1;
    const MaterialsNames& names = chunk.mesh->materials;
    for (int i = 0; i < names.Count(); ++i) {
        if (Str_EqualNoCase(names.NameAt(i), name)) return i < chunk.materials.count ? i : -1;
    }
    return -1;
}

}  // namespace

bool HierMeshObj::ResolveMaterial(int id, int& node, int& slot) const {
    return ResolveNumbered(id, SlotCount, node, slot);
}

int HierMeshObj::FindMaterial(const char* name, int first, int last) const {
    // The range is given in running numbers, both ends included, and a negative or too large last
    // means up to the final slot.
    if (!name || first < 0 || first >= totalMaterials) return -1;
    if (last < 0 || last >= totalMaterials) last = totalMaterials - 1;
    if (last < first) return -1;
    int firstNode = 0, firstSlot = 0, lastNode = 0, lastSlot = 0;
    if (!ResolveNumbered(first, SlotCount, firstNode, firstSlot) ||
        !ResolveNumbered(last, SlotCount, lastNode, lastSlot))
        return -1;
    for (int p = firstNode; p <= lastNode; ++p) {
        const HierChunk& chunk = chunks[p];
        if (!chunk.mesh) continue;
        const MaterialsNames& names = chunk.mesh->materials;
        // Only the end chunks are cut short. With 2 and 3 slots, first 1 and last 3 resolve to
        // node 1 slot 1 and node 2 slot 1, so slot 1 of the first chunk and slots 0 and 1 of the
        // second are searched.
        const int from = p == firstNode ? firstSlot : 0;
        int to = p == lastNode ? lastSlot : chunk.materials.count - 1;
        if (to >= names.Count()) to = names.Count() - 1;
        for (int i = from; i <= to; ++i) {
            if (Str_EqualNoCase(names.NameAt(i), name)) return p * 65536 + i;
        }
    }
    return -1;
}

int HierMeshObj::FindMaterialInChunk(const char* name, int p) const {
    CheckChunk(p);
    const int slot = SlotNamed(chunks[p], name);
    return slot < 0 ? -1 : p * 65536 + slot;
}

void HierMeshObj::ReplaceMaterialNamed(const char* meshName, TMaterial* material) {
    for (int p = 1; p < chunks.count; ++p) {
        // Each chunk is searched afresh and gives at most one slot, so one call can change several
        // chunks; chunks without the name are left alone.
        const int slot = SlotNamed(chunks[p], meshName);
        if (slot >= 0) chunks[p].materials.Put(slot, material);
    }
}

void HierMeshObj::LoadMaterialNamed(const char* meshName, const char* name) {
    for (int p = 1; p < chunks.count; ++p) {
        const int slot = SlotNamed(chunks[p], meshName);
        if (slot >= 0) chunks[p].materials.Load(slot, chunks[p].mesh->Name(), name);
    }
}

#include "mesh/decals/DecalScratch.h"

#include "foundation/host/NativeCall.h"

DecalScratchRec DecalScratch;

ArrayExp<GObjRef<TMaterial>>& DecalMaterials() {
    // Made after the handle table, so that the materials can still leave it
    // when the table's links are released at unload.
    struct Table {
        ArrayExp<GObjRef<TMaterial>> materials{4};
        ~Table() {
            CurEnv = nullptr;
            materials.Free();
        }
    };
    static const bool handlesFirst = (FindHandle(0), true);
    (void)handlesFirst;
    static Table table;
    return table.materials;
}

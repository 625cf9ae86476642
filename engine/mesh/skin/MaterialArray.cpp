/*
 * Changes single slots of a material array, ignoring an index outside it; one path takes a
 * material already at hand, the other finds it by file name.
 */
#include "mesh/skin/MaterialArray.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/objects/FObj.h"

#include <cstdio>

void MaterialArray::Put(int i, TMaterial* material) {
    if (i < 0 || i >= count) return;
    if (!material) {
        data[i].Reset();
    } else if (material != data[i].Get()) {
        data[i].Assign(material);
    }
}

void MaterialArray::Load(int i, const char* parent, const char* name) {
    if (i < 0 || i >= count) return;
    const char* given = name ? name : "";
    char file[260];
    if (std::snprintf(file, sizeof file, "%s.mat", given) >= static_cast<int>(sizeof file))
        ErrInternal("Material: Name is too long (%s)", given);
    data[i].Reset();
    TMaterial* found = FObj::GetRelativeAs<TMaterial>(parent, file);
    if (!found) ErrInternal("Material: Can't load '%s'", file);
    data[i].Assign(found);
    // Assign has put the slot's own link on the material, so the link the lookup returned is given
    // back.
    found->Release();
}

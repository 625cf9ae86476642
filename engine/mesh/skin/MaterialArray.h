// The materials of one drawn object: one link per material, in the order of
// the skin's material names they were loaded by (MaterialsNames::LoadInto).
// Slots may be replaced per object, or emptied.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/objects/GObjRef.h"
#include "texture/materials/Material.h"

class MaterialArray : public Array<GObjRef<TMaterial>> {
public:
    // Makes the slots equal to other's: 0 (nothing changed) when the lengths
    // differ, else 1. A slot takes other's material when it differs (one
    // link more on it), and is emptied where other's is.
    int CopyFrom(const MaterialArray& other) {
        if (other.count != count) return 0;
        for (int i = 0; i < count; ++i) {
            TMaterial* m = other[i].Get();
            if (!m) {
                data[i].Reset();
            } else if (m != data[i].Get()) {
                data[i].Assign(m);
            }
        }
        return 1;
    }
    // Slot i takes 'material' (one link), or is emptied for null; the same
    // material changes nothing. Nothing for a slot outside the array.
    void Put(int i, TMaterial* material);
    // Slot i is emptied, then takes the material file "<name>.mat" found
    // relative to 'parent' (a mesh file's name). "Material: Can't load '%s'"
    // when it cannot be had (the slot stays empty), "Material: Name is too
    // long (%s)" for a name that with ".mat" exceeds 259 characters.
    void Load(int i, const char* parent, const char* name);
};

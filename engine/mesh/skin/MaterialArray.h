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
};

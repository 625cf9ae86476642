// The material names of a skin (distinct over all its levels, in order of
// first use) with the name they are resolved against (the skin's file); the
// materials of one drawn object are made from them (MaterialArray.h).
#pragma once

#include "foundation/containers/Array.h"

#include <cstdint>

class MaterialArray;

constexpr int kMaxSkinMaterials = 200;

class MaterialsNames {
public:
    struct Name {
        char text[64];  // at most 63 characters
    };

    int Count() const { return names.count; }
    const char* NameAt(int i) const { return names[i].text; }

    // The parent (at most 255 characters: "MaterialsNames: Parent name is too
    // long (%s)") and the names ("Material: Empty name", "Material: Name is
    // too long (%s)" above 63 characters); every value 0.
    void Set(const char* parentName, const char* const* materialNames, int count);
    // Sizes 'out' to the names and gives each slot the material "<name>.mat"
    // relative to the parent; a new parent is stored first when given.
    // "Material: Can't load '%s'" for a name that is no material.
    void LoadInto(MaterialArray& out, const char* newParent);

    char parent[256] = "";
    Array<Name> names;
    Array<int32_t> values;  // one per material, 0 at load; its users' own
};

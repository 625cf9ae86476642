/*
 * Keeps a skin's material names with the file name they are resolved against, and turns them into
 * the material links of one drawn object. LoadInto sizes its output by the names Set stored, and
 * slot i gets the material of name i, so one index serves both lists.
 */
#include "mesh/skin/MaterialsNames.h"

#include "mesh/skin/MaterialArray.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <cstring>

namespace {

void SetParent(char* parent, int size, const char* name) {
    if (std::strlen(name) >= static_cast<size_t>(size)) ErrInternal("MaterialsNames: Parent name is too long (%s)", name);
    std::strcpy(parent, name);
}

}  // namespace

void MaterialsNames::Set(const char* parentName, const char* const* materialNames, int count) {
    SetParent(parent, sizeof parent, parentName);
    names.SetSize(count);
    values.SetSize(count);
    for (int i = 0; i < count; ++i) {
        const char* name = materialNames[i];
        if (!name[0]) ErrInternal("Material: Empty name");
        if (std::strlen(name) >= sizeof names[i].text) ErrInternal("Material: Name is too long (%s)", name);
        std::strcpy(names[i].text, name);
        values[i] = 0;
    }
}

void MaterialsNames::LoadInto(MaterialArray& out, const char* newParent) {
    if (newParent) SetParent(parent, sizeof parent, newParent);
    out.SetSize(names.count);
    for (int i = 0; i < names.count; ++i) {
        out[i].Reset();
        // 63 characters, ".mat" and the closing zero need 68 bytes, which is the 64 of the name
        // plus 4.
        char name[sizeof names[i].text + 4];
        std::strcpy(name, names[i].text);
        std::strcat(name, ".mat");
        FObj* object = FObj::GetRelative(parent, name);
        TMaterial* material = dynamic_cast<TMaterial*>(object);
        if (!material) {
            // An object of another type still carries the lookup's link, so it is released before
            // the error is raised.
            if (object) object->Release();
            ErrInternal("Material: Can't load '%s'", name);
        }
        out[i].Assign(material);
        material->Release();
    }
}

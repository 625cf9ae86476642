// The materials of one drawn object: one link per material, in the order of
// the skin's material names they were loaded by (MaterialsNames::LoadInto).
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/objects/GObjRef.h"
#include "texture/materials/Material.h"

class MaterialArray : public Array<GObjRef<TMaterial>> {};

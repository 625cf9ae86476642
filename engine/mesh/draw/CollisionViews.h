// The collision debug views of meshes and hierarchical meshes: a wire
// sphere of the collision radius and the faces of the enabled collision
// parts, drawn through the render manager's triangle lists in eye space
// with the current material, and the debug materials they use.
#pragma once

#include "foundation/math/Matrix4f.h"

struct CollisSelectionEntry;
class CollisSelection;
class TMaterial;

// The debug material of that name, loaded once on first use (a failed load
// is not tried again) and kept for the life of the library; null when it
// cannot be loaded.
TMaterial* CollisionViewMaterial(const char* name);

// A wire sphere of 13 rings of 17 points about the matrix's origin; nothing
// for a radius not above 0. "RCSphere2" when its triangles do not come out
// at 384.
void DrawCollisionSphere(const Matrix4f& matrix, float radius);
// The faces, seen from the camera, of every part of the entry's block that
// either mask enables, in the entry's frame, placed by the matrix; grey by
// their slope to the eye, black for the parts only the multi-hit mask
// enables.
void DrawCollisionParts(const CollisSelectionEntry& entry, const Matrix4f& matrix);
// A skinned object's parts: the material "3do/textures/collisionH.mat"
// made current at the current object, then every entry whose single or
// multi mask is above 128 (enabled, with a part) drawn as above, placed by
// the object matrix times the entry's bone matrix.
void DrawCollisionParts(const Matrix4f& object, const Matrix4f* boneMatrices, const CollisSelection& parts);

// The batched drawers of shared static meshes: instances of one level of
// detail merged into one triangle list in camera-relative world space (each
// vertex lit with one grey level), and their ground shadows merged into one
// land-shadow draw. Instances continue a batch while they are of the same
// level and material and the batch stays within 1024 vertices; a batch is
// drawn when it ends (Flush). Engine thread only.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3d.h"

#include <cstdint>

struct SkinLod;
class TMaterial;

// The instances of the current array: world positions and host angles, by
// the order entries the Add calls give.
void SharedBatch_SetInstances(const Vec3d* positions, const float* angles);

// One instance of level 'lod' (its first face group) placed by 'matrix'
// (camera-relative); 'sameLod' when it is the previous instance's level.
// Each vertex gets one grey level: the ambient and shine of the material,
// plus its diffuse by the sun per vertex, or (with 'sunElevationOnly') by
// the sun's height for the whole instance.
void SharedBatch_Add(const SkinLod& lod, int entry, int sunElevationOnly, float distance, float radius,
                     TMaterial* material, const Matrix4f& matrix, int sameLod);
// Draws the batch at the sphere of its instances and empties it. "To many
// faces %i or Vertexes  %i" for a batch the triangle lists refuse. A batch
// of a tree-line material ("3do/tree/line...") also draws the tree shadow
// at the LandShading state 3.
void SharedBatch_Flush();
// The tree lines' shadow material of this frame (null when none was found).
const TMaterial* SharedBatch_TreeShadowMaterial();

// The same for the instances' shadows on the land (drawn at the LandShading
// state 3 only).
void SharedShadowBatch_Add(const SkinLod& lod, int entry, float distance, float radius, TMaterial* material,
                           const Matrix4f& matrix, int sameLod);
void SharedShadowBatch_Flush();

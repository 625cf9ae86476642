// The batched drawers of shared static meshes: instances of one level of
// detail merged into one triangle list in camera-relative world space (each
// vertex lit with one grey level), and their ground shadows merged into one
// land-shadow draw. Instances are added by SkinLod::AddToSharedBatch and
// SkinLod::AddToSharedShadowBatch (mesh/skin/SkinLod.h); they continue a
// batch while they are of the same level and material and the batch stays
// within 1024 vertices; a batch is drawn when it ends (the flushes below,
// through TRenderManager::DrawSharedBatch and DrawSharedShadowBatch, defined
// here too). Engine thread only.
#pragma once

#include "foundation/math/Vec3d.h"

class TMaterial;

// The instances of the current array: world positions and host angles, by
// the order entries the additions give.
void MeshSharedBatch_SetInstances(const Vec3d* positions, const float* angles);

// Draws the batch at the sphere of its instances and empties it. "To many
// faces %i or Vertexes  %i" for a batch the triangle lists refuse. A batch
// of a tree-line material ("3do/tree/line...") also draws the tree shadow
// at the LandShading state 3.
void MeshSharedBatch_Flush();
// The tree lines' shadow material of this frame (null when none was found).
const TMaterial* MeshSharedBatch_TreeShadowMaterial();

// The same for the instances' shadows on the land (drawn at the LandShading
// state 3 only).
void MeshSharedBatch_FlushShadow();

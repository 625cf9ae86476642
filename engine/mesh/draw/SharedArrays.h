// The shared render arrays of MeshShared: up to 2048 placed instances of
// static meshes drawn in one call, sorted by level of detail, through the
// object vertex-array cache (many instances per draw) or the batched
// drawers, and their ground shadows with a projection cached per terrain
// triangle. Single globals, engine thread only; each call overwrites what
// it uses.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3d.h"

#include <cstdint>

class MeshObj;

constexpr int kSharedArrayCapacity = 2048;

// The instances of one call, copied from the host.
struct SharedArraysRec {
    int32_t handles[kSharedArrayCapacity];
    Vec3d positions[kSharedArrayCapacity];
    float angles[3 * kSharedArrayCapacity];  // azimuth, tangage, kren (degrees)
    int32_t count;
};
extern SharedArraysRec SharedArrays;

// The mesh of a handle through a cache of the three last found (emptied by
// ResetMeshHandleCache); null for a handle that is no mesh.
MeshObj* SharedMesh(int32_t handle);
void ResetMeshHandleCache();

// The projection of an instance's shadow onto the terrain triangle under
// its world position, raised 0.1 above it, along the sun's shadow light:
// 1 with the matrix, 0 when the light runs along the plane or away from it.
// Cached for eight triangles or planes within one call.
int GroundShadowMatrix(const Vec3d& position, Matrix4f& out);
// Forgets the cached triangles and planes (the start of a shadow call).
void ResetGroundShadowCache();

// MeshShared.RenderArray over SharedArrays (count instances): raises
// "internal pointer to object Mesh is corrupted" (as a host exception) at a
// handle that is no mesh, and the vertex-data error "unexpected vert
// format".
void RenderSharedArray(int sunElevationOnly);
// RenderArrayShadowProjective (and RenderArrayShadowVolume) over them.
void RenderSharedArrayShadows();

// One level of detail of a skin: its face groups, vertex data, faces with
// their planes, blending tables, material map and shadow-volume geometry.
// Owned by its Skin, filled by the skin loader, read-only afterwards.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Vec4f.h"
#include "mesh/skin/BlendData.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/VertexData.h"

#include <cstdint>
#include <memory>

class MaterialArray;
class TMaterial;
struct Matrix4f;
struct MeshScale;
struct TLightPoint;
struct Vec3f;

struct SkinLod {
    float distance = 0.0f;        // used up to this camera distance (90000 for an open last level)
    float switchDistance = 0.0f;  // distance bent by MeshLodExponent; ascending over the levels
    FaceGroups groups;
    std::unique_ptr<VertexData> vertexData;
    // Three vertex indices per face, absolute within the level's vertices
    // (each below the vertex count).
    Array<uint16_t> faces;
    // Per face (a, b, c, d) with a x + b y + c z + d = 0 and (a, b, c) of unit
    // length unless the face is degenerate; only for a single-frame skin
    // without skeleton, else empty.
    Array<Vec4f> facePlanes;
    BlendData1Bone blend1;
    BlendData1BoneIdx blend1Idx;
    BlendData2BoneIdx blend2Idx;
    BlendData4BoneIdx blend4Idx;
    // Per line of the level's material section, the index in the skin's
    // materials names.
    Array<int32_t> materialMap;
    std::unique_ptr<VertexShadowData> shadowData;  // or none
    Array<uint16_t> shadowFaces;                   // three indices into the shadow vertices per face
    // Set once the level has been drawn with a scale (its single-frame data
    // made dynamic then, Skin::Render).
    int32_t scaleMarked = 0;

    int FaceCount() const { return faces.count / 3; }
    int ShadowFaceCount() const { return shadowFaces.count / 3; }

    // ---- Drawing (mesh/draw/SkinDraw.cpp) ----
    // Draws the level placed by 'matrix' (camera-relative) with the
    // object's materials (by the material map), face group by face group: a
    // boned level moved by the skinning matrices first; through the object
    // vertex-array cache when no light reaches it and the material allows,
    // else culled, lit per vertex by the sun and the lights and drawn as a
    // triangle list. A scale (null: none) multiplies the positions of
    // dynamic data ("Unexpected scale static" for static data; a boned
    // level warns "*** Scaling not supported for bones (sc==%f)" and draws
    // nothing).
    void Render(TLightPoint** lights, int lightCount, float distance, float radius, const MaterialArray& materials,
                const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t) const;

    // ---- Shadows (mesh/shadow/SkinShadows.cpp) ----
    // Marks the level's shadow geometry in frames (f0, f1, t), placed by
    // 'transform', as a shadow receiver. 1 when marked, 0 without shadow
    // faces. "Too many shadow rcv faces (%i)", "No vertices in shad rcv
    // draw", "Too many shadow rcv verts (%i)".
    int RenderShadowReceiver(const Matrix4f& transform, int f0, int f1, float t) const;
    // A boned level's shadow volume, face group by face group from its posed
    // vertices; always 1. "Too many V shadow verts (%i)", "Too many V shadow
    // faces (%i)".
    int RenderShadowVolumeSkinned(const Matrix4f& matrix, int f0, int f1, float t) const;

    // ---- Decal geometry (mesh/skin/SkinDecalGeometry.cpp) ----
    // The faces of the face groups with minGroupVertices to maxGroupVertices
    // vertices whose plane passes closer than h to the decal centre, clipped
    // by the projector box ('box': its x, y and z axes and centre in the
    // level's space; 'projector': the level's space in the projector's):
    // each polygon left is appended to the decal scratch with its texture
    // coordinates and fade bytes, as a fan of triangles; a non-zero 'mirror'
    // mirrors the first texture coordinate. 1 when anything was appended, 0
    // when nothing (at once for a level without face planes), -101 when the
    // scratch would pass 10000 vertices, -102 3000 triangles.
    int BuildDecal(int minGroupVertices, int maxGroupVertices, const Matrix4f& box, const Matrix4f& projector,
                   float h, int mirror) const;
    // The sum, over the faces facing against 'direction' whose plane passes
    // closer than a to 'centre', of the face normal times the area of the
    // face inside the cube of half-edge a about the centre. 1 when a face
    // contributed, else 0 (also without faces or face planes).
    int NormalInBox(float a, const Vec3f& direction, const Vec3f& centre, Vec3f& out) const;

    // ---- Hook faces (mesh/skin/SkinHookFaces.cpp) ----
    // Faces by code (face group << 16 | face in the group), their corners
    // taken in the frame state (f0, f1, t) and through the group's blending
    // table.
    // The face whose corner centroid lies nearest to the translation of
    // 'placing' taken through 'transform' (the first of equal ones); -1
    // without faces. 'distanceSq' (may be null) receives that squared
    // distance (FLT_MAX for none).
    int HookFaceFind(float* distanceSq, const Matrix4f& placing, const Matrix4f& transform, int f0, int f1,
                     float t) const;
    // The frame of a face: its centroid, x towards its first corner, z the
    // face's normal side; the identity rotation at the centroid when the
    // corners give no frame ("CFM: Face group/code (%i/%i)" for a code that
    // names no face).
    void HookFaceMatrix(Matrix4f& out, int code, int f0, int f1, float t) const;
    // The mean texture coordinates of a face's corners in the current frame
    // state ("CFUV: Face group/code (%i/%i)" for a code that names no face).
    void HookFaceUV(float* out, int code) const;

    // ---- Visual rays (mesh/skin/SkinVisualRay.cpp) ----
    // The ray o + t d, t0 <= t <= t1, against the drawn faces in frames (f0,
    // f1, t): face groups whose material the filter refuses (asked once per
    // run of equal materials) are passed over; with side 0 faces whose
    // normal points along the ray count, with side 1 those against it. Mode
    // below 0 keeps the nearest hit, 0 the first found, above 0 the
    // farthest. 1 with VisualHit filled, else 0.
    int VisualRayHit(int side, int mode, const Vec3f& o, const Vec3f& d, float t0, float t1,
                     const MaterialArray& materials, int (*filter)(TMaterial*), int f0, int f1, float t) const;

    // ---- Shared batches (mesh/draw/SharedBatch.cpp) ----
    // One instance of this level (its first face group) placed by 'matrix'
    // (camera-relative), 'entry' its place in the instance list given to
    // MeshSharedBatch_SetInstances; 'continues' when it is the previous
    // instance's level. Each vertex gets one grey level: the ambient and
    // shine of the material, plus its diffuse by the sun per vertex, or
    // (with 'uniformLighting') by the sun's height for the whole instance.
    void AddToSharedBatch(int entry, int uniformLighting, float distance, float radius, TMaterial* material,
                          const Matrix4f& matrix, int continues) const;
    // The same for the instance's shadow on the land (white, unlit).
    void AddToSharedShadowBatch(int entry, float distance, float radius, TMaterial* material, const Matrix4f& matrix,
                                int continues) const;
};

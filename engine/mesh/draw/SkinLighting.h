// Per-vertex lighting of the immediate mesh path: one object is prepared
// (SetupSkinLighting), then each of its face groups is culled against the
// viewer, only the vertices of the kept faces are lit (sun diffuse over a
// sky/ground hemisphere ambient, sun specular, the point lights that reach
// the object) and the group goes to the render manager as one triangle list
// built in the draw scratch (LightAndDrawFaceGroup).
//
// The state is one process-wide object lit at a time, engine thread only.
// Vertices are marked "used" by a stamp that changes per object, so no
// per-object clearing is needed. Colours are packed per component by
// ColorToByte, or, while the frame allows SSE code, by 255 x value rounded
// and saturated (LitColourPacking): the two may differ by one.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"
#include "render/lists/TriangleVertex.h"
#include "texture/materials/Material.h"

#include <cstdint>

class MaterialArray;
struct FaceGroup;
struct TLightPoint;
struct VertexArrayDesc;

constexpr int kSkinLightVertices = 10000;
constexpr int kSkinLightGroupFaces = 3000;

enum : int32_t {
    kSkinLightSun = 1,
    kSkinLightSpecular = 2,
    kSkinLightPoints = 4,
};

// The lighting record of a material with its specular exponent made an
// index k (the power used is x^(2^k)).
struct SkinMaterialLight {
    MaterialLightParams params{};
    int32_t exponentIndex = 2;
};

// Fills the record for a material and returns its mode bits: 1 and 4 when
// its diffuse is not 0, 2 when its specular is not 0 (0 for null).
int MaterialLightMode(TMaterial* material, SkinMaterialLight& out);
// 2 for a power of 0 and below, 3 from 6, 4 from 12, 5 from 24, 6 from 48.
int SpecularExponentIndex(int power);

// Prepares one object: the materials its level maps to, the object matrix
// (camera-relative), the eye (or the orthographic view axis) in object
// space, its radius and distance, the point lights offered (reordered in
// place: those reaching the object first) and the level's vertex count.
// "CSLPO: Too many verts (%i)" above 10000 vertices.
void SetupSkinLighting(const MaterialArray& materials, const Array<int32_t>& materialMap, const Matrix4f& matrix,
                       const Vec3f& eye, float radius, float distance, TLightPoint** lights, int lightCount,
                       int vertexCount);

// Culls, lights and draws one face group whose vertices the descriptor
// holds (blended, at their absolute indices), with the material (null:
// the last one's lighting kept), the level's faces, its face planes (or
// null) and per-vertex alpha bytes at alpha[j x stride] (or null). 0 when
// no face was kept, 1 drawn, 2 drawn with secondary (specular) colours.
// "CARSLPFG: Too many facess (%i)" above 3000 faces.
int LightAndDrawFaceGroup(TMaterial* material, const VertexArrayDesc& desc, const FaceGroup& group,
                          const uint16_t* faces, const Vec4f* planes, const uint8_t* alpha, int alphaStride);

// ---- Packing ----
// r, g, b (0..1 and beyond) with alpha 255: ColorToByte per component.
uint32_t PackLitColourPlain(const float* rgb);
// 255 x value rounded to nearest and saturated to 0..255 (SSE2).
uint32_t PackLitColourSse2(const float* rgb);
// The one the frame allows.
uint32_t PackLitColour(const float* rgb);

// ---- What the drawing hands on ----
// The triangle list the lit groups go to: TRenderManager::TriangleList
// unless a test puts a recorder here (null: the render manager).
using SkinTriangleListFn = void (*)(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* faces,
                                    int faceCount, int secondary);
extern SkinTriangleListFn SkinTriangleListSink;
// Hands a list to the sink, or to the render manager.
void SkinTriangleList(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* faces, int faceCount,
                      int secondary);

// The object state, for the tests and the shared batches.
struct SkinLightStateRec {
    int32_t mask = 0;
    Vec3f eye{0.0f, 0.0f, 0.0f};
    Vec3f sky{0.8647845f, 1.0029718f, 1.1322436f};
    Vec3f ground{0.8797386f, 0.8797386f, 0.8797386f};
    Vec3f sunDir{0.0f, 0.0f, 1.0f};  // toward the sun, object space
    SkinMaterialLight material;
    int32_t groupMode = 0;
    TLightPoint** lights = nullptr;
    int32_t lightCount = 0;
    Matrix4f inverse;                 // world (camera-relative) to object
    int32_t stamp = -1;
    int32_t highestVertexCount = kSkinLightVertices;
};
extern SkinLightStateRec SkinLightState;

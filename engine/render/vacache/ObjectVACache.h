// The object vertex-array cache: with hardware shaders, each mesh level of
// detail is copied once into a large buffer of 24-byte vertices and 32-bit
// indices, kept across frames, uploaded to buffer objects at the end of the
// frame in which it was added and drawn through a vertex program, up to 24
// instances of a small mesh per draw call (the copies are replicated in the
// cache, each vertex carrying its copy index).
//
// A run: TRenderManager::VAMeshes_Begin(mode), ObjectVACache::Draw per mesh
// (TRenderManager::DrawObjectVA), VAMeshes_End. Run mode bits: 1 shadow run,
// 2 instanced, 4 uncached; 256 no run open. Three buffers: 0 shadow runs, 1
// plain runs, 2 instanced runs.
//
// Entries are found again by their mesh data, material, counts and the fixed
// descriptor words; they are removed only all at once, by the clear of a full
// buffer every 64 frames.
#pragma once

#include "foundation/containers/IHash.h"
#include "foundation/containers/KeySort.h"
#include "foundation/containers/TArray.h"
#include "foundation/math/Matrix4f.h"

#include <cstdint>

class TMaterial;
struct GpuProgramDesc;

enum : int32_t {
    kVARunShadow = 1,
    kVARunInstanced = 2,
    kVARunUncached = 4,
    kVARunNone = 256,
};

// A vertex of the cache: position, the packed word (normal x, y, z as
// 0.5 + 0.5 n and the copy index 8 i + 1, as bytes through PackColor4f),
// texture coordinates.
struct CacheVertex {
    float x, y, z;
    uint32_t packed;
    float u, v;
};
static_assert(sizeof(CacheVertex) == 24, "a cache vertex is 24 bytes");

// A vertex gathered for an addition.
struct GatheredVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Where a mesh's vertices are: 'packed' non-null when the mesh has arrays of
// its own (a packed vertex: position, normal, texture coordinates, 8 floats),
// and the three streams (null: absent) with their strides in bytes.
struct VAVertexStream {
    const void* packed = nullptr;
    const float* positions = nullptr;
    int32_t positionStride = 0;
    const float* normals = nullptr;
    int32_t normalStride = 0;
    const float* texCoords = nullptr;
    int32_t texCoordStride = 0;
};
// The streams of packed vertices (8 floats each).
VAVertexStream PackedVertexStream(const void* packed);

struct TObjectVA {
    const void* meshData;
    TMaterial* material;
    double descriptorD[3];  // 1.0, 2.0, 3.0 from a draw
    float descriptorF[3];   // 4.0, 5.0, 6.0
    int32_t faceCount;
    int32_t vertexCount;  // of one copy
    int32_t timePart;     // 0 from a draw
    int32_t firstIndex;
    int32_t firstVertex;
    int64_t frameTime;
    int32_t frameNumber;
    int32_t copies;        // replication of the stored vertices
    int32_t copyVertices;  // vertices stored for one copy
};

class ObjectVACache {
public:
    ObjectVACache(int indexCapacity, int vertexCapacity);
    // Deletes its buffer objects when withGL (and vertex buffer objects exist).
    void Destroy(bool withGL);

    // 1 drawn, 0 not (a full cache, or nothing to draw). A mesh without
    // arrays of its own is kept in the cache like the others, except in a
    // run of dynamic vertices (bit 2) or when a full cache lacks it: then it
    // is drawn from scratch copies and not kept.
    int Draw(const void* meshData, TMaterial* material, int faceCount, int vertexCount, const uint16_t* faces,
             const VAVertexStream& stream, const Matrix4f* instances, int instanceCount);
    // 1 added, 0 not (not adding, or full: the full flag is set).
    int AddEntry(const TObjectVA& descriptor, const GatheredVertex* gathered, int vertexCount,
                 const uint32_t* indices, int indexCount, int faceCount, int noReplication);
    // True when the entry is the draw's.
    static bool SameSignature(const TObjectVA& draw, const TObjectVA& entry);
    // The frame's upload (and the clear of a full buffer every 64 frames).
    void Update(int frame);

    TArray<TObjectVA> entries{4096};
    TArray<uint32_t> indices;
    TArray<CacheVertex> vertices;
    TArray<uint32_t> scratch{256};
    int32_t mode = 0;  // 2 while Draw adds an entry
    const void* currentMesh = nullptr;
    TMaterial* currentMaterial = nullptr;
    int32_t currentIndexCount = 0;
    int32_t currentVertexCount = 0;
    int32_t drawsThisFrame = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    IHash hash;
    TArray<IntKeyPair> sorted{64};
    int32_t hits = 0;
    int32_t full = 0;
    int32_t uploadedVertices = 0;
    int32_t uploadedIndices = 0;

private:
    int Find(const TObjectVA& draw, int32_t key) const;
};

// The replication of an instanced addition by its vertex count: 24 below 64,
// 16 below 128, 8 below 256, 4 below 512, 2 below 1024, else 1.
int ReplicationFor(int vertexCount);
// The key of an entry: the float face count x D1 + vertex count x D0 + time
// part + D2 as its 32-bit pattern.
int32_t EntryKey(const TObjectVA& entry);

// What ObjectVACache::Draw hands to DrawVAMeshVP.
struct VADrawState {
    const void* indexPointer = nullptr;  // client memory, or an offset in the index buffer object
    const CacheVertex* vertexPointer = nullptr;
    const Matrix4f* instances = nullptr;
    int32_t replication = 1;
    int32_t instanceCount = 0;
    int32_t bufferObjects = 0;
};
extern VADrawState VADraw;

// The run: its mode, the vertex program set for it, the bound arrays (-1
// none, 0 client memory, 1 buffer objects) and the vertex pointer bound last.
struct VARunState {
    int32_t mode = kVARunNone;
    GpuProgramDesc* program = nullptr;
    int32_t matrixPushed = 0;
    int32_t shadowPrepared = 0;
    int32_t stippled = 0;
    uint32_t shadowColour = 0;
    int32_t bound = -1;
    const void* lastVertexPointer = nullptr;
    int32_t drawsThisRun = 0;
};
extern VARunState VARun;

// -1 without a map (undecided); else the decision, taken at the first call
// after a clear: with HardwareShaders at 1 or above the three buffers are
// made (1), else 0.
int EnsureObjectVACache();
// Prints the buffers' use and destroys them; vaCacheState -1.
void ObjectVACache_Clear();
// Closes the run.
void VAMeshes_End();
// The GL work of one cache draw: 1 drawn, 0 not.
int DrawVAMeshVP(ObjectVACache& cache);

// The decals of one mesh instance (a static mesh, or a hierarchical mesh
// whose chunks each carry their own): the records of the decals applied,
// and per level of detail (at most three) the decal geometry cut from that
// level of the chunk meshes, merged into batches per chunk so that drawing
// a chunk's decals costs one draw per batch.
//
// A LOD group keeps its batches chunk by chunk in ascending chunk order,
// one run per chunk covering exactly that chunk's batches; a batch's
// vertices and triangles are contiguous and follow those of the batch
// before it, and its triangles index its own vertices (0 is the vertex at
// vertexStart). A group holds at most 10000 vertices and 3000 triangles, a
// batch at most 3000 vertices and 6000 triangles.
//
// Material codes are the decal material's index << 1 with a class bit in
// bit 0; they are 16 bits wide so that every index of the 255-entry decal
// material table keeps its own code.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"

#include <cstdint>

constexpr int kDecalMaxLods = 3;
constexpr int kDecalBatchMaxVertices = 3000;
constexpr int kDecalBatchMaxTriangles = 6000;
constexpr int kDecalGroupMaxVertices = 10000;
constexpr int kDecalGroupMaxTriangles = 3000;

// The result codes of the vertex and triangle limits.
enum : int {
    kDecalTooManyVertices = -101,
    kDecalTooManyTriangles = -102,
};

struct DecalRecord {
    Matrix4f frame;  // the decal frame in its chunk's space (or as given)
    float size;      // half the edge of the decal box
    uint8_t chunk;   // 0 for a plain mesh
    uint16_t code;   // material index << 1 | class bit
};

// A batch of a LOD group, or an item collected in the decal scratch.
struct DecalItem {
    uint8_t lod;
    uint8_t chunk;
    uint16_t code;
    uint16_t vertexStart;
    uint16_t vertexCount;
    uint16_t triangleStart;
    uint16_t triangleCount;
};

struct DecalRun {
    uint16_t firstBatch;
    uint16_t batchCount;
    uint8_t chunk;
};

// Position and normal, then two floats the clipper fills (texture
// coordinates) that the draw hands on.
struct DecalVertex {
    float position[3];
    float normal[3];
    float extra[2];
};

struct DecalTriangle {
    uint16_t v[3];
};

struct DecalLodGroup {
    Array<DecalRun> runs;            // one per chunk present, ascending
    Array<DecalItem> batches;        // capacity; batchCount used
    int32_t batchCount = 0;
    Array<DecalVertex> vertices;     // capacity; vertexCount used
    Array<uint8_t> vertexBytes;      // one per vertex
    int32_t vertexCount = 0;
    Array<DecalTriangle> triangles;  // capacity; triangleCount used
    int32_t triangleCount = 0;

    DecalLodGroup() = default;
    DecalLodGroup(const DecalLodGroup&) = delete;
    DecalLodGroup& operator=(const DecalLodGroup&) = delete;

    // Merges new items of one LOD and one class bit (ascending chunks) whose
    // geometry lies in the source arrays; 1, or 0 when there is nothing.
    int Merge(const DecalItem* items, int count, const DecalVertex* vertices, const uint8_t* bytes,
              const DecalTriangle* triangles);
    // The runs from the batches.
    void RebuildRuns();
    // The run of a chunk, or null.
    const DecalRun* RunOf(int chunk) const;
    // Drops the batches of a chunk with their geometry.
    void RemoveChunk(int chunk);
    void MoveFrom(DecalLodGroup& other);
};

class DecalSet {
public:
    DecalSet() = default;
    DecalSet(const DecalSet&) = delete;
    DecalSet& operator=(const DecalSet&) = delete;

    int RecordCount() const { return recordCount; }
    const DecalRecord& Record(int i) const { return records[i]; }
    int LodGroupCount() const { return lodGroups.count; }
    const DecalLodGroup& LodGroup(int k) const { return lodGroups[k]; }

    // Adds decal geometry: one record per chunk of the items (its frame G
    // taken into that chunk's space when world matrices are given: the
    // matrix of chunk c lies at worlds + stride x c bytes, stride 0 meaning
    // one matrix for all), then the items' geometry into the LOD groups.
    // 1, 0 for no items, or -101 / -102 (then nothing changed). Sorts the
    // items. "Decal max lod is %i", "Decal matcode mismatch", "Decal LODs".
    int Add(const Matrix4f& frame, float size, const Matrix4f* worlds, int stride, DecalItem* items, int count,
            const DecalVertex* vertices, const uint8_t* bytes, const DecalTriangle* triangles);
    // Add with the decal scratch's arrays; 0 when it has no items,
    // vertices or triangles.
    int AddFromScratch(const Matrix4f& frame, float size, const Matrix4f* worlds, int stride);
    // Removes a chunk's records and geometry.
    void RemoveChunk(int chunk);
    // Frees everything.
    void Clear();

private:
    void AppendRecord(const DecalRecord& record);

    Array<DecalRecord> records;  // capacity; recordCount used
    int32_t recordCount = 0;
    Array<DecalLodGroup> lodGroups;
};

// Item order: by lod, then class bit, then chunk.
bool DecalItem_Compare(const DecalItem& a, const DecalItem& b);

/*
 * Stores the cut geometry of decals per level of detail and splices new geometry into it. Add
 * makes the level groups and records, sorts the items, checks the limits of all levels and only
 * then merges, so a refused decal leaves the stored geometry as it was. Within a group the batches
 * ascend by chunk, and vertices, bytes and triangles lie packed in batch order; Merge and
 * RemoveChunk both rely on this and keep it. The runs index the batches by chunk and are rebuilt
 * after either of them. An array's count is its room, while the separate counters tell how much is
 * in use.
 */
#include "mesh/decals/DecalSet.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/decals/DecalMoveList.h"
#include "mesh/decals/DecalScratch.h"

#include <algorithm>
#include <cstring>

namespace {

// Extra room when a group's storage must grow.
constexpr int kSpareBatches = 10;
constexpr int kSpareVertices = 80;
constexpr int kSpareTriangles = 60;

// The stride is in bytes, so the matrices may sit inside larger structs such as the chunk array.
// With stride 0 every chunk gets the same matrix, which is how ApplyGrabbedDecals passes its
// single world.
const Matrix4f& WorldOf(const Matrix4f* worlds, int stride, int chunk) {
    const char* base = reinterpret_cast<const char*>(worlds);
    return *reinterpret_cast<const Matrix4f*>(base + static_cast<ptrdiff_t>(stride) * chunk);
}

// Grows 'array' to at least 'needed' slots plus 'spare', keeping the first
// 'keep' (only when it is short).
template <class T>
void Reserve(Array<T>& array, int needed, int spare, int keep) {
    // Here count is the number of slots, not of elements in use, so the caller has to pass in
    // 'keep' how many are worth copying.
    if (array.count >= needed) return;
    Array<T> grown;
    grown.SetSize(needed + spare);
    if (keep > 0) std::memcpy(static_cast<void*>(grown.data), static_cast<const void*>(array.data), sizeof(T) * keep);
    array.Swap(grown);
}

}  // namespace

// Chunk comes last so that, within one level and class, the items ascend by chunk as Merge needs.
// Items equal in all three keys may end up in either order.
bool DecalItem_Compare(const DecalItem& a, const DecalItem& b) {
    if (a.lod != b.lod) return a.lod < b.lod;
    if ((a.code & 1) != (b.code & 1)) return (a.code & 1) < (b.code & 1);
    return a.chunk < b.chunk;
}

// ---- DecalLodGroup ----

void DecalLodGroup::RebuildRuns() {
    // The first pass counts the changes of chunk to size the array, the second fills it. Batches
    // of chunks 1, 1, 4 give two runs: first batch 0 with 2 batches, and first batch 2 with 1.
    // This yields one run per chunk only because batches of a chunk are neighbours.
    int n = 0;
    for (int i = 0; i < batchCount; ++i) {
        if (i == 0 || batches[i].chunk != batches[i - 1].chunk) ++n;
    }
    runs.SetSize(n);
    int run = -1;
    for (int i = 0; i < batchCount; ++i) {
        if (run >= 0 && batches[i].chunk == runs[run].chunk) {
            ++runs[run].batchCount;
        } else {
            ++run;
            runs[run] = DecalRun{static_cast<uint16_t>(i), 1, batches[i].chunk};
        }
    }
}

// Null when the chunk has no batches in this group. The pointer leads into runs, so it must not be
// used after RebuildRuns.
const DecalRun* DecalLodGroup::RunOf(int chunk) const {
    for (int i = 0; i < runs.count; ++i) {
        if (runs[i].chunk == chunk) return &runs[i];
    }
    return nullptr;
}

// A merge of two lists that both ascend by chunk: the group's batches and the items. It first
// plans the new layout as moves, then moves the data, then corrects indices. The items must share
// one level, and the source arrays must not be the group's own. The group's totals are not checked
// here, so the caller has to do it before the starts are narrowed to 16 bits.
int DecalLodGroup::Merge(const DecalItem* items, int count, const DecalVertex* sourceVertices,
                         const uint8_t* sourceBytes, const DecalTriangle* sourceTriangles) {
    if (count <= 0) return 0;
    DecalMoveList<DecalVertex> vertexMoves;
    DecalMoveList<uint8_t> byteMoves;
    DecalMoveList<DecalTriangle> triangleMoves;
    // The rebuilt batches, and the triangle ranges of extended batches whose
    // indices must be raised by the batch's former vertex count.
    Array<DecalItem> built;
    // The upper bound, reached when no item can join an existing batch.
    built.SetSize(batchCount + count);
    int builtCount = 0;
    struct Raise {
        int start, count, by;
    };
    Array<Raise> raises;
    raises.SetSize(count);
    int raiseCount = 0;

    int old = 0, next = 0;
    while (old < batchCount || next < count) {
        int chunk;
        if (old < batchCount && next < count) {
            // Takes the lower chunk at the two heads. Old chunks 1, 4 and new chunks 2, 4 are
            // handled as 1, 2, 4, with the old batches of 4 ahead of its new items.
            chunk = std::min<int>(batches[old].chunk, items[next].chunk);
        } else {
            chunk = old < batchCount ? batches[old].chunk : items[next].chunk;
        }
        // Reset for each chunk, so that an item cannot join a batch of the chunk before it.
        int last = -1;
        for (; old < batchCount && batches[old].chunk == chunk; ++old) {
            DecalItem b = batches[old];
            b.vertexStart = static_cast<uint16_t>(vertexMoves.Push(vertices.data, b.vertexStart, b.vertexCount));
            // Reads the start from batches[old], since b.vertexStart already holds the new place.
            byteMoves.Push(vertexBytes.data, batches[old].vertexStart, b.vertexCount);
            b.triangleStart = static_cast<uint16_t>(triangleMoves.Push(triangles.data, b.triangleStart, b.triangleCount));
            built[builtCount] = b;
            last = builtCount++;
        }
        for (; next < count && items[next].chunk == chunk; ++next) {
            const DecalItem& item = items[next];
            // Codes are compared whole, class bit included, since a batch is drawn with one
            // material. Only the chunk's last batch can grow: geometry appended to an earlier one
            // would not lie directly behind it.
            if (last >= 0 && built[last].code == item.code &&
                built[last].vertexCount + item.vertexCount <= kDecalBatchMaxVertices &&
                built[last].triangleCount + item.triangleCount <= kDecalBatchMaxTriangles) {
                // The chunk's last batch was pushed last: the new geometry
                // follows its own.
                DecalItem& b = built[last];
                vertexMoves.Push(sourceVertices, item.vertexStart, item.vertexCount);
                byteMoves.Push(sourceBytes, item.vertexStart, item.vertexCount);
                const int at = triangleMoves.Push(sourceTriangles, item.triangleStart, item.triangleCount);
                // Must come before b.vertexCount is updated. The item's triangles count from its
                // own vertex 0, which now follows the batch's vertices: joined to a batch of 40,
                // index 3 becomes 43.
                raises[raiseCount++] = Raise{at, item.triangleCount, b.vertexCount};
                b.vertexCount = static_cast<uint16_t>(b.vertexCount + item.vertexCount);
                b.triangleCount = static_cast<uint16_t>(b.triangleCount + item.triangleCount);
            } else {
                DecalItem b = item;
                b.vertexStart = static_cast<uint16_t>(vertexMoves.Push(sourceVertices, item.vertexStart, item.vertexCount));
                byteMoves.Push(sourceBytes, item.vertexStart, item.vertexCount);
                b.triangleStart =
                    static_cast<uint16_t>(triangleMoves.Push(sourceTriangles, item.triangleStart, item.triangleCount));
                built[builtCount] = b;
                // The new batch becomes the last one, so a following item of this chunk and code
                // can join it.
                last = builtCount++;
            }
        }
    }

    const int newVertices = vertexMoves.Total();
    const int newTriangles = triangleMoves.Total();
    // In place while the storage is large enough (every old range moves up
    // only); else into new storage.
    if (vertices.count >= newVertices && vertexBytes.count >= newVertices) {
        vertexMoves.Apply(true, vertices.data);
        byteMoves.Apply(true, vertexBytes.data);
    } else {
        Array<DecalVertex> grownVertices;
        grownVertices.SetSize(newVertices + kSpareVertices);
        Array<uint8_t> grownBytes;
        grownBytes.SetSize(newVertices + kSpareVertices);
        vertexMoves.Apply(false, grownVertices.data);
        byteMoves.Apply(false, grownBytes.data);
        vertices.Swap(grownVertices);
        vertexBytes.Swap(grownBytes);
    }
    if (triangles.count >= newTriangles) {
        triangleMoves.Apply(true, triangles.data);
    } else {
        Array<DecalTriangle> grown;
        grown.SetSize(newTriangles + kSpareTriangles);
        triangleMoves.Apply(false, grown.data);
        triangles.Swap(grown);
    }
    // Runs after the moves because the starts refer to the rebuilt array, and because it must
    // change the group's copy, not the caller's triangles.
    for (int r = 0; r < raiseCount; ++r) {
        for (int t = raises[r].start; t < raises[r].start + raises[r].count; ++t) {
            for (int k = 0; k < 3; ++k) triangles[t].v[k] = static_cast<uint16_t>(triangles[t].v[k] + raises[r].by);
        }
    }
    // Nothing is kept, as the copy below overwrites the batches in use.
    Reserve(batches, builtCount, kSpareBatches, 0);
    std::memcpy(static_cast<void*>(batches.data), built.data, sizeof(DecalItem) * builtCount);
    batchCount = builtCount;
    vertexCount = newVertices;
    triangleCount = newTriangles;
    RebuildRuns();
    return 1;
}

void DecalLodGroup::RemoveChunk(int chunk) {
    const DecalRun* run = RunOf(chunk);
    if (!run) return;
    // Copied out of the run because RebuildRuns replaces the array it points into.
    const int first = run->firstBatch;
    const int n = run->batchCount;
    const int end = first + n;
    int vertexGap = 0, triangleGap = 0;
    for (int i = first; i < end; ++i) {
        vertexGap += batches[i].vertexCount;
        triangleGap += batches[i].triangleCount;
    }
    if (end < batchCount) {
        // Storage follows batch order, so everything from the next batch's start to the end is the
        // part to close up. With a gap of 30 vertices, a batch starting at 100 moves to 70.
        // Triangle indices need no change, being relative to their batch.
        const int vertexFrom = batches[end].vertexStart;
        const int triangleFrom = batches[end].triangleStart;
        const int vertexRest = vertexCount - vertexFrom;
        const int triangleRest = triangleCount - triangleFrom;
        std::memmove(static_cast<void*>(vertices.data + vertexFrom - vertexGap), vertices.data + vertexFrom,
                     sizeof(DecalVertex) * vertexRest);
        std::memmove(vertexBytes.data + vertexFrom - vertexGap, vertexBytes.data + vertexFrom, vertexRest);
        std::memmove(static_cast<void*>(triangles.data + triangleFrom - triangleGap), triangles.data + triangleFrom,
                     sizeof(DecalTriangle) * triangleRest);
        for (int i = end; i < batchCount; ++i) {
            DecalItem b = batches[i];
            b.vertexStart = static_cast<uint16_t>(b.vertexStart - vertexGap);
            b.triangleStart = static_cast<uint16_t>(b.triangleStart - triangleGap);
            // Writing n places lower is fine in ascending order: the slot written has already been
            // read or belongs to the removed chunk.
            batches[i - n] = b;
        }
    }
    batchCount -= n;
    vertexCount -= vertexGap;
    triangleCount -= triangleGap;
    RebuildRuns();
}

// The other group is left with this one's former storage and zero counts. Add uses it to carry
// groups into a longer array without copying geometry.
void DecalLodGroup::MoveFrom(DecalLodGroup& other) {
    runs.Swap(other.runs);
    batches.Swap(other.batches);
    vertices.Swap(other.vertices);
    vertexBytes.Swap(other.vertexBytes);
    triangles.Swap(other.triangles);
    batchCount = other.batchCount;
    vertexCount = other.vertexCount;
    triangleCount = other.triangleCount;
    other.batchCount = other.vertexCount = other.triangleCount = 0;
}

// ---- DecalSet ----

void DecalSet::Clear() {
    records.Clear();
    recordCount = 0;
    lodGroups.Clear();
}

void DecalSet::AppendRecord(const DecalRecord& record) {
    if (recordCount == records.count) {
        Array<DecalRecord> grown;
        // Room grows by 11 slots when full: the first record makes 11, the twelfth makes 22.
        grown.SetSize(recordCount + 11);
        if (recordCount > 0) std::memcpy(static_cast<void*>(grown.data), records.data, sizeof(DecalRecord) * recordCount);
        records.Swap(grown);
    }
    records[recordCount++] = record;
}

int DecalSet::Add(const Matrix4f& frame, float size, const Matrix4f* worlds, int stride, DecalItem* items, int count,
                  const DecalVertex* vertices, const uint8_t* bytes, const DecalTriangle* triangles) {
    if (count <= 0) return 0;

    // 1. LOD groups.
    int m = lodGroups.count - 1;
    // Starts from the highest existing level, so the group array can grow but not shrink.
    for (int i = 0; i < count; ++i) m = std::max<int>(m, items[i].lod);
    if (m >= lodGroups.count) {
        if (m > kDecalMaxLods - 1) ErrGeneral("Decal max lod is %i", m);
        Array<DecalLodGroup> grown;
        grown.SetSize(m + 1);
        for (int k = 0; k < lodGroups.count; ++k) grown[k].MoveFrom(lodGroups[k]);
        lodGroups.Swap(grown);
    }

    // 2. Records: one per chunk of the items.
    const int recordsBefore = recordCount;
    for (int i = 0; i < count; ++i) {
        // The class bit is shifted out, so the items of one decal may differ in it but not in
        // material.
        if (items[i].code >> 1 != items[0].code >> 1) ErrGeneral("Decal matcode mismatch");
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = items[j].chunk == items[i].chunk;
        if (seen) continue;
        DecalRecord record{};
        record.code = items[0].code;
        record.chunk = items[i].chunk;
        record.size = size;
        if (worlds) {
            // Kept in the chunk's space, so the record stays valid as the chunk moves; GrabDecals
            // multiplies by the chunk's world to get back.
            record.frame.RelativeTo(frame, WorldOf(worlds, stride, items[i].chunk));
        } else {
            record.frame = frame;
        }
        AppendRecord(record);
    }

    // 3. Items by LOD, class bit and chunk.
    std::sort(items, items + count, DecalItem_Compare);

    // 4. The limits of every LOD run.
    int expected = 0;
    for (int i = 0; i < count;) {
        const int lod = items[i].lod;
        int code = 0;
        // The levels must run from 0 without a gap: items of levels 0 and 2 alone fail at the
        // second run.
        if (lod != expected) ErrGeneral("Decal LODs");
        if (items[i].vertexCount > kDecalBatchMaxVertices) code = kDecalTooManyVertices;
        else if (items[i].triangleCount > kDecalBatchMaxTriangles) code = kDecalTooManyTriangles;
        int vertexTotal = 0, triangleTotal = 0;
        int j = i;
        for (; j < count && items[j].lod == lod; ++j) {
            vertexTotal += items[j].vertexCount;
            triangleTotal += items[j].triangleCount;
        }
        const DecalLodGroup& group = lodGroups[lod];
        // The totals cover both classes of the level, since both are merged into the same group.
        if (!code && vertexTotal + group.vertexCount > kDecalGroupMaxVertices) code = kDecalTooManyVertices;
        if (!code && triangleTotal + group.triangleCount > kDecalGroupMaxTriangles) code = kDecalTooManyTriangles;
        if (code) {
            // The new records were appended at the end, so restoring the count drops them. No
            // level has been merged yet.
            recordCount = recordsBefore;
            return code;
        }
        ++expected;
        i = j;
    }

    // 5. Merge each LOD run, class bit 0 before 1.
    for (int i = 0; i < count;) {
        int j = i;
        while (j < count && items[j].lod == items[i].lod) ++j;
        // Each class is merged by itself because chunks ascend only within a class: chunks 1, 3 of
        // class 0 may be followed by chunk 1 of class 1, which would break the order Merge needs.
        int split = i;
        while (split < j && !(items[split].code & 1)) ++split;
        DecalLodGroup& group = lodGroups[items[i].lod];
        if (split > i) {
            const int r = group.Merge(items + i, split - i, vertices, bytes, triangles);
            if (r <= 0) return r;
        }
        if (j > split) {
            const int r = group.Merge(items + split, j - split, vertices, bytes, triangles);
            if (r <= 0) return r;
        }
        i = j;
    }
    return 1;
}

int DecalSet::AddFromScratch(const Matrix4f& frame, float size, const Matrix4f* worlds, int stride) {
    DecalScratchRec& s = DecalScratch;
    // An empty scratch gives 0, which AddCollected reports as -8. Otherwise Add sorts the
    // scratch's items in place.
    if (s.items.count <= 0 || s.vertices.count <= 0 || s.triangles.count <= 0) return 0;
    return Add(frame, size, worlds, stride, s.items.data, s.items.count, s.vertices.data, s.vertexBytes.data,
               s.triangles.data);
}

void DecalSet::RemoveChunk(int chunk) {
    if (recordCount == 0) return;
    for (int i = 0; i < recordCount;) {
        if (records[i].chunk == chunk) {
            // The last record fills the hole and i stays, because that record has not been tested
            // yet. The order of records is not kept.
            records[i] = records[--recordCount];
        } else {
            ++i;
        }
    }
    for (int k = 0; k < lodGroups.count; ++k) lodGroups[k].RemoveChunk(chunk);
}

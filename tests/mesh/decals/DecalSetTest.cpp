// Decal sets: records per chunk, LOD groups, the merge of new geometry into
// per-chunk batches (extension within the batch limits, a new batch for
// another material), the removal of a chunk, the group limits that leave
// the set as it was, and the messages of malformed additions.
#include "mesh/decals/DecalSet.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Geometry of new items: 'vertices' vertices (x = their index in the
// source) and fans of triangles over each item's own vertices.
struct Source {
    std::vector<DecalVertex> vertices;
    std::vector<uint8_t> bytes;
    std::vector<DecalTriangle> triangles;
    std::vector<DecalItem> items;

    // Both start indices are taken from the current sizes before anything is pushed, so items lie
    // back to back in the source. Counts and starts are narrowed to 16 bits.
    void Item(int lod, int chunk, int code, int vertices_, int triangles_) {
        DecalItem item{};
        item.lod = static_cast<uint8_t>(lod);
        item.chunk = static_cast<uint8_t>(chunk);
        item.code = static_cast<uint16_t>(code);
        item.vertexStart = static_cast<uint16_t>(vertices.size());
        item.vertexCount = static_cast<uint16_t>(vertices_);
        item.triangleStart = static_cast<uint16_t>(triangles.size());
        item.triangleCount = static_cast<uint16_t>(triangles_);
        for (int i = 0; i < vertices_; ++i) {
            DecalVertex v{};
            // The vertex is not pushed yet, so x is its index in the source. The byte below is
            // taken after the push and is one higher: the sixth vertex has x 5 and byte 6. Tests
            // use the pair to see that vertices and bytes move together.
            v.position[0] = static_cast<float>(vertices.size());
            // The chunk number in y lets a test tell whose vertex it finds once batches have
            // shifted.
            v.position[1] = static_cast<float>(chunk);
            vertices.push_back(v);
            bytes.push_back(static_cast<uint8_t>(vertices.size()));
        }
        for (int t = 0; t < triangles_; ++t) {
            // The modulo keeps k + 1 inside the item however many triangles are asked for: 5
            // vertices give k 1, 2, 3 and then 1 again. An item of 3 vertices can so carry 6001
            // triangles. With 2 vertices or fewer, k is 0 and the modulo by zero is avoided.
            const int k = vertices_ > 2 ? 1 + t % (vertices_ - 2) : 0;
            triangles.push_back(DecalTriangle{{0, static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1)}});
        }
        items.push_back(item);
    }
    int AddTo(DecalSet& set, const Matrix4f* worlds = nullptr, int stride = 0) {
        Matrix4f frame;
        frame.SetIdentity();
        // Element 12 is the translation along x. The tests of chunk space subtract a chunk's own
        // offset from this 7.
        frame.m[12] = 7.0f;
        return set.Add(frame, 0.5f, worlds, stride, items.data(), static_cast<int>(items.size()), vertices.data(),
                       bytes.data(), triangles.data());
    }
};

// The batches of a group as (chunk, code, vertexStart, vertexCount,
// triangleStart, triangleCount) and the group's invariants checked.
std::vector<std::vector<int>> Batches(const DecalLodGroup& g) {
    // The checks below are EXPECT, not ASSERT, because a fatal assertion cannot be used in a
    // function that returns a value.
    std::vector<std::vector<int>> out;
    // Running totals of the batches passed so far. Each batch must start exactly there, and at the
    // end the totals must equal the group's counts, so gaps and overlaps both fail.
    int vertices = 0, triangles = 0;
    for (int i = 0; i < g.batchCount; ++i) {
        const DecalItem& b = g.batches[i];
        out.push_back({b.chunk, b.code, b.vertexStart, b.vertexCount, b.triangleStart, b.triangleCount});
        EXPECT_EQ(b.vertexStart, vertices) << "batch " << i << " follows the one before";
        EXPECT_EQ(b.triangleStart, triangles) << i;
        if (i > 0) {
            EXPECT_LE(g.batches[i - 1].chunk, b.chunk) << "ascending chunks";
        }
        for (int t = b.triangleStart; t < b.triangleStart + b.triangleCount; ++t) {
            // Triangle indices count from the batch's first vertex, not the group's. That is why a
            // batch can move within the group without its triangles being rewritten.
            for (int k = 0; k < 3; ++k) EXPECT_LT(g.triangles[t].v[k], b.vertexCount) << "own vertices";
        }
        vertices += b.vertexCount;
        triangles += b.triangleCount;
    }
    EXPECT_EQ(vertices, g.vertexCount);
    EXPECT_EQ(triangles, g.triangleCount);
    // Runs must cover the batches in order without a gap, each holding batches of one chunk.
    int covered = 0;
    for (int r = 0; r < g.runs.count; ++r) {
        const DecalRun& run = g.runs[r];
        EXPECT_EQ(run.firstBatch, covered);
        for (int i = run.firstBatch; i < run.firstBatch + run.batchCount; ++i) {
            EXPECT_EQ(g.batches[i].chunk, run.chunk);
        }
        covered += run.batchCount;
    }
    EXPECT_EQ(covered, g.batchCount);
    return out;
}

TEST(DecalSets, TheFirstDecal) {
    DecalSet set;
    Source s;
    // Chunk 3 is listed before chunk 1 on purpose: records keep the order of the source, while
    // batches are sorted by chunk. Chunk 3 also appears at two levels and still gets one record.
    s.Item(0, 3, 4, 5, 3);
    s.Item(0, 1, 4, 4, 2);
    s.Item(1, 3, 4, 3, 1);
    ASSERT_EQ(s.AddTo(set), 1);
    ASSERT_EQ(set.RecordCount(), 2) << "one record per chunk";
    EXPECT_EQ(set.Record(0).chunk, 3);
    EXPECT_EQ(set.Record(1).chunk, 1);
    EXPECT_EQ(set.Record(0).code, 4);
    EXPECT_EQ(set.Record(0).size, 0.5f);
    EXPECT_EQ(set.Record(0).frame.m[12], 7.0f) << "no world matrices: the frame as given";
    ASSERT_EQ(set.LodGroupCount(), 2);
    // Chunk 1 comes first with 4 vertices and 2 triangles, so chunk 3 starts at vertex 4 and
    // triangle 2.
    EXPECT_EQ(Batches(set.LodGroup(0)), (std::vector<std::vector<int>>{{1, 4, 0, 4, 0, 2}, {3, 4, 4, 5, 2, 3}}));
    EXPECT_EQ(Batches(set.LodGroup(1)), (std::vector<std::vector<int>>{{3, 4, 0, 3, 0, 1}}));
    // Chunk 1's vertices came from the source's second item.
    EXPECT_EQ(set.LodGroup(0).vertices[0].position[0], 5.0f);
    EXPECT_EQ(set.LodGroup(0).vertexBytes[0], 6);
    EXPECT_EQ(set.LodGroup(0).runs.count, 2);
}

TEST(DecalSets, ASecondDecalExtendsOrFollowsTheChunksBatch) {
    DecalSet set;
    Source first;
    first.Item(0, 1, 4, 4, 2);
    first.Item(0, 2, 4, 3, 1);
    ASSERT_EQ(first.AddTo(set), 1);
    Source same;
    same.Item(0, 1, 4, 3, 1);
    ASSERT_EQ(same.AddTo(set), 1);
    // Chunk 1's batch grew by 3 vertices; chunk 2's moved up.
    EXPECT_EQ(Batches(set.LodGroup(0)), (std::vector<std::vector<int>>{{1, 4, 0, 7, 0, 3}, {2, 4, 7, 3, 3, 1}}));
    // The batch had 2 triangles, so index 2 is the first one added. Its source index 0 becomes 0 +
    // 4.
    const DecalTriangle& added = set.LodGroup(0).triangles[2];
    EXPECT_EQ(added.v[0], 4) << "raised by the batch's former 4 vertices";
    EXPECT_EQ(set.LodGroup(0).vertices[4].position[0], 0.0f) << "the new vertices right after the batch's own";
    EXPECT_EQ(set.LodGroup(0).vertices[7].position[1], 2.0f) << "chunk 2's vertices moved up";
    Source other;
    // Code 6 against 4 is material index 3 against 2, since the index sits above the lowest bit.
    other.Item(0, 1, 6, 3, 1);
    ASSERT_EQ(other.AddTo(set), 1);
    EXPECT_EQ(Batches(set.LodGroup(0)),
              (std::vector<std::vector<int>>{{1, 4, 0, 7, 0, 3}, {1, 6, 7, 3, 3, 1}, {2, 4, 10, 3, 4, 1}}))
        << "another material: a new batch after the chunk's";
    EXPECT_EQ(set.LodGroup(0).runs[0].batchCount, 2);
    // Records are not merged as batches are: 2 from the first addition and 1 from each of the
    // other two.
    EXPECT_EQ(set.RecordCount(), 4);
}

TEST(DecalSets, AFullBatchGetsAFollower) {
    DecalSet set;
    Source a;
    a.Item(0, 1, 2, 2000, 100);
    ASSERT_EQ(a.AddTo(set), 1);
    Source b;
    b.Item(0, 1, 2, 1001, 100);
    ASSERT_EQ(b.AddTo(set), 1);
    EXPECT_EQ(set.LodGroup(0).batchCount, 2) << "3001 vertices would pass 3000";
    Source c;
    c.Item(0, 2, 2, 1000, 100);
    EXPECT_EQ(c.AddTo(set), 1);
    EXPECT_EQ(Batches(set.LodGroup(0)).size(), 3u);
}

TEST(DecalSets, GroupLimitsLeaveTheSetAsItWas) {
    DecalSet set;
    Source a;
    a.Item(0, 1, 2, 2900, 2900);
    ASSERT_EQ(a.AddTo(set), 1);
    struct Case {
        // With 2900 triangles in the group, 101 more make 3001 and are refused, while 100 more
        // make exactly 3000 and fit. The accepted case must stay last, because the refused ones
        // expect the group still at 2900 vertices.
        int vertices, triangles, expected;
    } cases[] = {{3001, 1, -101}, {100, 101, -102}, {2000, 6001, -102}, {100, 100, 1}};
    for (const Case& c : cases) {
        const int records = set.RecordCount();
        Source s;
        s.Item(0, 2, 2, c.vertices, c.triangles);
        EXPECT_EQ(s.AddTo(set), c.expected) << c.vertices << " " << c.triangles;
        if (c.expected < 0) {
            EXPECT_EQ(set.RecordCount(), records);
            EXPECT_EQ(set.LodGroup(0).vertexCount, 2900);
        }
    }
    EXPECT_EQ(set.LodGroup(0).triangleCount, 3000);
    Source item;
    item.Item(0, 3, 2, 3001, 1);
    EXPECT_EQ(item.AddTo(set), -101) << "an item above 3000 vertices";
    Source items;
    items.Item(0, 3, 2, 3, 6001);
    EXPECT_EQ(items.AddTo(set), -102) << "an item above 6000 triangles";
}

TEST(DecalSets, MalformedAdditions) {
    DecalSet set;
    Source deep;
    // Level 3 itself is already refused.
    deep.Item(3, 1, 2, 3, 1);
    EXPECT_EQ(RaisedText([&] { deep.AddTo(set); }), "ERROR: Decal max lod is 3\n");
    Source mixed;
    mixed.Item(0, 1, 2, 3, 1);
    mixed.Item(0, 2, 4, 3, 1);
    EXPECT_EQ(RaisedText([&] { mixed.AddTo(set); }), "ERROR: Decal matcode mismatch\n");
    Source gap;
    // The set is still empty, so an item at level 1 has no level 0 group before it.
    gap.Item(1, 1, 2, 3, 1);
    EXPECT_EQ(RaisedText([&] { gap.AddTo(set); }), "ERROR: Decal LODs\n");
    DecalItem none{};
    Matrix4f frame;
    frame.SetIdentity();
    // With a count of zero the null arrays do not matter, and the result is 0 rather than an
    // error.
    EXPECT_EQ(set.Add(frame, 1.0f, nullptr, 0, &none, 0, nullptr, nullptr, nullptr), 0);
    // Codes of material indices above 127 stay apart.
    DecalSet wide;
    Source high;
    // 200 << 1 is 400, which needs more than 8 bits. Cut to a byte it would be 144, and the index
    // would read back as 72.
    high.Item(0, 1, 200 << 1, 3, 1);
    ASSERT_EQ(high.AddTo(wide), 1);
    EXPECT_EQ(wide.Record(0).code >> 1, 200);
    EXPECT_EQ(wide.LodGroup(0).batches[0].code >> 1, 200);
}

TEST(DecalSets, TheClassBitMergesSeparately) {
    DecalSet set;
    Source s;
    // Codes 5 and 4 both give material index 2, so the addition is no mismatch, yet the differing
    // lowest bit keeps them in separate batches.
    s.Item(0, 1, 5, 3, 1);
    s.Item(0, 1, 4, 4, 2);
    ASSERT_EQ(s.AddTo(set), 1);
    // Class 0 first, then class 1 after the chunk's batch.
    EXPECT_EQ(Batches(set.LodGroup(0)), (std::vector<std::vector<int>>{{1, 4, 0, 4, 0, 2}, {1, 5, 4, 3, 2, 1}}));
}

TEST(DecalSets, FramesIntoTheChunksSpace) {
    Matrix4f worlds[3];
    for (Matrix4f& m : worlds) m.SetIdentity();
    worlds[2].m[12] = 5.0f;  // chunk 2 lies at x 5
    DecalSet set;
    Source s;
    s.Item(0, 2, 2, 3, 1);
    // The stride is in bytes, and the chunk number selects the matrix: chunk 2 takes worlds[2].
    ASSERT_EQ(s.AddTo(set, worlds, static_cast<int>(sizeof(Matrix4f))), 1);
    EXPECT_EQ(set.Record(0).frame.m[12], 2.0f) << "x 7 in the object is x 2 in chunk 2";
    DecalSet one;
    Source t;
    t.Item(0, 2, 2, 3, 1);
    ASSERT_EQ(t.AddTo(one, &worlds[2], 0), 1);
    EXPECT_EQ(one.Record(0).frame.m[12], 2.0f) << "stride 0: one matrix for all";
}

TEST(DecalSets, RemovingAChunk) {
    DecalSet set;
    Source s;
    s.Item(0, 1, 2, 4, 2);
    s.Item(0, 2, 2, 5, 3);
    s.Item(0, 3, 2, 3, 1);
    // Chunk 2 is present at both levels, and at level 1 it is the only one, so its removal must
    // empty that group.
    s.Item(1, 2, 2, 3, 1);
    ASSERT_EQ(s.AddTo(set), 1);
    set.RemoveChunk(2);
    EXPECT_EQ(set.RecordCount(), 2);
    for (int i = 0; i < set.RecordCount(); ++i) EXPECT_NE(set.Record(i).chunk, 2);
    // Chunk 3 moves from vertex 9 to 4 and from triangle 5 to 2, closing the hole of 5 vertices
    // and 3 triangles.
    EXPECT_EQ(Batches(set.LodGroup(0)), (std::vector<std::vector<int>>{{1, 2, 0, 4, 0, 2}, {3, 2, 4, 3, 2, 1}}));
    EXPECT_EQ(set.LodGroup(0).vertices[4].position[1], 3.0f) << "chunk 3's vertices moved down";
    EXPECT_EQ(set.LodGroup(1).batchCount, 0);
    EXPECT_EQ(set.LodGroup(1).runs.count, 0);
    // Removing a chunk that the set does not hold changes nothing.
    set.RemoveChunk(9);
    EXPECT_EQ(set.RecordCount(), 2);
}

}  // namespace

// Height-map meshes: the grid and its cell lists, point and ray queries,
// the BSP, and the construction's refusals.
#include "mesh/heightmap/HeightMapMesh.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Faces and planes stay the caller's: the fixture keeps them.
struct Ground {
    std::vector<Vec3f> vertices;
    std::vector<uint16_t> faces;
    std::vector<Vec4f> planes;

    int Add(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        for (int k = 0; k < 3; ++k) faces.push_back(static_cast<uint16_t>(base + k));
        Vec3f ab, ac, n;
        ab.SetDiff(b, a);
        ac.SetDiff(c, a);
        n.SetCross(ab, ac);
        n.Normalize();
        planes.push_back(Vec4f{n.x, n.y, n.z, -n.Dot(a)});
        return static_cast<int>(planes.size()) - 1;
    }
    std::unique_ptr<HeightMapMesh> Build() {
        return std::make_unique<HeightMapMesh>(static_cast<int>(vertices.size()), &vertices[0].x,
                                               static_cast<int>(sizeof(Vec3f)), static_cast<int>(planes.size()),
                                               faces.data(), planes.data());
    }
};

// The unit square at height h, two faces split along y = x.
Ground Square(float h) {
    Ground g;
    g.Add({0, 0, h}, {1, 0, h}, {1, 1, h});
    g.Add({0, 0, h}, {1, 1, h}, {0, 1, h});
    return g;
}

TEST(HeightMapMesh, ASquareOfTwoFacesHasThreeColumnsAndFourRows) {
    Ground g = Square(2);
    auto hmm = g.Build();
    EXPECT_EQ(hmm->nx, 3);
    EXPECT_EQ(hmm->ny, 4);
    EXPECT_FLOAT_EQ(hmm->cellWidth, 1.0f / 3);
    EXPECT_FLOAT_EQ(hmm->cellHeight, 0.25f);
    // Every cell is at the border or on the diagonal: lists, none covered whole.
    EXPECT_EQ(hmm->cellLists[0], 0);
    int both = 0, one = 0;
    for (int c = 0; c < 12; ++c) {
        const int at = hmm->cells[c];
        ASSERT_GT(at, 0) << c;
        ASSERT_GT(hmm->cellLists[at], 0) << c;
        (hmm->cellLists[at] == 2 ? both : one)++;
    }
    EXPECT_EQ(both, 6);  // the cells the diagonal crosses
    EXPECT_EQ(one, 6);
    EXPECT_EQ(hmm->FindFace(0.9f, 0.2f), 0);
    EXPECT_EQ(hmm->FindFace(0.2f, 0.9f), 1);
    EXPECT_EQ(hmm->FindFace(0.5f, 0.5f), 0);  // on the shared edge: the first listed
    EXPECT_FLOAT_EQ(hmm->FaceHeight(1, 0.2f, 0.9f), 2.0f);
    EXPECT_EQ(hmm->FindFace(1.5f, 0.5f), -1);
    EXPECT_EQ(hmm->FindFace(0.5f, -2.0f), -1);
    EXPECT_EQ(hmm->FindFace(NAN, 0.5f), -1);
}

TEST(HeightMapMesh, ASingleFaceLeavesTheRestOfItsGridEmpty) {
    Ground g;
    g.Add({0, 0, 1}, {4, 0, 1}, {0, 2, 1});
    auto hmm = g.Build();
    // nx = trunc(sqrt(3 dx / dy)) + 1 = trunc(sqrt 6) + 1; ny = trunc(3 / 2) + 1.
    EXPECT_EQ(hmm->nx, 3);
    EXPECT_EQ(hmm->ny, 2);
    EXPECT_EQ(hmm->cells[2 + 3 * 1], 0);  // the far corner lies beyond the hypotenuse
    EXPECT_EQ(hmm->FindFace(0.5f, 0.5f), 0);
    EXPECT_EQ(hmm->FindFace(3.9f, 1.9f), -1);  // inside the box, outside the face
}

TEST(HeightMapMesh, ACellInsideOneFaceNamesItWhole) {
    // Two large faces and six small ones in a corner make a 5 x 6 grid.
    Ground g;
    g.Add({0, 0, 0}, {12, 0, 0}, {12, 12, 0});
    const int upper = g.Add({0, 0, 0}, {12, 12, 0}, {0, 12, 0});
    for (int i = 0; i < 6; ++i) g.Add({0.1f * i, 0, 1}, {0.1f * i + 0.1f, 0, 1}, {0.1f * i, 0.1f, 1});
    auto hmm = g.Build();
    ASSERT_EQ(hmm->nx, 5);
    ASSERT_EQ(hmm->ny, 6);
    const int at = hmm->cells[1 + 5 * 3];  // x 2.4 .. 4.8, y 6 .. 8
    ASSERT_GT(at, 0);
    EXPECT_EQ(hmm->cellLists[at], ~upper);
    EXPECT_EQ(hmm->FindFace(3.5f, 7), upper);
    // Where the small faces lie over the large one, the first listed wins.
    EXPECT_EQ(hmm->FindFace(0.55f, 0.01f), 0);
}

TEST(HeightMapMesh, FindFaceAgreesWithASearchOfAllFaces) {
    // A 6 x 6 deck of uneven height.
    Ground g;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    auto z = [&](int i, int j) { return 0.3f * std::sin(1.3f * i + 0.7f * j); };
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const Vec3f a{float(i), float(j), z(i, j)}, b{float(i + 1), float(j), z(i + 1, j)};
            const Vec3f c{float(i + 1), float(j + 1), z(i + 1, j + 1)}, d{float(i), float(j + 1), z(i, j + 1)};
            g.Add(a, b, c);
            g.Add(a, c, d);
        }
    }
    auto hmm = g.Build();
    for (int k = 0; k < 2000; ++k) {
        const float x = unit(random) * 6, y = unit(random) * 6;
        int expected = -1;
        for (int f = 0; f < static_cast<int>(g.planes.size()) && expected < 0; ++f) {
            if (HeightMapMesh::TriangleContains(x, y, g.vertices[g.faces[3 * f]], g.vertices[g.faces[3 * f + 1]],
                                                g.vertices[g.faces[3 * f + 2]]))
                expected = f;
        }
        ASSERT_EQ(hmm->FindFace(x, y), expected) << x << " " << y;
        // A ray straight down meets that face at its height.
        const float h = hmm->FaceHeight(expected, x, y);
        const float t = hmm->RayHit(Vec3f{x, y, 10}, Vec3f{x, y, -10});
        EXPECT_NEAR(10 - 20 * t, h, 1e-4) << x << " " << y;
    }
}

TEST(HeightMapMesh, Rays) {
    Ground g = Square(2);
    g.Add({3, 0, 0}, {4, 0, 1}, {4, 1, 1});  // a ramp rising along x
    auto hmm = g.Build();
    EXPECT_NEAR(hmm->RayHit(Vec3f{0.5f, 0.5f, 5}, Vec3f{0.5f, 0.5f, -5}), 0.3f, 1e-6);
    EXPECT_EQ(hmm->RayHit(Vec3f{0.5f, 0.5f, -5}, Vec3f{0.5f, 0.5f, 5}), -1.0f);  // from below
    EXPECT_EQ(hmm->RayHit(Vec3f{0.5f, 0.5f, 5}, Vec3f{0.5f, 0.5f, 3}), -1.0f);   // stops short
    EXPECT_EQ(hmm->RayHit(Vec3f{2, 0.5f, 5}, Vec3f{2, 0.5f, -5}), -1.0f);        // between them
    // Horizontal rays (no z slab is tested): into the ramp's upper side at
    // x = 3.75, and from behind it.
    EXPECT_NEAR(hmm->RayHit(Vec3f{2, 0.5f, 0.75f}, Vec3f{5, 0.5f, 0.75f}), 7.0f / 12, 1e-6);
    EXPECT_EQ(hmm->RayHit(Vec3f{5, 0.5f, 0.75f}, Vec3f{2, 0.5f, 0.75f}), -1.0f);
}

TEST(HeightMapMesh, TheFirstLeafWithAHitAnswersThoughANearerFaceLiesBeyond) {
    Ground g;
    g.Add({0, 0, 0}, {10, 0, 0}, {10, 1, 0});   // long, spanning the split
    g.Add({0, 2, 0}, {1, 2, 5}, {1, 3, 5});     // steep, raising the lower box
    g.Add({1, 2, 0}, {2, 2, 0}, {2, 3, 0});
    g.Add({5, 2, 0}, {6, 2, 0}, {6, 3, 0});
    const int raised = g.Add({7, 0, 0.5f}, {8, 0, 0.5f}, {8, 1, 0.5f});
    g.Add({9, 2, 0}, {10, 2, 0}, {10, 3, 0});
    auto hmm = g.Build();
    // A root split at x = 5.5 (the middle pair of the face extents) and two leaves.
    ASSERT_EQ(hmm->nodes.count, 3);
    EXPECT_EQ(hmm->nodes[0].axis, 0);
    EXPECT_FLOAT_EQ(hmm->nodes[0].plane.w, -5.5f);
    EXPECT_EQ(hmm->nodes[hmm->nodes[0].first].axis, -1);
    EXPECT_EQ(hmm->leafLists[hmm->nodes[hmm->nodes[0].first].second], 4);
    // Moving up x, the lower leaf comes first and its long face answers at
    // 10/11, though the raised face is met at 9/11.
    EXPECT_NEAR(hmm->RayHit(Vec3f{3, 0.5f, 5}, Vec3f{8.5f, 0.5f, -0.5f}), 10.0f / 11, 1e-6);
    EXPECT_EQ(hmm->FindFace(7.5f, 0.25f), 0);
    EXPECT_GE(raised, 0);
}

TEST(HeightMapMesh, TheBspStopsAtItsDepthAndLeafSize) {
    Ground g;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const float x = float(i), y = float(j);
            g.Add({x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0});
            g.Add({x, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0});
        }
    }
    auto hmm = g.Build();
    // Every leaf holds its count and faces; walking from the root reaches
    // every node at depth 11 at most.
    std::vector<std::pair<int, int>> stack{{0, 0}};
    int leaves = 0, deepest = 0;
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        const BspNode& n = hmm->nodes[node];
        if (n.axis < 0) {
            ++leaves;
            const int count = hmm->leafLists[n.second];
            EXPECT_GT(count, 0);
            EXPECT_TRUE(count <= 4 || depth == 11) << count << " at " << depth;
        } else {
            EXPECT_GT(n.first, node);
            EXPECT_GT(n.second, node);
            stack.push_back({n.first, depth + 1});
            stack.push_back({n.second, depth + 1});
        }
    }
    EXPECT_LE(deepest, 11);
    EXPECT_GT(leaves, 100);
    EXPECT_NEAR(hmm->RayHit(Vec3f{20.3f, 17.6f, 3}, Vec3f{20.3f, 17.6f, -1}), 0.75f, 1e-6);
}

TEST(HeightMapMesh, RefusedGrounds) {
    const Vec3f v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t face[3] = {0, 1, 2};
    const uint16_t wrongFace[6] = {0, 1, 2, 0, 9, 2};
    const Vec4f up[2] = {{0, 0, 1, 0}, {0, 0, 1, 0}};
    const Vec4f flat{0.99999f, 0, 0.0001f, 0}, almost{0.99999f, 0, 0.00011f, 0};
    const Vec3f strip[3] = {{5, 0, 0}, {5, 10, 0}, {5, 10, 1}};
    const int stride = static_cast<int>(sizeof(Vec3f));
    struct Case {
        const char* why;
        int vertices;
        const Vec3f* at;
        int stride;
        int faces;
        const uint16_t* list;
        const Vec4f* planes;
        const char* message;
    } cases[] = {
        {"no vertices", 0, v, stride, 1, face, up, "INTERNAL ERROR: HMM: 0\n"},
        {"no faces", 3, v, stride, 0, face, up, "INTERNAL ERROR: HMM: 0\n"},
        {"stride below 12", 3, v, 8, 1, face, up, "INTERNAL ERROR: HMM: 0\n"},
        {"c = 0.0001", 3, v, stride, 1, face, &flat, "INTERNAL ERROR: HMM: vertical\n"},
        {"c = 0.00011", 3, v, stride, 1, face, &almost, "(nothing raised)"},
        {"all at one x", 3, strip, stride, 1, face, up, "INTERNAL ERROR: HMM: bb 0\n"},
        {"a face past the vertices", 3, v, stride, 2, wrongFace, up, "INTERNAL ERROR: HMM: vertex index 9 of face 1\n"},
    };
    for (const Case& c : cases) {
        std::string raised = "(nothing raised)";
        testing::internal::CaptureStderr();
        try {
            HeightMapMesh hmm(c.vertices, &c.at->x, c.stride, c.faces, c.list, c.planes);
        } catch (const EngineError& e) {
            raised = e.what();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(raised, c.message) << c.why;
    }
}

TEST(HeightMapMesh, AGridBeyondTheIntRangeIsRefused) {
    // A strip 0.001 wide: about one column, and rows by the billion.
    const uint16_t face[3] = {0, 1, 2};
    const Vec4f up{0, 0, 1, 0};
    for (float length : {2e6f, 1e7f}) {
        const Vec3f strip[3] = {{0, 0, 0}, {0.001f, 0, 0}, {0, length, 0}};
        std::string raised;
        testing::internal::CaptureStderr();
        try {
            HeightMapMesh hmm(3, &strip[0].x, 12, 1, face, &up);
        } catch (const EngineError& e) {
            raised = e.what();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(raised, "ERROR: Not enough memory: Array[2147483647]\n") << length;
    }
}

TEST(HeightMapMesh, ALongThinGroundKeepsItsGridToAFewCellsAFace) {
    // One face a billion times longer than wide: the side across it is held
    // at 2 cells, and the side along it no longer follows the length.
    const struct {
        const char* why;
        Vec3f b, c;
    } cases[] = {
        {"long in x", {1e9f, 0, 0}, {0, 1, 0}},
        {"long in y", {1, 0, 0}, {0, 1e9f, 0}},
        {"long in x, moderately", {1e4f, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        Ground g;
        g.Add({0, 0, 0}, c.b, c.c);
        auto hmm = g.Build();
        EXPECT_LE(int64_t{hmm->nx} * hmm->ny, 32) << c.why;
        EXPECT_GE(hmm->nx, 2) << c.why;
        EXPECT_GE(hmm->ny, 2) << c.why;
        // Still the ground it was: inside the face, and beyond its long edge.
        EXPECT_EQ(hmm->FindFace(c.b.x * 0.25f, c.c.y * 0.25f), 0) << c.why;
        EXPECT_EQ(hmm->FindFace(c.b.x * 0.9f, c.c.y * 0.9f), -1) << c.why;
    }
}

TEST(HeightMapMesh, FacesStackedOverOneAnotherBeyondAFewDecksAreRefused) {
    for (int decks : {1, 8, 64}) {
        Ground g;
        for (int d = 0; d < decks; ++d) {
            g.Add({0, 0, float(d)}, {1, 0, float(d)}, {1, 1, float(d)});
            g.Add({0, 0, float(d)}, {1, 1, float(d)}, {0, 1, float(d)});
        }
        std::string raised = "(nothing raised)";
        testing::internal::CaptureStderr();
        try {
            auto hmm = g.Build();
            EXPECT_EQ(hmm->FindFace(0.9f, 0.1f), 0) << decks << ": the lowest deck's face listed first";
        } catch (const EngineError& e) {
            raised = e.what();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(raised, decks <= 8 ? "(nothing raised)" : "ERROR: HMM: overlapping faces\n") << decks;
    }
}

TEST(HeightMapMesh, TriangleContainsCountsItsEdges) {
    const Vec3f a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
    EXPECT_EQ(HeightMapMesh::TriangleContains(0.5f, 0.5f, a, b, c), 1);
    EXPECT_EQ(HeightMapMesh::TriangleContains(1, 1, a, b, c), 1);  // on the hypotenuse
    EXPECT_EQ(HeightMapMesh::TriangleContains(0, 0, a, b, c), 1);  // a corner
    EXPECT_EQ(HeightMapMesh::TriangleContains(1.01f, 1, a, b, c), 0);
    EXPECT_EQ(HeightMapMesh::TriangleContains(0.5f, 0.5f, a, c, b), 0);  // clockwise: nothing is inside
}

}  // namespace

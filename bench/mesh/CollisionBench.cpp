// Height-map queries through the grid and the BSP against a search of every
// face; support points by hill climbing against a scan of every vertex; the
// intersection search of two 158-vertex parts.
#include "mesh/collision/CollisPart.h"
#include "mesh/heightmap/HeightMapMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

// A deck of n x n cells of uneven height, two faces a cell.
struct Deck {
    // Vertices run row by row, n + 1 to a row. Face f owns faces[3f] to faces[3f + 2] and
    // planes[f], so the two vectors must grow together.
    std::vector<Vec3f> vertices;
    std::vector<uint16_t> faces;
    std::vector<Vec4f> planes;
    std::unique_ptr<HeightMapMesh> hmm;

    explicit Deck(int n) {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                vertices.push_back(Vec3f{float(i), float(j), 0.3f * std::sin(1.3f * i + 0.7f * j)});
        // Indices are 16-bit, which limits n to 255 (256 x 256 vertices). For n = 16, at(2, 3) is
        // 3 * 17 + 2 = 53.
        auto at = [&](int i, int j) { return static_cast<uint16_t>(j * (n + 1) + i); };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // Both faces share the diagonal from (i, j) to (i + 1, j + 1) and wind
                // counter-clockwise seen from above, so their normals point up. BM_AllFacesRayHit
                // depends on this when it drops faces by the sign of a dot product.
                const uint16_t quad[2][3] = {{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, {at(i, j), at(i + 1, j + 1), at(i, j + 1)}};
                for (const auto& f : quad) {
                    faces.insert(faces.end(), f, f + 3);
                    Vec3f ab, ac, normal;
                    ab.SetDiff(vertices[f[1]], vertices[f[0]]);
                    ac.SetDiff(vertices[f[2]], vertices[f[0]]);
                    normal.SetCross(ab, ac);
                    normal.Normalize();
                    // With this w, normal.Dot(p) + w is zero for a point p on the face and
                    // positive above it.
                    planes.push_back(Vec4f{normal.x, normal.y, normal.z, -normal.Dot(vertices[f[0]])});
                }
            }
        }
        // Built last, once the vectors have stopped growing: a later push_back could move the
        // storage these pointers address.
        hmm = std::make_unique<HeightMapMesh>(static_cast<int>(vertices.size()), &vertices[0].x, 12,
                                              static_cast<int>(planes.size()), faces.data(), planes.data());
    }
    const Vec3f& Corner(int f, int k) const { return vertices[faces[3 * f + k]]; }
};

// Points spread over the deck.
Vec3f Probe(int i, int n) {
    // fmod keeps both coordinates below n, so a probe starts over the deck. For n = 16, i = 1
    // gives about (9.89, 6.61) and i = 2 about (3.78, 12.72).
    const float x = std::fmod(i * 0.618034f * n, float(n)), y = std::fmod(i * 0.381966f * n + 0.5f, float(n));
    return Vec3f{x, y, 0};
}

void BM_HmmFindFace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Built before the loop, so the cost of building the mesh is not timed.
    Deck deck(n);
    int i = 0;
    for (auto _ : state) {
        const Vec3f p = Probe(i++, n);
        benchmark::DoNotOptimize(deck.hmm->FindFace(p.x, p.y));
    }
}

void BM_AllFacesFindFace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Deck deck(n);
    const int faceCount = static_cast<int>(deck.planes.size());
    int i = 0;
    for (auto _ : state) {
        const Vec3f p = Probe(i++, n);
        int found = -1;
        // Stops at the first face that contains the point, so the cost depends on where that face
        // lies in the list; -1 stays if there is none.
        for (int f = 0; f < faceCount && found < 0; ++f)
            if (HeightMapMesh::TriangleContains(p.x, p.y, deck.Corner(f, 0), deck.Corner(f, 1), deck.Corner(f, 2))) found = f;
        benchmark::DoNotOptimize(found);
    }
}

void BM_HmmRayHit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Deck deck(n);
    int i = 0;
    for (auto _ : state) {
        const Vec3f p = Probe(i++, n);
        // Heights stay within 0.3 of zero, so the drop from 5 to -5 passes right through the
        // deck's height range. It crosses height 0 halfway, at (x + 0.35, y - 0.2), which near an
        // edge can lie off the deck.
        benchmark::DoNotOptimize(deck.hmm->RayHit(Vec3f{p.x, p.y, 5}, Vec3f{p.x + 0.7f, p.y - 0.4f, -5}));
    }
}

void BM_AllFacesRayHit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Deck deck(n);
    const int faceCount = static_cast<int>(deck.planes.size());
    int i = 0;
    for (auto _ : state) {
        const Vec3f p = Probe(i++, n);
        // d is the difference of the two points BM_HmmRayHit passes, so t runs from 0 to 1 over
        // the same segment.
        const Vec3f a{p.x, p.y, 5}, d{0.7f, -0.4f, -10};
        float best = -1;
        for (int f = 0; f < faceCount; ++f) {
            const Vec4f& plane = deck.planes[static_cast<size_t>(f)];
            const Vec3f normal{plane.x, plane.y, plane.z};
            const float along = normal.Dot(d);
            // Drops faces the ray meets from behind or runs along, which also keeps the division
            // below away from zero.
            if (along > -1e-7f) continue;
            // For a level face at height 0, w is 0, normal.Dot(a) is 5 and along is -10, so t is
            // 0.5.
            const float t = -(plane.w + normal.Dot(a)) / along;
            // The cheap range and nearest-so-far tests come before the triangle test; a negative
            // best means no hit yet, so it must not be compared with t.
            if (t < 0 || t > 1 || (best >= 0 && t >= best)) continue;
            Vec3f x;
            x.SetScaleAdd(d, t, a);
            // The point already lies in the face's plane and no face is vertical, so testing x and
            // y alone is enough.
            if (HeightMapMesh::TriangleContains(x.x, x.y, deck.Corner(f, 0), deck.Corner(f, 1), deck.Corner(f, 2))) best = t;
        }
        benchmark::DoNotOptimize(best);
    }
}

// The argument is n, and a deck has 2 * n * n faces: 512, 8,192 and 32,768.
BENCHMARK(BM_HmmFindFace)->Arg(16)->Arg(64)->Arg(128);
BENCHMARK(BM_AllFacesFindFace)->Arg(16)->Arg(64)->Arg(128);
BENCHMARK(BM_HmmRayHit)->Arg(16)->Arg(64)->Arg(128);
BENCHMARK(BM_AllFacesRayHit)->Arg(16)->Arg(64)->Arg(128);

// A sphere of 13 rings of 12 points and two poles (158 vertices), its
// neighbours the points joined by a face edge.
struct Ball {
    CollisPart part;

    Ball() {
        std::vector<Vec3f> points{{0, 0, 1}};
        for (int r = 1; r <= 13; ++r) {
            const float polar = 3.14159265f * r / 14;
            for (int s = 0; s < 12; ++s) {
                // Odd rings are turned by half a step (15 degrees), so each point sits midway
                // between two points of the next ring.
                const float around = 6.2831853f * (s + 0.5f * (r & 1)) / 12;
                points.push_back(Vec3f{std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around), std::cos(polar)});
            }
        }
        points.push_back(Vec3f{0, 0, -1});
        const int n = static_cast<int>(points.size());
        std::vector<std::set<int>> joined(static_cast<size_t>(n));
        // Records the edge at both ends; the sets swallow edges that are joined twice.
        auto join = [&](int a, int b) {
            joined[static_cast<size_t>(a)].insert(b);
            joined[static_cast<size_t>(b)].insert(a);
        };
        // Point 0 is the upper pole, so ring r starts at 1 + (r - 1) * 12. The double remainder
        // wraps s = -1 to 11: ring(2, -1) is 24.
        auto ring = [](int r, int s) { return 1 + (r - 1) * 12 + ((s % 12) + 12) % 12; };
        for (int s = 0; s < 12; ++s) {
            join(0, ring(1, s));
            join(n - 1, ring(13, s));
            for (int r = 1; r <= 13; ++r) {
                join(ring(r, s), ring(r, s + 1));
                if (r < 13) {
                    join(ring(r, s), ring(r + 1, s));
                    // The second neighbour follows the half-step turn: from an odd ring the next
                    // ring's points s and s + 1 lie on either side, from an even ring s - 1 and s.
                    join(ring(r, s), ring(r + 1, (r & 1) ? s + 1 : s - 1));
                }
            }
        }
        part.bounds.SetSize(1);
        part.vertices.SetSize(1);
        part.vertices[0].SetSize(n);
        part.ranges.SetSize(n);
        int total = 0;
        for (const auto& j : joined) total += static_cast<int>(j.size());
        part.neighbours.SetSize(total);
        int at = 0;
        for (int v = 0; v < n; ++v) {
            const Vec3f& p = points[static_cast<size_t>(v)];
            part.vertices[0][v] = Vec4f{p.x, p.y, p.z, 0};
            // Neighbour lists lie end to end in one array; the range takes the start before the
            // loop below moves it on, and the list sizes add up to total.
            part.ranges[v] = CollisNeighbourRange{at, static_cast<int32_t>(joined[static_cast<size_t>(v)].size())};
            for (int w : joined[static_cast<size_t>(v)]) part.neighbours[at++] = w;
        }
        part.bounds[0].Compute(&part.vertices[0][0].x, n, static_cast<int>(sizeof(Vec4f)));
    }
};

Vec3f Direction(int i) {
    // z stays in [-1, 1) and r completes it to a unit vector. This needs i >= 0: a negative i can
    // push z below -1 and make the square root NaN.
    const float a = i * 2.399963f, z = std::fmod(i * 0.618034f, 2.0f) - 1.0f, r = std::sqrt(1 - z * z);
    return Vec3f{r * std::cos(a), r * std::sin(a), z};
}

void BM_SupportHillClimb(benchmark::State& state) {
    Ball ball;
    int i = 0, start = 0;
    // Each climb starts from the previous answer, while z moves by at least about 0.6 between
    // directions, so there are rings to cross. The chain through start also keeps every call from
    // being optimised away.
    for (auto _ : state) start = ball.part.Support(ball.part.vertices[0].data, start, Direction(i++));
    benchmark::DoNotOptimize(start);
}

void BM_SupportScanAll(benchmark::State& state) {
    Ball ball;
    const Vec4f* v = ball.part.vertices[0].data;
    const int n = ball.part.VertexCount();
    int i = 0;
    for (auto _ : state) {
        const Vec3f d = Direction(i++);
        int best = 0;
        float bestDot = v[0].x * d.x + v[0].y * d.y + v[0].z * d.z;
        for (int k = 1; k < n; ++k) {
            const float dot = v[k].x * d.x + v[k].y * d.y + v[k].z * d.z;
            // The strict comparison keeps the lowest index on a tie.
            if (dot > bestDot) {
                bestDot = dot;
                best = k;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

void BM_ConvexIntersectBalls(benchmark::State& state) {
    Ball a, b;
    Matrix4f ma, mb;
    ma.SetIdentity();
    int i = 0;
    for (auto _ : state) {
        // Centres 1.6 to 2.4 apart: about as many meetings as misses.
        const Vec3f d = Direction(i++);
        // i has already been advanced: the first pass uses 1 and gives about 2.09, the second
        // about 1.79. The points lie on unit spheres, so beyond 2 the parts cannot meet.
        const float distance = 1.6f + 0.8f * std::fmod(i * 0.618034f, 1.0f);
        mb.SetRotationAxisAngle(Direction(i + 7), float(i % 360));
        mb.SetTranslation(Vec3f{d.x * distance, d.y * distance, d.z * distance});
        benchmark::DoNotOptimize(ConvexIntersect(a.part, a.part.vertices[0].data, ma, b.part, b.part.vertices[0].data, mb));
    }
}

BENCHMARK(BM_SupportHillClimb);
BENCHMARK(BM_SupportScanAll);
BENCHMARK(BM_ConvexIntersectBalls);

}  // namespace

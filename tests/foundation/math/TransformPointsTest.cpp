/*
 * Checks that transforming whole arrays of points, packed or strided, gives what
 * Matrix4f::TransformPoint gives for one point, with and without SSE. Points and Placement supply
 * the fixed input. Cases that depend on the processor hand their body to WithProcessor, which
 * forces a feature word, rebuilds CpuFeatures, runs the body and then undoes both. The last case
 * looks at the memory just behind the array.
 */
#include "foundation/math/TransformPoints.h"
#include "foundation/sys/CpuFeatures.h"

#include "platform/Qmx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Matrix4f Placement() {
    Matrix4f m;
    Vec3f at{100, -20, 3}, angles{30, 15, -40};
    m.SetLocAngles(&at, &angles);
    return m;
}

std::vector<Vec3f> Points(int n) {
    std::vector<Vec3f> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = Vec3f{i * 0.5f, 3.0f - i, i * i * 0.01f};
    return p;
}

// Runs a body under a forced processor word, CpuFeatures rebuilt before and after.
template <class Body>
void WithProcessor(uint32_t featureWord, Body body) {
    QMX_ForceCpu(1, featureWord, featureWord ? 1u << 26 : 0u);
    InitCpuFeatures();
    body();
    // A failing ASSERT inside the body only leaves the lambda, so these two calls still run and
    // the next case starts with the unforced processor.
    QMX_ForceCpu(0, 0, 0);
    InitCpuFeatures();
}

constexpr uint32_t kWithSse = (1u << 5) | (1u << 10);

}  // namespace

TEST(TransformPoints, InPlaceSseAndPlainFormulaAgree) {
    const Matrix4f m = Placement();
    // 37 points are nine groups of four and one over, so a loop over groups and its remainder both
    // get work.
    const std::vector<Vec3f> source = Points(37);
    for (uint32_t word : {0u, kWithSse}) {
        WithProcessor(word, [&] {
            std::vector<Vec3f> inPlace = source;
            TransformPoints(m, inPlace.data(), inPlace.data(), 37);
            std::vector<Vec3f> copied(37);
            TransformPoints(m, source.data(), copied.data(), 37);
            for (int i = 0; i < 37; ++i) {
                Vec3f expected;
                m.TransformPoint(source[static_cast<size_t>(i)], expected);
                EXPECT_NEAR(inPlace[static_cast<size_t>(i)].x, expected.x, 1e-4f) << word << " " << i;
                EXPECT_NEAR(inPlace[static_cast<size_t>(i)].y, expected.y, 1e-4f);
                EXPECT_NEAR(inPlace[static_cast<size_t>(i)].z, expected.z, 1e-4f);
                // Into a separate buffer x must equal the one-point formula exactly, even with SSE
                // forced; the in-place result may differ by rounding.
                EXPECT_EQ(copied[static_cast<size_t>(i)].x, expected.x);
            }
        });
    }
}

TEST(TransformPoints, IdentityCopiesUnchanged) {
    Matrix4f identity;
    identity.SetIdentity();
    const std::vector<Vec3f> source = Points(4);
    std::vector<Vec3f> out(4);
    TransformPoints(identity, source.data(), out.data(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[static_cast<size_t>(i)].z, source[static_cast<size_t>(i)].z);
}

TEST(TransformPoints, StridedTouchesOnlyThePositions) {
    // Vertex records of 24 bytes: position, then three more floats.
    struct Vertex {
        Vec3f position;
        float u, v, tag;
    };
    const Matrix4f m = Placement();
    for (uint32_t word : {0u, kWithSse}) {
        // 1030 points make one full batch and a rest of 6.
        for (int n : {3, 5, 1030}) {  // plain below 5; SSE in batches of 1,024
            WithProcessor(word, [&] {
                std::vector<Vertex> vertices(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    vertices[static_cast<size_t>(i)] = Vertex{Vec3f{i * 1.0f, 2.0f, -i * 0.5f}, 7, 8, 9};
                TransformPointsStrided(m, vertices.data(), static_cast<int>(sizeof(Vertex)), n);
                for (int i = 0; i < n; ++i) {
                    const Vertex& v = vertices[static_cast<size_t>(i)];
                    Vec3f expected;
                    m.TransformPoint(Vec3f{i * 1.0f, 2.0f, -i * 0.5f}, expected);
                    ASSERT_NEAR(v.position.x, expected.x, 1e-3f) << word << " n " << n << " i " << i;
                    ASSERT_NEAR(v.position.y, expected.y, 1e-3f);
                    ASSERT_NEAR(v.position.z, expected.z, 1e-3f);
                    ASSERT_EQ(v.u, 7);
                    ASSERT_EQ(v.v, 8);
                    ASSERT_EQ(v.tag, 9);
                }
            });
        }
    }
}

TEST(TransformPoints, InPlaceSseDoesNotWritePastTheLastPoint) {
    WithProcessor(kWithSse, [] {
        // Five points fill floats 0 to 14 and the sixteenth is a marker. Storing the last point as
        // four floats would write 12 to 15 and wipe out the 42.
        std::vector<float> block(3 * 5 + 1, 1.0f);
        block.back() = 42.0f;
        TransformPoints(Placement(), reinterpret_cast<Vec3f*>(block.data()), reinterpret_cast<Vec3f*>(block.data()), 5);
        EXPECT_EQ(block.back(), 42.0f);
    });
}

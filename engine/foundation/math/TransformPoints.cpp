/*
 * Applies a Matrix4f to arrays of points, either packed Vec3f or positions spaced by a byte
 * stride. Both entry points choose between TransformSse, which writes each point back where it
 * read it, and the scalar TransformOne. The packed form first looks for the identity matrix, and
 * the strided form feeds the SSE loop in batches.
 */
#include "foundation/math/TransformPoints.h"

#include "foundation/sys/CpuFeatures.h"

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

namespace {

bool IsIdentity(const Matrix4f& matrix) {
    // Every fifth element, 0, 5, 10 and 15, is on the diagonal. The comparison is exact, so a
    // matrix with slight rounding takes the full transform.
    for (int i = 0; i < 16; ++i)
        if (matrix.m[i] != ((i % 5) == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

inline void TransformOne(const Matrix4f& matrix, float* p) {
    const float* m = matrix.m;
    // All three coordinates are read before the first write, since the result replaces them.
    const float x = p[0], y = p[1], z = p[2];
    p[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
    p[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    p[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
}

// A point is column0 x + column1 y + column2 z + column3, four lanes at once.
__attribute__((target("sse"))) void TransformSse(const Matrix4f& matrix, unsigned char* first, int stride, int n) {
    const float* m = matrix.m;
    // Unaligned loads, because Matrix4f promises only float alignment.
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
    for (int i = 0; i < n; ++i) {
        // The offset is widened before multiplying, so a large index times stride cannot overflow
        // int.
        float* p = reinterpret_cast<float*>(first + static_cast<ptrdiff_t>(i) * stride);
        const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(p[0])), _mm_mul_ps(c1, _mm_set1_ps(p[1]))),
                                    _mm_add_ps(_mm_mul_ps(c2, _mm_set1_ps(p[2])), c3));
        // Three floats out: the fourth lane would overwrite what follows.
        float out[4];
        _mm_storeu_ps(out, r);
        std::memcpy(p, out, 3 * sizeof(float));
    }
}

bool HaveSse() { return (CpuFeatures & kCpuSse) != 0; }

// Largest run of strided points handed to the SSE loop at once.
constexpr int kStridedBatch = 1024;

}  // namespace

void TransformPoints(const Matrix4f& matrix, const Vec3f* src, Vec3f* dst, int n) {
    if (n <= 0) return;
    if (n > 3 && IsIdentity(matrix)) {
        // memmove keeps the copy right when the two arrays overlap.
        if (src != dst) std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(n) * sizeof(Vec3f));
        return;
    }
    // TransformSse has no separate destination, so other calls take the scalar loop.
    if (src == dst && HaveSse()) {
        TransformSse(matrix, reinterpret_cast<unsigned char*>(dst), static_cast<int>(sizeof(Vec3f)), n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        Vec3f p = src[i];
        TransformOne(matrix, &p.x);
        dst[i] = p;
    }
}

void TransformPointsStrided(const Matrix4f& matrix, void* points, int stride, int n) {
    unsigned char* at = static_cast<unsigned char*>(points);
    if (n > 4 && HaveSse()) {
        for (int done = 0; done < n; done += kStridedBatch) {
            // The last batch takes the remainder: 2500 points go as 1024, 1024 and 452.
            const int batch = n - done < kStridedBatch ? n - done : kStridedBatch;
            TransformSse(matrix, at + static_cast<ptrdiff_t>(done) * stride, stride, batch);
        }
        return;
    }
    for (int i = 0; i < n; ++i) TransformOne(matrix, reinterpret_cast<float*>(at + static_cast<ptrdiff_t>(i) * stride));
}

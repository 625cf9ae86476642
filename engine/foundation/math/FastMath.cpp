#include "foundation/math/FastMath.h"

#include "foundation/sys/CpuFeatures.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

float SinTable[kSinTableSize];

namespace {

constexpr float kStepsPerRadian = 651.8986f;   // 4096 / (2 pi)
constexpr float kRadiansPerStep = 0.0015339808f;  // 2 pi / 4096
constexpr float kLargestIndex = 1073741824.0f;  // 2^30

// Square roots: entry i < 128 holds the top 7 mantissa bits of
// sqrt(1 + i/128), entry 128 + i those of sqrt(2 (1 + i/128)).
uint8_t SqrtTable[256];

// Inverse square roots. For x = 2^e (1 + f) with e = 2k + p (p = 0 or 1),
// 1/sqrt(x) = 2^(-k-1) g(p, f) with g = 2 / sqrt(1 + f) or sqrt(2) /
// sqrt(1 + f), a mantissa in (1, 2]. The seed's 16-bit mantissa fraction is
// InvSqrtBase[p, top 8 bits of f] - InvSqrtRefine[top 5 bits of that index,
// next 4 bits of f].
uint16_t InvSqrtBase[512];
uint8_t InvSqrtRefine[512];

uint32_t BitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

float FloatOf(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

double InvSqrtMantissa(int parity, double f) { return (parity ? std::sqrt(2.0) : 2.0) / std::sqrt(1.0 + f); }

// Middle of the 12-bit mantissa step (top 8 bits, next 4 bits).
double StepMiddle(int top8, int next4) { return top8 / 256.0 + next4 / 4096.0 + 1.0 / 8192.0; }

void BuildInvSqrtTables() {
    for (int index = 0; index < 512; ++index) {
        const double g = InvSqrtMantissa(index >> 8, StepMiddle(index & 255, 0));
        const long fraction = std::lround((g - 1.0) * 65536.0);
        InvSqrtBase[index] = static_cast<uint16_t>(fraction > 65535 ? 65535 : fraction);
    }
    // Each refinement serves the 16 base entries of its group: the middle of
    // their spread keeps the largest seed error smallest.
    for (int group = 0; group < 32; ++group) {
        for (int next4 = 0; next4 < 16; ++next4) {
            double lo = 1e9, hi = -1e9;
            for (int k = 0; k < 16; ++k) {
                const int index = group * 16 + k;
                const double drop = 1.0 + InvSqrtBase[index] / 65536.0 -
                                    InvSqrtMantissa(index >> 8, StepMiddle(index & 255, next4));
                if (drop < lo) lo = drop;
                if (drop > hi) hi = drop;
            }
            const long refine = std::lround((lo + hi) / 2.0 * 65536.0);
            InvSqrtRefine[group * 16 + next4] = static_cast<uint8_t>(refine < 0 ? 0 : (refine > 255 ? 255 : refine));
        }
    }
}

// Sine of a table index, any int (masked to one turn).
float TableSine(int a) {
    a &= 4095;
    if (a < 1024) return SinTable[a];
    if (a < 2048) return SinTable[2048 - a];
    if (a < 3072) return -SinTable[a - 2048];
    return -SinTable[4096 - a];
}

float TableCosine(int a) { return TableSine(a + 1024); }

// The table index of an angle; false when it is too large (or not a number)
// for the table, and the library functions answer instead.
bool TableIndex(float angle, int& a) {
    const float steps = angle * kStepsPerRadian;
    if (!(std::fabs(steps) < kLargestIndex)) return false;
    a = RoundToInt(steps);
    return true;
}

// Denormals are scaled into the normal range first: x 2^24, result 2^12 or 2^-12.
constexpr float kTwoTo24 = 16777216.0f;
constexpr float kTwoTo12 = 4096.0f;

__attribute__((target("sse"))) float SseSqrt(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

}  // namespace

void BuildFastMathTables() {
    for (int i = 0; i < kSinTableSize; ++i) SinTable[i] = static_cast<float>(std::sin(i * (2.0 * 3.14159265358979323846 / 4096.0)));
    for (int i = 0; i < 128; ++i) {
        const double one = std::sqrt(1.0 + i / 128.0);
        const double two = std::sqrt(2.0 * (1.0 + i / 128.0));
        SqrtTable[i] = static_cast<uint8_t>(std::floor((one - 1.0) * 128.0));
        SqrtTable[128 + i] = static_cast<uint8_t>(std::floor((two - 1.0) * 128.0));
    }
    BuildInvSqrtTables();
}

float FastSin(float angle) {
    int a;
    if (!TableIndex(angle, a)) return std::sin(angle);
    return TableSine(a);
}

float FastSinFine(float angle) {
    int a;
    if (!TableIndex(angle, a)) return std::sin(angle);
    const float s = TableSine(a), c = TableCosine(a);
    const float r = angle - a * kRadiansPerStep;
    return s + r * (c - s * r / 2.0f);
}

void FastSinCos(float angle, float* out) {
    int a;
    if (!TableIndex(angle, a)) {
        out[0] = std::sin(angle);
        out[1] = std::cos(angle);
        return;
    }
    out[0] = TableSine(a);
    out[1] = TableCosine(a);
}

void PolarToXY(const float* src, float* dst) {
    const float r = src[0], z = src[2];
    float sc[2];
    FastSinCos(src[1], sc);
    dst[0] = r * sc[1];
    dst[1] = r * sc[0];
    dst[2] = z;
}

float WrapAngle(float angle, float period) {
    // A period of 0 or less, or an angle without a value, would never end.
    if (!(period > 0.0f) || !std::isfinite(angle) || !std::isfinite(period)) return angle;
    // Far away, where adding one period could stop changing the angle, the
    // whole periods go first.
    if (std::fabs(angle) > 1024.0f * period) angle = std::fmod(angle, period);
    while (angle < 0.0f) angle += period;
    while (angle > period) angle -= period;
    return angle;
}

float FastSqrt(float x) {
    const uint32_t bits = BitsOf(x);
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    if (field == 0) {
        if ((bits & 0x7FFFFF) == 0) return 0.0f;
        return FastSqrt(x * kTwoTo24) / kTwoTo12;
    }
    const int e = field - 127;
    const int parity = e & 1;
    const int half = (e - parity) / 2;  // floor(e / 2)
    const int index = (parity << 7) | static_cast<int>((bits >> 16) & 0x7F);
    return FloatOf(static_cast<uint32_t>(half + 127) << 23 | static_cast<uint32_t>(SqrtTable[index]) << 16);
}

float FastInvSqrt(float x) {
    const uint32_t bits = BitsOf(x);
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    if (field == 0) {
        if ((bits & 0x7FFFFF) == 0) return 0.0f;
        return FastInvSqrt(x * kTwoTo24) * kTwoTo12;
    }
    const int e = field - 127;
    const int parity = e & 1;
    const int k = (e - parity) / 2;
    const int index = (parity << 8) | static_cast<int>((bits >> 15) & 0xFF);
    const int next4 = static_cast<int>((bits >> 11) & 0xF);
    int fraction = InvSqrtBase[index] - InvSqrtRefine[(index >> 4) * 16 + next4];
    if (fraction < 0) fraction = 0;
    const float seed = FloatOf(static_cast<uint32_t>(126 - k) << 23 | static_cast<uint32_t>(fraction) << 7);
    return seed * (3.0f - x * seed * seed) * 0.5f;
}

int RoundToInt(float x) { return static_cast<int>(std::lrint(x)); }

float PowBySquaring(int k, float x) {
    if (k < 1 || k > 7) return 0.0f;
    for (int i = 0; i < k; ++i) x *= x;
    return x;
}

float FrameSqrt(float x) {
    if (FrameSseEnabled && (CpuFeatures & kCpuSse)) return SseSqrt(x);
    return static_cast<float>(std::sqrt(static_cast<long double>(x)));
}

// The particle fire (SubType 2) of TFireAni1.
#include "foundation/math/CachedAngle.h"
#include "platform/CrtRand.h"
#include "texture/materials/FireAni1.h"

#include <cmath>

namespace {

// Particles 0..2 are the fire's cores; later ones may be their sparks.
constexpr int kCores = 3;

// z is scaled along with x and y, although Step's edge tests look at x and y alone.
void Scale(float v[3], float k) {
    v[0] *= k;
    v[1] *= k;
    v[2] *= k;
}

}  // namespace

// A count of zero or less still allocates one zeroed particle, so the array pointer is never null,
// while count stays 0 and Step's loops do nothing.
FireParticlePool::FireParticlePool(int n) : particles(new FireParticle[n > 0 ? n : 1]()), count(n > 0 ? n : 0) {}

FireParticlePool::~FireParticlePool() { delete[] particles; }

void FireParticle::Reset(const float centre[3], float max) {
    x = centre[0];
    y = centre[1];
    z = centre[2];
    const float speed = static_cast<float>(CrtRand() % 5 + 1) / 128.0f;
    const CachedAngle& a1 = DegreeTable[CrtRand() % 360];
    const CachedAngle& a2 = DegreeTable[CrtRand() % 360];
    vx = speed * a1.cosine * a2.sine * 4.0f;
    vy = speed * a1.sine * a2.sine * 4.0f;
    vz = speed * a2.cosine * 4.0f;
    // With max 255 the divisor is int(128.5) = 128, so the result runs from 127.5 to 254.5. The
    // added 1 keeps the divisor from being 0 for a small max.
    intensity = static_cast<float>(CrtRand() % static_cast<int>(max / 2.0f + 1.0f)) + max / 2.0f;
}

void FireParticlePool::Step(float dt10) {
    static const float kCentre[3] = {0.5f, 0.5f, 0.5f};
    for (int i = 0; i < count; ++i) {
        FireParticle& p = particles[i];
        // The flag is cleared only after the loop, so the first Step starts the whole pool afresh,
        // whatever the zeroed array held.
        if (resetPending) p.Reset(kCentre, 255.0f);
        p.x += dt10 * p.vx;
        p.y += dt10 * p.vy;
        p.z += dt10 * p.vz;
        const float ex = std::fabs(p.x - 0.5f);
        const float ey = std::fabs(p.y - 0.5f);
        // Within 0.125 of a border a particle loses 16 per call, within 0.1 it loses 32. This loss
        // is per step, not scaled by dt10.
        if (ex > 0.375f || ey > 0.375f) p.intensity -= (ex > 0.4f || ey > 0.4f) ? 32.0f : 16.0f;
        p.intensity -= 2.0f * dt10;

        if (!(p.intensity <= 0.0f || p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f)) continue;
        const float r = static_cast<float>(CrtRand() % 1025) / 1024.0f;
        if (r >= 0.5f || i < kCores) {
            p.x = p.y = p.z = 0.5f;
            const float speed = static_cast<float>(CrtRand() % 5 + 1) / 128.0f;
            float v[3];
            RandomDirection(0, 359, speed, v);
            Scale(v, 4.0f);
            p.vx = v[0];
            p.vy = v[1];
            p.vz = v[2];
            p.intensity = static_cast<float>(CrtRand() % 128) + 127.5f;
        } else {
            const int cores = count < kCores ? count : kCores;
            float sum = 0.0f;
            // The cores come first in the array, so by now they have been moved and respawned in
            // this same step.
            for (int j = 0; j < cores; ++j) sum += particles[j].intensity;
            int parent = 0;
            float running = 0.0f;
            for (int j = 0; j < cores; ++j) {
                running += particles[j].intensity;
                // Here r is below 0.5, so 2r covers 0 to 1 and brighter cores are picked more
                // often. Intensities 100, 50, 50 with r = 0.3 give the threshold 120: the running
                // sum 100 fails, 150 passes, and core 1 is the parent.
                if (running > 2.0f * sum * r) {
                    parent = j;
                    break;
                }
            }
            const FireParticle& core = particles[parent];
            p.x = core.x;
            p.y = core.y;
            p.z = core.z;
            // Drawing into named locals fixes the order of the random numbers; as call arguments
            // their order would be unspecified.
            const int s = CrtRand();
            const int a1 = CrtRand() % 360;
            const int a2 = CrtRand() % 360;
            float v[3];
            SphericalToCartesian(DegreeTable[a1], DegreeTable[a2], static_cast<float>(s % 5 + 1) / 128.0f, v);
            Scale(v, 4.0f);
            p.vx = v[0];
            p.vy = v[1];
            p.vz = v[2];
            const float I = core.intensity;
            int spread = static_cast<int>(I / 2.0f + 1.0f);
            // The divisor of the modulo below must be at least 1.
            if (spread < 1) spread = 1;
            p.intensity = I / 2.0f + static_cast<float>(CrtRand() % spread);
        }
    }
    resetPending = 0;
}

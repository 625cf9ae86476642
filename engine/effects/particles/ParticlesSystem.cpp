/*
 * Simulates and draws the particle effects: spirals, trails and plain particles, told apart by one
 * kind number in a shared class. The constructor takes its parameters from the file named in
 * PendingEffect and allocates a fixed pool of records, in which an age of -1 marks a free one.
 * Update turns elapsed time into owed births and moves the records in small steps under wind, drag
 * and vertical acceleration. It then measures the radius, which Render uses for culling and the
 * next Update for its step length. Trails keep their records as a ring and branch off to their own
 * step and drawing.
 */
#include "effects/particles/ParticlesSystem.h"

#include "effects/particles/ParticlesParams.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/CachedAngle.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/MathConstants.h"
#include "foundation/sys/EngineTime.h"
#include "land/LandState.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

// One gust for each clock, shared by the effects running on it. Update picks by timerKind; mixing
// the two times in one object would upset its cached sample and its change timer.
GustWind GameTimeGust;
GustWind RealTimeGust;

namespace {

CppClassRec generalRec("TGeneralParticlesSystem");
CppClassRec spiralRec("TSmokeSpiral");
CppClassRec trailRec("TSmokeTrail");
CppClassRec particlesRec("TParticlesSystem");
JavaClassRec spiralPeer("com/qorvex/ux7/engine/EffSmokeSpiral");
JavaClassRec trailPeer("com/qorvex/ux7/engine/EffSmokeTrail");
JavaClassRec particlesPeer("com/qorvex/ux7/engine/EffParticles");

// A new fraction 0..1 of the C run time's generator.
float Fraction() { return static_cast<float>(CrtRand()) / 32767.0f; }

// Into 0..1; a value that is no number counts as 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The parameters of the kind, or null.
TGeneralParticlesSystemParams* ParamsOfKind(FObj* object, int kind) {
    // The cast gives null both for a missing object and for a parameter file of another class, so
    // the caller has a single test to make.
    switch (kind) {
    case TGeneralParticlesSystem::kSpiral: return dynamic_cast<TSmokeSpiralParams*>(object);
    case TGeneralParticlesSystem::kTrail: return dynamic_cast<TSmokeTrailParams*>(object);
    default: return dynamic_cast<TParticlesSystemParams*>(object);
    }
}

const char* KindName(int kind) {
    switch (kind) {
    case TGeneralParticlesSystem::kSpiral: return "TSmokeSpiral::TSmokeSpiral";
    case TGeneralParticlesSystem::kTrail: return "TSmokeTrail::TSmokeTrail";
    default: return "TParticlesSystem::TParticlesSystem";
    }
}

// trunc of a product that may not fit an int, limited to 'high' first.
int TruncLimited(float value, int high) {
    // The negated test also catches a value that is no number and returns the limit for it. A
    // product of 1e12 with a limit of 1 << 30 gives 1073741824 instead of an invalid conversion.
    if (!(value < static_cast<float>(high))) return high;
    return static_cast<int>(value);
}

}  // namespace

// The new effect does not receive this object; its constructor finds its parameters through
// PendingEffect, which must be filled in beforehand.
GObj* TSmokeSpiralParams::NewGObj() { return new TSmokeSpiral; }
GObj* TSmokeTrailParams::NewGObj() { return new TSmokeTrail; }
GObj* TParticlesSystemParams::NewGObj() { return new TParticlesSystem; }

// ---- Gusts ----

const Vec3f& GustWind::At(float t) {
    // Effects updated at nearly the same moment get the stored gust, so they share one wind and
    // use up no further random numbers.
    if (std::fabs(t - lastSample) <= 0.01f) return gust;
    lastSample = t;
    // The bracket runs from 0.2 to 1.8, so after halving, the strength stays between 10 % and 90 %
    // of the way from amplitudeMin to amplitudeMax.
    const float a = (amplitudeMax - amplitudeMin) * (std::sin(t * f1) * (0.2f * std::sin(t * f2) + 0.6f) + 1.0f) *
                        0.5f +
                    amplitudeMin;
    // The absolute difference lets a clock that was set back trigger a change too. The new
    // frequency takes effect with the next sample, as the strength is already computed; the new
    // direction applies at once.
    if (std::fabs(lastChange - t) > interval) {
        f1 = 2.0f * (0.25f + 0.75f * Fraction()) * 0.314f;
        lastChange = t;
        interval = (0.25f + 0.75f * Fraction()) * 3.0f;
        // The sine of the turn lies within 0.35 either way, about 20 degrees, so the root below
        // has a positive argument. The turn is about the vertical axis.
        const float s = (2.0f * Fraction() - 1.0f) * 0.35f;
        const float c = std::sqrt(1.0f - s * s);
        direction.SetXYZ(c * direction.x - s * direction.y, s * direction.x + c * direction.y, direction.z);
        direction.Normalize();
    }
    direction.Scale(a, gust);
    return gust;
}

// ---- Construction ----

TGeneralParticlesSystem::TGeneralParticlesSystem(int kindAsked) {
    // Both 2 and 3 mean a trail, and an unknown number becomes plain particles, so the later
    // branches deal with three kinds.
    kind = kindAsked == 2 || kindAsked == 3 ? kTrail : (kindAsked == kSpiral ? kSpiral : kParticles);
    const char* fileName = PendingEffect.paramFileName;
    FObj* object = FObj::GetRelative("", fileName);
    params = ParamsOfKind(object, kind);
    if (!params) {
        // An object of the wrong class still carries a link from the lookup, which is given back
        // before the error. A fitting one keeps its link in params until the destructor.
        if (object) object->Release();
        ErrInternal("%s can't get parameters from %s", KindName(kind), fileName);
    }
    const TGeneralParticlesSystemParams& p = *params;
    const int n = p.nParticles;
    int estimate = 1;
    if (kind == kTrail) {
        const auto& trail = static_cast<const TSmokeTrailParams&>(p);
        // Segments needed at top speed for one and a half lives: 100 units per second, 2 seconds
        // and a segment of 0.5 give 600. With nParticles at 512 this is cut to 512 and the warning
        // is issued.
        const int raw = TruncLimited(trail.MaxObjectVelocity * p.LiveTime * 1.5f / trail.SegmentLen, 1 << 30);
        estimate = std::min(std::max(raw, 1), std::max(n, 1));
        if (estimate != raw) {
            ErrWarning("TSmokeTrail::TSmokeTrail() Estimated number of particles %i was clamped to (%i .. %i)", raw, 1,
                       n);
        }
    } else {
        const float perLife = kind == kSpiral ? 3.0f : 1.5f;
        // For a life of 2 seconds and 20 particles per second a spiral asks for 120 records and
        // plain particles for 60, with nParticles as the ceiling. Spirals get more room per life,
        // and Update raises their emission at high speed.
        const int raw = TruncLimited(p.LiveTime * p.EmitFrq * perLife, 1 << 30);
        estimate = raw < 1 ? 1 : std::min(raw, n);
    }
    if (kind == kParticles) {
        const TEffect3DInit& init = PendingEffect;
        boxA.Set(init.boxA);
        boxB.Set(init.boxB);
        // The absolute value accepts the corners in either order. A box of one cubic unit or less
        // does not count as a box.
        const float volume = std::fabs((boxB.x - boxA.x) * (boxB.y - boxA.y) * (boxB.z - boxA.z));
        if (volume > 1.0f) {
            boxVolume = volume;
            // A box of particles scales them to fill it; without a smallest
            // size there is nothing to scale.
            if (p.Size.min > 0.0f) boxScale = std::cbrt(volume) / p.Size.min;
            // A box gets the full nParticles as its pool, whatever life and emission rate would
            // suggest. A volume of 8 with a smallest size of 0.5 gives a scale of 2 / 0.5 = 4.
            estimate = std::max(n, 1);
        }
    }
    capacity = estimate;
    ringCapacity = capacity;
    particles = new (std::nothrow) ParticleRecord[static_cast<size_t>(capacity)];
    if (!particles) {
        // The destructor does not run for an object whose constructor is left by an exception, so
        // the parameters are released by hand before the error.
        params->Release();
        params = nullptr;
        ErrNoMemory("%s: no memory for %i particles", KindName(kind), capacity);
    }
    std::memset(particles, 0, sizeof(ParticleRecord) * static_cast<size_t>(capacity));
    // After zeroing, an age of 0 would pass for a newborn particle. The mark -1 can be compared
    // exactly because it is assigned and not computed, and real ages start at 0.
    for (int i = 0; i < capacity; ++i) particles[i].age = -1.0f;
    TakeMaterial(p.material);
    // FinishTime can shorten a lifetime but not lengthen one: with 5 set, 3 gives 3 and 8 leaves
    // 5. A lifetime of 0 or less counts as unset, and a FinishTime of 0 or less changes nothing.
    if (p.FinishTime > 0.0f && (lifeTime <= 0.0f || p.FinishTime < lifeTime)) lifeTime = p.FinishTime;
}

TGeneralParticlesSystem::~TGeneralParticlesSystem() noexcept(false) {
    delete[] particles;
    particles = nullptr;
    TGeneralParticlesSystemParams* held = params;
    // The field is cleared before the release, so code reached from there finds null and not a
    // dying object.
    params = nullptr;
    if (held) held->Release();
}

JavaClassRec* TGeneralParticlesSystem::GetJavaClassRec() { return nullptr; }
CppClassRec* TGeneralParticlesSystem::GetCppClassRec() { return &generalRec; }
JavaClassRec* TSmokeSpiral::GetJavaClassRec() { return &spiralPeer; }
CppClassRec* TSmokeSpiral::GetCppClassRec() { return &spiralRec; }
JavaClassRec* TSmokeTrail::GetJavaClassRec() { return &trailPeer; }
CppClassRec* TSmokeTrail::GetCppClassRec() { return &trailRec; }
JavaClassRec* TParticlesSystem::GetJavaClassRec() { return &particlesPeer; }
CppClassRec* TParticlesSystem::GetCppClassRec() { return &particlesRec; }

float TGeneralParticlesSystem::TimeFinish() { return params ? params->LiveTime : 0.0f; }

void TGeneralParticlesSystem::Finish() {
    // Only the state changes here; Update carries out the fading. A new effect stays new and a
    // finished one is not revived.
    if (state != kEffectNew && state != kEffectFinished) state = kEffectFinishing;
}

bool TGeneralParticlesSystem::StepOutlivedParticles() const { return params && dt > params->LiveTime; }

int TGeneralParticlesSystem::Live() const {
    // A trail's ring already knows its count. The other kinds have free records scattered through
    // the pool and must be searched.
    if (kind == kTrail) return ringCount;
    int live = 0;
    for (int i = 0; i < capacity; ++i) live += particles[i].age != -1.0f ? 1 : 0;
    return live;
}

// ---- The step ----

void TGeneralParticlesSystem::Update() {
    const TGeneralParticlesSystemParams& p = *params;
    float step = dt;
    // A new or restarting effect empties its pool. It emits nothing in this call unless it is
    // restarting with FullRegenAtTimeout at 1; then the step becomes a whole life, and the births
    // spread over it look like an effect already running.
    if (state == kEffectNew || state == kEffectRestarting) {
        for (int i = 0; i < capacity; ++i) particles[i].age = -1.0f;
        ringHead = ringCount = 0;
        radius = 0.0f;
        accumulator = 0.0f;
        if (state == kEffectNew || p.FullRegenAtTimeout != 1) return;
        // A full set at once, spread over one life.
        accumulator = p.EmitFrq * p.LiveTime;
        step = p.LiveTime;
    }

    float h0 = 1.0f / 30.0f;
    if (kind != kTrail && secondRadius > 0.0f) {
        const float distance = FastSqrt(Camera.positionF.DistanceSq(position));
        // Small or distant effects are moved in coarser steps to save work. With a radius of 1 at
        // distance 20 the step is 1/20 second; it lies between 1/30 and 1/10. The radius is the
        // one measured by the previous Update.
        if (distance > 10.0f) h0 = 1.0f / (10.0f + 20.0f * Clamp01(secondRadius / distance * 10.0f));
    }
    GustWind& gusts = timerKind ? RealTimeGust : GameTimeGust;
    Vec3f wind;
    gusts.At(static_cast<float>(TimeNow(timerKind)) * 0.001f).Scale(p.Wind, wind);
    const float a = angles.x * kDegreesToRadians;
    const float t = angles.y * kDegreesToRadians;
    const Vec3f heading{std::cos(a) * std::cos(t), std::sin(a) * std::cos(t), std::sin(t)};

    if (kind == kTrail) {
        TrailStep(step, wind, heading);
    } else {
        // A spiral moving faster than 18.75 units per second emits more particles, each fainter:
        // at 37.5, m is 2 and alpha one half. This closes gaps along the path without making it
        // denser to the eye.
        float m = std::sqrt(velocity.LengthSq()) * 0.053333335f;
        if (kind == kParticles || m < 1.0f) m = 1.0f;
        float alpha = 1.0f / m;
        accumulator += Clamp01(intensity) * p.EmitFrq * m * step;
        const float transition = p.TranspTransitionTime;
        // New particles fade in while the effect is young: 0.5 seconds into a transition of 2
        // gives a quarter. A transition of 0 fails the test unless time is negative, so it is not
        // divided by.
        if (time < transition) alpha *= time / transition;
        if (state == kEffectFinishing) {
            finishingTime += step;
            // Plain particles stop emitting at once. A spiral goes on through its transition with
            // ever fainter births, and in both cases the living particles finish their lives.
            if (kind == kParticles || transition == 0.0f || finishingTime >= transition) {
                accumulator = 0.0f;
            } else {
                alpha *= 1.0f - finishingTime / transition;
            }
        }
        EmitAndAdvance(step, alpha, wind, heading, h0);
    }

    float farthest = 0.0f;
    const int live = kind == kTrail ? ringCount : capacity;
    for (int i = 0; i < live; ++i) {
        const ParticleRecord& r = kind == kTrail ? Segment(i) : particles[i];
        if (r.age == -1.0f) continue;
        farthest = std::max(farthest, std::sqrt(position.DistanceSq(r.drawPosition)));
    }
    // The largest particle size is added to the farthest centre, so the sphere also encloses the
    // sprites' edges.
    radius = secondRadius = p.Size.max * size + farthest;
}

void TGeneralParticlesSystem::EmitAndAdvance(float step, float alpha, const Vec3f& wind, const Vec3f& heading,
                                             float h0) {
    // What is owed beyond the free records is dropped with the rest.
    const double whole = std::isfinite(accumulator) ? std::floor(static_cast<double>(accumulator)) : 0.0;
    // The whole part is owed now and the fraction is carried over: 3.7 gives three births and
    // leaves 0.7. The cap keeps the conversion to an integer valid, and a value that is not finite
    // counts as nothing.
    const int64_t k0 = whole > 0.0 ? static_cast<int64_t>(std::min(whole, 1e15)) : 0;
    accumulator = std::isfinite(accumulator) ? static_cast<float>(accumulator - whole) : 0.0f;
    int64_t k = k0;
    for (int i = 0; i < capacity; ++i) {
        ParticleRecord& r = particles[i];
        // Moving comes before the free test, so a record that expires in this pass can be filled
        // again at once.
        if (r.age != -1.0f) Advance(r, step, wind, h0);
        if (r.age == -1.0f && k > 0) {
            // Births are spread evenly over the step: four in 0.1 seconds are 0.075, 0.05, 0.025
            // and 0 seconds old. Without this they would appear in clumps at low frame rates.
            Emit(r, static_cast<float>(static_cast<double>(k - 1) * step / static_cast<double>(k0)), alpha, wind,
                 heading, h0);
            --k;
        }
    }
}

void TGeneralParticlesSystem::Emit(ParticleRecord& r, float backDate, float alpha, const Vec3f& wind,
                                   const Vec3f& heading, float h0) {
    const TGeneralParticlesSystemParams& p = *params;
    std::memset(&r, 0, sizeof r);
    r.age = 0.0f;
    // With almost no spin wanted, the sprites start within 168 to 192 degrees; otherwise at a
    // random whole degree.
    r.rotation = p.PsiN >= 0.01f ? static_cast<float>(CrtRand() % 360) : static_cast<float>(168 + CrtRand() % 25);
    if (kind == kSpiral) {
        r.offset[1] = static_cast<float>(CrtRand() % 360) * kPi / 180.0f;
        const float speed = p.EmitVelocity.At(Fraction()) * size;
        r.velocity.SetScaleAdd(heading, speed, velocity);
        // Advance slows these rates evenly to zero over the life, so about half the nominal value
        // is reached: a MaxR of 4 with Rnd at 0 ends near 2. Rnd can reduce each rate by its own
        // random share.
        const float rates[3] = {p.MaxR / p.LiveTime, p.PhiN * kTwoPi / p.LiveTime, 0.0f};
        for (int c = 0; c < 3; ++c) r.offsetRate[c] = rates[c] * (1.0f - Fraction() * p.Rnd);
        r.alpha = alpha;
    } else {
        const float fraction = Fraction();
        const float speed = p.EmitVelocity.At(fraction) * size * (1.0f - Fraction() * p.Rnd);
        const CachedAngle& phi = DegreeTable[CrtRand() % 360];
        const int thetaMin = WrapInt(static_cast<int>(p.EmitTheta.min), 0, 359);
        const int thetaMax = WrapInt(static_cast<int>(p.EmitTheta.max), 0, 359);
        // Both ends are included: 10 to 30 degrees give a span of 21 whole degrees.
        const int span = thetaMax - thetaMin + 1;
        const int draw = CrtRand();
        // Ends that wrap past each other would leave the table; a span of 0
        // cannot be drawn from: the first end.
        const CachedAngle& theta = DegreeTable[WrapInt(span != 0 ? thetaMin + draw % span : thetaMin, 0, 359)];
        // The cone opens around the local x axis, and a theta of 0 shoots straight along it. The
        // orientation then turns it into the world, and the effect's own motion is added.
        const Vec3f cone{theta.cosine * speed, phi.sine * theta.sine * speed, phi.cosine * theta.sine * speed};
        Vec3f turned;
        orientation.TransformVector(cone, turned);
        r.velocity.SetSum(turned, velocity);
    }
    // The birth place is where the effect stood backDate seconds ago, assuming its present
    // velocity. The Advance at the end then carries the particle on to now.
    r.position.SetScaleAdd(velocity, -backDate, position);
    if (kind == kParticles && boxVolume >= 1.0f) {
        const float f1 = Fraction(), f2 = Fraction(), f3 = Fraction();
        const Vec3f inBox{boxA.x + (boxB.x - boxA.x) * f1, boxA.y + (boxB.y - boxA.y) * f2,
                          boxA.z + (boxB.z - boxA.z) * f3};
        Vec3f turned;
        orientation.TransformVector(inBox, turned);
        r.position.AddBy(turned);
    }
    // Even a backDate of 0 needs this call, because it sets the size and drawPosition of the fresh
    // record.
    Advance(r, backDate, wind, h0);
}

void TGeneralParticlesSystem::Advance(ParticleRecord& r, float step, const Vec3f& wind, float h0) const {
    const TGeneralParticlesSystemParams& p = *params;
    const float L = p.LiveTime;
    const EffectRange& S = p.Size;
    const float g = p.GasResist * size * size;
    const float omega = p.PsiN * 360.0f / L;
    const double whole = std::floor(static_cast<double>(step) / h0);
    const int64_t k = whole > 0.0 ? static_cast<int64_t>(whole) : 0;
    float G[3] = {0.0f, 0.0f, 0.0f};
    float f = 0.0f;
    // The loop makes k full steps and one for the remainder: 0.05 seconds at 1/30 is one full step
    // and about 0.017. It runs at least once, even for a step of 0.
    for (int64_t i = 0; i <= k; ++i) {
        const float h = i < k ? h0 : step - static_cast<float>(k) * h0;
        r.age += h;
        f = Clamp01(r.age / L);
        float K = 1.0f;
        // Small particles of a spiral catch less wind: at half the largest size, K is 0.5 and the
        // wind counts a quarter.
        if (kind == kSpiral && S.max != 0.0f) K = S.At(f) / S.max;
        Vec3f drift;
        drift.SetScaleAdd(wind, K * K, r.velocity);
        r.position.ScaleAdd(1.0f, Vec3f{drift.x * h, drift.y * h, drift.z * h});
        const float speed = std::sqrt(r.velocity.LengthSq());
        // Drag grows with the square of the speed and points against the motion; a negative
        // GasResist speeds the particle up instead. Wind shifts the position directly and does not
        // enter this velocity.
        r.velocity.Scale(-g * speed, r.acceleration);
        r.acceleration.z += p.VertAccel;
        r.velocity.SetScaleAdd(r.acceleration, h, r.velocity);
        if (kind == kSpiral) {
            for (int c = 0; c < 3; ++c) r.offset[c] += (1.0f - f) * h * r.offsetRate[c];
            // A spiral loses opacity at a fixed rate, so one born at 0.5 is gone after about half
            // of LiveTime.
            r.alpha -= h / L;
            PolarToXY(r.offset, G);
            G[2] -= FastSinFine(4.0f * p.PsiN * f - kHalfPi) * r.offset[0];
            r.rotation += (1.0f - f) * h * omega;
        } else {
            r.alpha = 1.0f;
            // Emit leaves offset and rates at zero for this kind, so the particle stays on its
            // plain path.
            for (int c = 0; c < 3; ++c) r.offset[c] += h * r.offsetRate[c];
            PolarToXY(r.offset, G);
            r.rotation += h * omega;
        }
        r.size = S.At(f) * size;
        // Past its life the record is freed whatever the rest of the step.
        if (r.age > L) break;
    }
    // The position keeps the path without the swirl; the swirl is added for display and does not
    // feed back into the motion.
    r.drawPosition.SetXYZ(r.position.x + size * G[0], r.position.y + size * G[1], r.position.z + size * G[2]);
    // Scaling waits until after the loop, which recomputes the size in each pass, so the factor is
    // applied once.
    if (kind == kParticles && boxVolume >= 1.0f) r.size *= boxScale;
    if (r.age > L || r.alpha < 0.01f) r.age = -1.0f;
}

// ---- Drawing ----

uint32_t TGeneralParticlesSystem::Tint(float t, uint32_t base) const {
    const TGeneralParticlesSystemParams& p = *params;
    // Two white colours leave the caller's colour untouched and save the blending.
    if (p.Color0 == kWhite && p.Color1 == kWhite) return base;
    uint8_t c[4], target[4];
    std::memcpy(c, &p.Color1, 4);
    std::memcpy(target, &p.Color0, 4);
    LerpColor4ub(c, target, t);
    uint32_t tint;
    std::memcpy(&tint, c, 4);
    if (base == kWhite) return tint;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each of the four bytes, opacity included, is multiplied on its own. Full times full
        // gives 255 * 255 / 256 = 254, a loss the early return for a white base avoids.
        out |= ((((tint >> shift) & 0xFFu) * ((base >> shift) & 0xFFu)) / 256) << shift;
    }
    return out;
}

void TGeneralParticlesSystem::Render() {
    if (!params) return;
    if (kind == kTrail) {
        RenderTrail();
    } else {
        RenderParticles();
    }
}

void TGeneralParticlesSystem::RenderParticles() {
    TRenderManager& rm = RenderManager;
    const TGeneralParticlesSystemParams& p = *params;
    const float bottom = position.z - radius;
    const float top = position.z + radius;
    const bool belowMax = bottom < LandHeightMax();
    // An effect whose whole sphere lies at or below the lowest ground cannot be seen. One entirely
    // above the highest ground skips the ground tests for its particles.
    if (belowMax && top <= LandHeightMin()) return;
    // Over the terrain's range: particles under the ground of the cell
    // below the effect are not drawn.
    const bool straddles = belowMax;
    float cellRange[2] = {0.0f, 0.0f};
    float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    bool sloped = false;
    if (straddles) {
        const float at[3] = {position.x, position.y, position.z};
        sloped = LandCellHeightRange(at, cellRange) != 0;
        if (sloped) LandEquationAt(position.x, position.y, plane, 0);
    }

    SetDrawMatrixByMode(0);
    rm.SetObjectPos(position, radius, -1.0f, 0);
    rm.SetMaterial(material);
    rm.SpritesBegin(4, 0);
    rm.particlePass = 1;
    const float L = p.LiveTime;
    for (int i = 0; i < capacity; ++i) {
        const ParticleRecord& r = particles[i];
        if (r.age == -1.0f) continue;
        const Vec3f& at = r.drawPosition;
        if (straddles) {
            const float particleTop = at.z + r.size * 0.5f;
            if (particleTop < cellRange[0]) continue;
            // The sprite's upper edge is tested, so a half-buried particle is still drawn. Over
            // level ground at height 100 an edge at 99 gives -1 and is skipped.
            if (sloped && plane[0] * at.x + plane[1] * at.y + plane[2] * particleTop + plane[3] < 0.0f) continue;
        }
        if (!Camera.IsSphereVisibleAbs(at, r.size * 0.5f)) continue;
        const uint32_t base = 0x00FFFFFFu | uint32_t{ColorToByte(r.alpha)} << 24;
        const float ageFraction = Clamp01(r.age / L);
        // Plain particles are tinted by the life they have left, spirals by their opacity, which
        // also reflects the fading of the effect at their birth.
        const uint32_t colour = Tint(kind == kParticles ? 1.0f - ageFraction : r.alpha, base);
        const float sprite[4] = {at.x, at.y, at.z, r.size};
        TSprite* pushed = rm.PushSprite(sprite, colour, static_cast<int>(r.rotation));
        if (kind == kParticles) {
            pushed->phaseU = ageFraction;
            pushed->phaseV = 0.0f;
        }
    }
    rm.SpritesEnd();
    // The flag is lowered again after SpritesEnd so that sprites drawn later are not taken for
    // particles.
    rm.particlePass = 0;
}

void TGeneralParticlesSystem::DebugPrint(const char* text) {
    if (!params) return;
    // Missing texts are replaced before printing, since %s must not be given a null pointer.
    ErrMessage("************* TEffect3D (%s): %s", text ? text : "", params->Name() ? params->Name() : "");
    ErrMessage("  Material: %s", material && material->Name() ? material->Name() : "N/A");
    ErrMessage("  State = %i, Time = %f, Intensity = %f", state, static_cast<double>(time),
               static_cast<double>(intensity));
}

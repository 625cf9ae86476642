// The particle engine and its three effect kinds.
//
// TGeneralParticlesSystem runs
//   kind 1, the smoke spiral (TSmokeSpiral): puffs leave the emitter along
//     its heading and drift on a widening spiral (their offset is polar:
//     radius, angle, height);
//   kind 3, the smoke trail (TSmokeTrail): a ribbon of segments laid behind
//     a moving emitter, kept in a ring from the oldest to the newest;
//   kind 6, the particle system (TParticlesSystem): particles thrown into a
//     cone around the emitter's x axis, optionally from a box.
// Numbers come from the kind's parameter file (ParticlesParams.h). The
// records live in one array sized at construction (at most 512); nothing is
// allocated per frame. Randomness is the C run time's (CrtRand).
//
// A finishing system emits no more (kind 6 at once, kinds 1 and 3 after a
// fade over TranspTransitionTime); what it emitted lives out its LiveTime.
// It never finishes itself: the host destroys it.
#pragma once

#include "effects/Effect3D.h"

#include <cstdint>

class TGeneralParticlesSystemParams;

// One particle or trail segment.
struct ParticleRecord {
    float offset[3];      // kind 1: radius, angle (radians), height; kind 6: zero
    float offsetRate[3];  // kind 1: growth of radius and angle per second
    Vec3f position;
    Vec3f velocity;
    Vec3f acceleration;
    float alpha;
    float age;            // seconds since emission; -1 free
    Vec3f drawPosition;
    float size;
    float rotation;       // degrees
    float textureSpan;    // trails: 2 after a straight joint, 1 after a bent one
};

// Gusts of wind: a direction turning now and then about the vertical and an
// amplitude swinging between its bounds. One for game time, one for real
// time.
struct GustWind {
    float lastSample = -1.0f;
    Vec3f direction{1.0f, 0.0f, 0.0f};
    Vec3f gust{0.0f, 0.0f, 0.0f};
    float amplitudeMin = -0.5f;
    float amplitudeMax = 2.0f;
    float f1 = 0.628f;
    float f2 = 3.14f;
    float lastChange = -1000.0f;
    float interval = 5.0f;

    // The gust at t seconds (resampled when t moved by more than 0.01).
    const Vec3f& At(float t);
};

extern GustWind GameTimeGust;
extern GustWind RealTimeGust;

class TGeneralParticlesSystem : public TEffect3D {
public:
    static constexpr int kSpiral = 1;
    static constexpr int kTrail = 3;
    static constexpr int kParticles = 6;

    // The common construction, then the parameters of the pending file for
    // the kind (2 and 3 make a trail), the records and the material; a
    // FinishTime above 0 caps the life time.
    explicit TGeneralParticlesSystem(int kindAsked);
    ~TGeneralParticlesSystem() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // none of its own
    CppClassRec* GetCppClassRec() override;    // "TGeneralParticlesSystem"
    void Update() override;
    // The parameters' LiveTime (0 without parameters).
    float TimeFinish() override;
    // Finishing, unless new or finished.
    void Finish() override;
    void Render() override;
    void DebugPrint(const char* text) override;

    int Live() const;  // records in use (trail: segments in the ring)
    // A trail's segment counted from the oldest.
    ParticleRecord& Segment(int fromOldest) const { return particles[(ringHead + fromOldest) % ringCapacity]; }

    TGeneralParticlesSystemParams* params = nullptr;  // one link held
    float accumulator = 0.0f;
    Vec3f boxA{0, 0, 0};
    Vec3f boxB{0, 0, 0};
    float boxVolume = 0.0f;
    float boxScale = 1.0f;
    int32_t capacity = 0;
    ParticleRecord* particles = nullptr;
    float finishingTime = 0.0f;
    int32_t ringHead = 0;
    int32_t ringCount = 0;
    int32_t ringCapacity = 0;

protected:
    bool StepOutlivedParticles() const override;
    int ProfileCounter() const override { return kind == kParticles ? 1 : 2; }

private:
    // Kinds 1 and 6.
    void EmitAndAdvance(float step, float alpha, const Vec3f& wind, const Vec3f& heading, float h0);
    void Emit(ParticleRecord& p, float backDate, float alpha, const Vec3f& wind, const Vec3f& heading, float h0);
    void Advance(ParticleRecord& p, float step, const Vec3f& wind, float h0) const;
    void RenderParticles();
    // Kind 3 (SmokeTrail.cpp).
    void TrailStep(float step, const Vec3f& wind, const Vec3f& heading);
    void RenderTrail();
    void DropOldest(int n);
    // The Color0-to-Color1 colour of a record at fraction t (1: Color0)
    // under a base colour.
    uint32_t Tint(float t, uint32_t base) const;
};

class TSmokeSpiral : public TGeneralParticlesSystem {
public:
    TSmokeSpiral() : TGeneralParticlesSystem(kSpiral) {}
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/EffSmokeSpiral
    CppClassRec* GetCppClassRec() override;    // "TSmokeSpiral"
};

class TSmokeTrail : public TGeneralParticlesSystem {
public:
    TSmokeTrail() : TGeneralParticlesSystem(kTrail) {}
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/EffSmokeTrail
    CppClassRec* GetCppClassRec() override;    // "TSmokeTrail"
};

class TParticlesSystem : public TGeneralParticlesSystem {
public:
    TParticlesSystem() : TGeneralParticlesSystem(kParticles) {}
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/EffParticles
    CppClassRec* GetCppClassRec() override;    // "TParticlesSystem"
};

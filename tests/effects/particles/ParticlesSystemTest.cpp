// The particle engine: the budget of records per kind, emission and its
// rules (speed, fade, finishing, full regeneration), the trail's segments,
// and what Render hands the render manager.
#include "effects/particles/ParticlesParams.h"
#include "effects/particles/ParticlesSystem.h"
#include "land/map/Landscape.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "EffectFixture.h"
#include "LandLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using fxtest::EffectTest;

using KeyMap = std::map<std::string, std::string>;

// [General] of a spiral or particle file (keys in the file's order).
std::string ParticleFile(const char* className, const KeyMap& change = {}) {
    const char* order[] = {"nParticles", "FinishTime", "MaxR", "PhiN", "PsiN", "EmitFrq", "EmitVelocity",
                           "EmitTheta", "LiveTime", "TranspTransitionTime", "FullRegenAtTimeout", "Wind",
                           "GasResist", "VertAccel", "Size", "Rnd", "Color0", "Color1", "MatName"};
    KeyMap keys = {{"nParticles", "100"}, {"FinishTime", "-1"}, {"MaxR", "0"},     {"PhiN", "0"},
                 {"PsiN", "0"},         {"EmitFrq", "10"},    {"EmitVelocity", "0 0"}, {"EmitTheta", "0 0"},
                 {"LiveTime", "4"},     {"Wind", "0"},        {"GasResist", "0"}, {"VertAccel", "0"},
                 {"Size", "1 1"},       {"Rnd", "0"},         {"Color0", "1 1 1 1"}, {"Color1", "1 1 1 1"},
                 {"MatName", "puff.mat"}};
    for (const auto& c : change) keys[c.first] = c.second;
    std::string text = std::string("[ClassInfo]\nClassName ") + className + "\n[General]\n";
    for (const char* key : order) {
        auto it = keys.find(key);
        if (it != keys.end() && !it->second.empty()) text += std::string(key) + " " + it->second + "\n";
    }
    return text;
}

std::string TrailFile(const KeyMap& change = {}) {
    const char* order[] = {"nParticles", "FinishTime", "LiveTime", "TranspTransitionTime", "Wind", "Size", "Rnd",
                           "Color0", "Color1", "MatName", "SegmentLen", "MaxObjectVelocity", "LandComplanar"};
    KeyMap keys = {{"nParticles", "64"}, {"FinishTime", "-1"},     {"LiveTime", "2"},    {"Wind", "0"},
                 {"Size", "1 1"},      {"Rnd", "0"},             {"Color0", "1 1 1 1"}, {"Color1", "1 1 1 1"},
                 {"MatName", "puff.mat"}, {"SegmentLen", "5"}, {"MaxObjectVelocity", "200"}};
    for (const auto& c : change) keys[c.first] = c.second;
    std::string text = "[ClassInfo]\nClassName TSmokeTrailParams\n[General]\n";
    for (const char* key : order) {
        auto it = keys.find(key);
        if (it != keys.end() && !it->second.empty()) text += std::string(key) + " " + it->second + "\n";
    }
    return text;
}

class Particles : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        PutMaterial("fx/puff.mat", "tfShouldSort 1");
    }
    void TearDown() override {
        TRenderManager& rm = RenderManager;
        rm.sprites.count = rm.sortedList.count = rm.sortedFaces.count = 0;
        EffectTest::TearDown();
    }

    template <class T>
    T* Make(const std::string& text) {
        const std::string name = "fx/p" + std::to_string(files++) + ".eff";
        Put(name, text);
        PendingEffect.SetParamFileName(name.c_str());
        return Hold(new T);
    }
    int files = 0;
    // One step of Update in the running state.
    static void Step(TGeneralParticlesSystem* s, float dt, float time = 100.0f) {
        s->state = kEffectRunning;
        s->dt = dt;
        s->time = time;
        s->Update();
    }
    // The largest alpha of the live particles younger than 'age'.
    static float MaxAlpha(const TGeneralParticlesSystem* s, float age = 1e9f) {
        float best = -1.0f;
        for (int i = 0; i < s->capacity; ++i) {
            const ParticleRecord& r = s->particles[i];
            if (r.age != -1.0f && r.age < age) best = std::max(best, r.alpha);
        }
        return best;
    }
};

TEST_F(Particles, TheBudgetOfRecordsPerKind) {
    const struct {
        int kind;
        KeyMap change;
        int capacity;
    } cases[] = {
        {1, {}, 100},                                             // trunc(4 x 10 x 3) = 120, at most nParticles
        {1, {{"nParticles", "500"}}, 120},
        {1, {{"LiveTime", "0.01"}, {"EmitFrq", "0.1"}}, 1},       // below 1
        {6, {{"nParticles", "500"}}, 60},                         // trunc(4 x 10 x 1.5)
        {6, {{"nParticles", "50"}}, 50},
        {3, {{"nParticles", "512"}}, 120},                        // trunc(200 x 2 x 1.5 / 5)
    };
    for (const auto& c : cases) {
        TGeneralParticlesSystem* s = nullptr;
        if (c.kind == 1) s = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams", c.change));
        if (c.kind == 6) s = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams", c.change));
        if (c.kind == 3) s = Make<TSmokeTrail>(TrailFile(c.change));
        EXPECT_EQ(s->capacity, c.capacity) << c.kind;
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->Live(), 0);
    }
    // A trail's estimate outside 1..nParticles is clamped with a warning.
    std::string printed = fixtures::Printed([&] { Make<TSmokeTrail>(TrailFile()); });
    EXPECT_EQ(printed, "WARNING: TSmokeTrail::TSmokeTrail() Estimated number of particles 120 was clamped to (1 .. 64)\n");
    printed = fixtures::Printed([&] { Make<TSmokeTrail>(TrailFile({{"SegmentLen", "500"}, {"MaxObjectVelocity", "10"}})); });
    EXPECT_EQ(printed, "WARNING: TSmokeTrail::TSmokeTrail() Estimated number of particles 0 was clamped to (1 .. 64)\n");
    // A box of volume above 1 takes the whole budget.
    PendingEffect.boxB[0] = PendingEffect.boxB[1] = PendingEffect.boxB[2] = 2.0f;
    auto* boxed = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams", {{"nParticles", "300"}}));
    EXPECT_EQ(boxed->capacity, 300);
    EXPECT_EQ(boxed->boxVolume, 8.0f);
}

TEST_F(Particles, CreationFailsWithoutParametersOfTheKind) {
    Put("fx/spiral.eff", ParticleFile("TSmokeSpiralParams"));
    const struct {
        int kind;
        const char* text;
    } cases[] = {{6, "INTERNAL ERROR: TParticlesSystem::TParticlesSystem can't get parameters from fx/spiral.eff\n"},
                 {3, "INTERNAL ERROR: TSmokeTrail::TSmokeTrail can't get parameters from fx/spiral.eff\n"}};
    PendingEffect.SetParamFileName("fx/spiral.eff");
    for (const auto& c : cases) {
        EXPECT_EQ(fixtures::Raised([&] {
                      if (c.kind == 6) delete new TParticlesSystem;
                      if (c.kind == 3) delete new TSmokeTrail;
                  }),
                  c.text);
    }
    PendingEffect.SetParamFileName("fx/missing.eff");
    EXPECT_EQ(fixtures::Raised([] { delete new TSmokeSpiral; }),
              "INTERNAL ERROR: TSmokeSpiral::TSmokeSpiral can't get parameters from fx/missing.eff\n");
    EXPECT_EQ(FObjHashTable::Count(), 0);
}

TEST_F(Particles, FinishTimeCapsTheLife) {
    const struct {
        const char* finish;
        float process;
        float life;
    } cases[] = {{"5", -1.0f, 5.0f}, {"5", 3.0f, 3.0f}, {"5", 10.0f, 5.0f}, {"-1", 7.0f, 7.0f}, {"0", -1.0f, -1.0f}};
    for (const auto& c : cases) {
        PendingEffect.processTime = c.process;
        auto* s = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams", {{"FinishTime", c.finish}}));
        EXPECT_EQ(s->lifeTime, c.life) << c.finish << " " << c.process;
        EXPECT_EQ(s->TimeFinish(), 4.0f) << "the LiveTime";
    }
}

TEST_F(Particles, ASpiralAtTwiceTheReferenceSpeedEmitsTwiceAtHalfAlpha) {
    auto* still = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams"));
    Step(still, 0.1f);
    EXPECT_EQ(still->Live(), 1);
    EXPECT_FLOAT_EQ(MaxAlpha(still), 1.0f);
    auto* fast = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams"));
    fast->velocity.SetXYZ(37.5f, 0.0f, 0.0f);
    Step(fast, 0.1f);
    EXPECT_EQ(fast->Live(), 2);
    EXPECT_FLOAT_EQ(MaxAlpha(fast), 0.5f);
    // The first was emitted half the step earlier and has aged by that.
    float least = 2.0f;
    for (int i = 0; i < fast->capacity; ++i) {
        if (fast->particles[i].age != -1.0f) least = std::min(least, fast->particles[i].alpha);
    }
    EXPECT_NEAR(least, 0.5f - 0.05f / 4.0f, 1e-5f);
    // A particle system ignores its speed.
    auto* system = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams"));
    system->velocity.SetXYZ(75.0f, 0.0f, 0.0f);
    Step(system, 0.1f);
    EXPECT_EQ(system->Live(), 1);
}

TEST_F(Particles, EmissionFadesInAndIntensityScalesIt) {
    auto* s = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams", {{"TranspTransitionTime", "2"}}));
    Step(s, 0.1f, 0.5f);  // a quarter of the transition
    EXPECT_FLOAT_EQ(MaxAlpha(s), 0.25f);
    auto* dim = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams"));
    dim->intensity = 0.5f;
    Step(dim, 0.1f);
    EXPECT_EQ(dim->Live(), 0);
    EXPECT_FLOAT_EQ(dim->accumulator, 0.5f);
    Step(dim, 0.1f);
    EXPECT_EQ(dim->Live(), 1);
}

TEST_F(Particles, AFullBudgetEmitsNothingUntilRecordsAreFree) {
    // trunc(0.5 x 2 x 3) = 3 records; 20 owed in one step.
    auto* s = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams", {{"LiveTime", "0.5"}, {"EmitFrq", "2"}}));
    ASSERT_EQ(s->capacity, 3);
    s->accumulator = 20.0f;
    Step(s, 0.01f);
    EXPECT_EQ(s->Live(), 3);
    EXPECT_LT(s->accumulator, 1.0f) << "what found no record is not owed";
    Step(s, 0.01f);
    EXPECT_EQ(s->Live(), 3);
    Step(s, 0.6f);  // all outlive their life; the step's own emission refills
    EXPECT_EQ(s->Live(), 1);
}

TEST_F(Particles, FinishingStopsOrFadesEmission) {
    auto* system = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams", {{"TranspTransitionTime", "1"}}));
    system->Finish();
    EXPECT_EQ(system->state, kEffectNew) << "a new system does not finish";
    Step(system, 0.1f);
    EXPECT_EQ(system->Live(), 1);
    system->Finish();
    EXPECT_EQ(system->state, kEffectFinishing);
    system->dt = 0.5f;
    system->Update();
    EXPECT_EQ(system->Live(), 1) << "kind 6 stops at once";
    EXPECT_EQ(system->accumulator, 0.0f);

    auto* spiral = Make<TSmokeSpiral>(ParticleFile("TSmokeSpiralParams", {{"TranspTransitionTime", "1"}}));
    Step(spiral, 0.1f);
    spiral->state = kEffectFinishing;
    spiral->dt = 0.25f;
    spiral->Update();  // 2.5 owed at alpha 1 - 0.25
    EXPECT_EQ(spiral->Live(), 3);
    EXPECT_FLOAT_EQ(MaxAlpha(spiral, 0.2f), 0.75f) << "the new ones";
    spiral->dt = 0.75f;
    spiral->Update();  // the fade is spent
    EXPECT_EQ(spiral->accumulator, 0.0f);
    EXPECT_EQ(spiral->state, kEffectFinishing) << "it never finishes itself";
}

TEST_F(Particles, FullRegenerationAtARestart) {
    for (const char* regen : {"1", "0"}) {
        auto* s = Make<TParticlesSystem>(
            ParticleFile("TParticlesSystemParams", {{"FullRegenAtTimeout", regen}, {"nParticles", "512"}}));
        s->SetPos(Vec3f{50.0f, 0.0f, 0.0f});
        NextFrame(100);
        s->PreRender();
        NextFrame(100);
        s->PreRender();
        const int before = s->Live();
        RenderManager.frameCounter += 20;
        NextFrame(100);
        s->PreRender();
        if (std::string(regen) == "1") {
            // A whole life at once: EmitFrq x LiveTime owed twice, as far as
            // the 60 records go.
            EXPECT_EQ(s->Live(), 60) << before;
        } else {
            EXPECT_EQ(s->Live(), 0);
        }
        EXPECT_EQ(s->state, kEffectRunning);
    }
}

// A step longer than LiveTime restarts a system at its next frame (its
// particles gone, its clock started again, so the frame after is a plain
// step); a step of less does not, and a finishing system ends instead.
TEST_F(Particles, AStepThatOutlivedTheParticlesRestartsTheSystem) {
    auto* s = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams", {{"LiveTime", "0.5"}}));
    s->SetPos(Vec3f{50.0f, 0.0f, 0.0f});
    NextFrame(100);
    s->PreRender();
    NextFrame(400);
    s->PreRender();
    NextFrame(100);
    s->PreRender();
    ASSERT_GT(s->Live(), 0);
    EXPECT_EQ(s->state, kEffectRunning) << "a step of 0.4 s is no restart";
    NextFrame(800);
    s->PreRender();
    ASSERT_GT(s->Live(), 0) << "the long step emitted";
    EXPECT_EQ(s->state, kEffectRunning);
    NextFrame(100);
    EXPECT_EQ(s->PreRender(), 0) << "never drawn in the frame it restarts in";
    EXPECT_EQ(s->Live(), 0);
    EXPECT_EQ(s->state, kEffectRunning);
    EXPECT_EQ(s->time, 0.0f);
    NextFrame(100);
    s->PreRender();
    EXPECT_NEAR(s->time, 0.1f, 1e-6f) << "a step, not another restart";
    EXPECT_GT(s->Live(), 0);

    // Finishing: the same long step ends it.
    s->Finish();
    NextFrame(800);
    s->PreRender();
    EXPECT_EQ(s->state, kEffectFinishing);
    NextFrame(100);
    EXPECT_EQ(s->PreRender(), 0);
    EXPECT_EQ(s->state, kEffectFinished);
}

TEST_F(Particles, ABoxScalesItsParticles) {
    PendingEffect.boxB[0] = PendingEffect.boxB[1] = PendingEffect.boxB[2] = 2.0f;
    auto* s = Make<TParticlesSystem>(ParticleFile("TParticlesSystemParams", {{"Size", "0.5 0.5"}}));
    EXPECT_FLOAT_EQ(s->boxScale, 4.0f);
    Step(s, 0.1f);
    ASSERT_EQ(s->Live(), 1);
    for (int i = 0; i < s->capacity; ++i) {
        const ParticleRecord& r = s->particles[i];
        if (r.age == -1.0f) continue;
        EXPECT_FLOAT_EQ(r.size, 2.0f);
        EXPECT_GE(r.position.x, 0.0f);
        EXPECT_LE(r.position.x, 2.0f);
        EXPECT_EQ(r.alpha, 1.0f);
    }
}

TEST_F(Particles, ParticlesMoveWithTheirVelocityAndAge) {
    // Thrown along x at 10 units a second, no drag, no wind.
    auto* s = Make<TParticlesSystem>(
        ParticleFile("TParticlesSystemParams", {{"EmitVelocity", "10 10"}, {"EmitFrq", "0.1"}}));
    s->SetPos(Vec3f{5.0f, 0.0f, 0.0f});
    s->accumulator = 1.0f;
    Step(s, 0.1f);
    Step(s, 0.5f);
    ASSERT_EQ(s->Live(), 1);
    for (int i = 0; i < s->capacity; ++i) {
        const ParticleRecord& r = s->particles[i];
        if (r.age == -1.0f) continue;
        EXPECT_NEAR(r.age, 0.5f, 1e-5f);
        EXPECT_NEAR(r.position.x, 10.0f, 1e-3f);
        EXPECT_NEAR(r.drawPosition.x, 10.0f, 1e-3f);
    }
    EXPECT_NEAR(s->radius, 1.0f + 5.0f, 1e-3f) << "largest size plus the farthest particle";
    EXPECT_EQ(s->secondRadius, s->radius);
}

TEST_F(Particles, ATrailLaysOneSegmentWhereItStands) {
    auto* t = Make<TSmokeTrail>(TrailFile({{"nParticles", "512"}}));
    t->SetPos(Vec3f{10.0f, 0.0f, 0.0f});
    Step(t, 0.1f);
    EXPECT_EQ(t->ringCount, 1) << "the first segment";
    t->SetPos(Vec3f{12.0f, 0.0f, 0.0f});  // less than a SegmentLen
    Step(t, 0.1f);
    EXPECT_EQ(t->ringCount, 1);
    t->SetPos(Vec3f{26.0f, 0.0f, 0.0f});  // 16 from the last: three segments
    Step(t, 0.1f);
    ASSERT_EQ(t->ringCount, 4);
    const ParticleRecord& newest = t->particles[3];
    EXPECT_NEAR(newest.position.x, 26.0f, 1e-4f);
    EXPECT_NEAR(t->particles[1].position.x, 10.0f + 16.0f / 3.0f, 1e-4f);
    EXPECT_EQ(newest.age, 0.0f);
    EXPECT_NEAR(t->particles[1].age, 0.1f - 0.1f / 3.0f, 1e-6f);
    EXPECT_EQ(newest.textureSpan, 2.0f);
}

TEST_F(Particles, ASharpTurnHalvesTheSegments) {
    auto* t = Make<TSmokeTrail>(TrailFile({{"nParticles", "512"}}));
    const float path[][2] = {{0, 0}, {10, 0}, {20, 0}};
    for (const auto& p : path) {
        t->SetPos(Vec3f{p[0], p[1], 0.0f});
        Step(t, 0.1f);
    }
    const int before = t->ringCount;
    t->SetPos(Vec3f{20.0f, 5.5f, 0.0f});  // 90 degrees: segments of 2.5
    Step(t, 0.1f);
    EXPECT_EQ(t->ringCount, before + 2);
    const ParticleRecord& newest = t->Segment(t->ringCount - 1);
    EXPECT_EQ(newest.textureSpan, 1.0f) << "bent";
    t->SetPos(Vec3f{20.0f, 15.5f, 0.0f});  // straight on
    Step(t, 0.1f);
    EXPECT_EQ(t->Segment(t->ringCount - 1).textureSpan, 2.0f);
}

TEST_F(Particles, AStepLongerThanTheLifeEmptiesATrail) {
    auto* t = Make<TSmokeTrail>(TrailFile({{"nParticles", "512"}}));
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
        t->SetPos(Vec3f{x, 0.0f, 0.0f});
        Step(t, 0.1f);
    }
    ASSERT_GT(t->ringCount, 2);
    Step(t, 3.0f);  // LiveTime 2
    EXPECT_EQ(t->ringCount, 1) << "emptied, then the segment where it stands";
}

// With the ring full the oldest segments make room for the new ones; more
// new ones than the ring holds are laid as many as it holds, over the whole
// way.
TEST_F(Particles, AFullRingDropsItsOldestSegments) {
    TSmokeTrail* t = nullptr;
    fixtures::Printed([&] { t = Make<TSmokeTrail>(TrailFile({{"nParticles", "4"}})); });
    ASSERT_EQ(t->capacity, 4);
    const struct {
        float x;
        std::vector<float> segments;  // from the oldest
    } steps[] = {
        {0.0f, {0.0f}},
        {10.0f, {0.0f, 5.0f, 10.0f}},
        {20.0f, {5.0f, 10.0f, 15.0f, 20.0f}},  // the oldest dropped for the second new one
        {60.0f, {30.0f, 40.0f, 50.0f, 60.0f}}, // eight due, four laid: all the old ones dropped
    };
    for (const auto& step : steps) {
        t->SetPos(Vec3f{step.x, 0.0f, 0.0f});
        Step(t, 0.1f);
        ASSERT_EQ(t->ringCount, static_cast<int>(step.segments.size())) << step.x;
        for (int i = 0; i < t->ringCount; ++i) {
            EXPECT_NEAR(t->Segment(i).position.x, step.segments[static_cast<size_t>(i)], 1e-4f) << step.x << " " << i;
        }
    }
    int live = 0;
    for (int i = 0; i < t->capacity; ++i) live += t->particles[i].age != -1.0f ? 1 : 0;
    EXPECT_EQ(live, 4) << "no record outside the ring is alive";
}

TEST_F(Particles, RenderPushesLiveParticlesAboveTheGround) {
    landtest::ResetLandscape();
    landtest::SetFlatMap(8, 8, 7);
    TLandscape& land = Landscape;
    land.HeightTable[7] = 50.0f;
    land.HeightMin = 0.0f;
    land.HeightMax = 100.0f;
    auto* s = Make<TParticlesSystem>(
        ParticleFile("TParticlesSystemParams", {{"Color0", "1 0 0 1"}, {"Color1", "0 0 1 1"}, {"nParticles", "8"}}));
    s->SetPos(Vec3f{500.0f, 500.0f, 50.0f});
    PlaceCamera(400.0, 500.0, 50.0);
    s->radius = 20.0f;
    const float heights[] = {60.0f, 40.0f, 49.6f};  // the second is under the ground
    for (int i = 0; i < 3; ++i) {
        ParticleRecord& r = s->particles[i];
        r = ParticleRecord{};
        r.age = 1.0f;  // a quarter of its life
        r.alpha = 1.0f;
        r.size = 1.0f;
        r.rotation = 45.7f;
        r.drawPosition.SetXYZ(500.0f, 500.0f, heights[i]);
    }
    TRenderManager& rm = RenderManager;
    s->Render();
    ASSERT_EQ(rm.sprites.count, 2);
    const TSprite& first = rm.sprites[0];
    EXPECT_EQ(first.angle, 45);
    EXPECT_FLOAT_EQ(first.halfWidth, 0.5f);
    EXPECT_FLOAT_EQ(first.phaseU, 0.25f) << "the age fraction";
    EXPECT_EQ(first.phaseV, 0.0f);
    // Three quarters of the way back from Color1 to Color0.
    EXPECT_NEAR(static_cast<int>(first.colour & 0xFF), 191, 1);
    EXPECT_NEAR(static_cast<int>((first.colour >> 16) & 0xFF), 64, 1);
    EXPECT_EQ(rm.particlePass, 0);
    // Wholly below the lowest height: nothing.
    rm.sprites.count = rm.sortedList.count = 0;
    s->SetPos(Vec3f{500.0f, 500.0f, -50.0f});
    s->Render();
    EXPECT_EQ(rm.sprites.count, 0);
    landtest::ResetLandscape();
}

TEST_F(Particles, TheRibbonOfATrail) {
    auto* t = Make<TSmokeTrail>(TrailFile({{"nParticles", "512"}, {"Size", "2 2"}}));
    PlaceCamera(0.0, -50.0, 0.0, 90.0f);  // looking along +y at the trail
    for (float x : {0.0f, 10.0f, 20.0f}) {
        t->SetPos(Vec3f{x, 0.0f, 0.0f});
        Step(t, 0.01f);
    }
    t->SetPos(Vec3f{22.0f, 0.0f, 0.0f});
    Step(t, 0.01f);
    ASSERT_EQ(t->ringCount, 5);
    TRenderManager& rm = RenderManager;
    t->Render();
    // A quad from the emitter to the newest segment, then one a segment.
    ASSERT_EQ(rm.sortedFaces.count, 2 * 5);
    const TSortedFace4& first = rm.sortedFaces[0];
    // Corners: emitter - offset, emitter + offset, newest + offset; the
    // emitter's half width is SizeMin / 2, the segments' their size / 2.
    const float halfWidth = std::fabs(first.slot[1].y - first.slot[0].y) * 0.5f;
    EXPECT_NEAR(halfWidth, 1.0f, 1e-3f);
    EXPECT_NEAR(first.slot[0].u, 0.0f, 1e-6f);
    EXPECT_NEAR(first.slot[1].u, 1.0f, 1e-6f);
    EXPECT_NEAR(first.slot[2].v, 2.0f, 1e-6f) << "the newest segment's span";
    EXPECT_NEAR(first.slot[0].v, 2.0f - 2.0f * 2.0f / 5.0f, 1e-5f) << "span - 2 x length / SegmentLen";
    const TSortedFace4& second = rm.sortedFaces[2];
    EXPECT_NEAR(second.slot[0].v, 0.0f, 1e-6f);
    // The oldest joint is transparent.
    const TSortedFace4& last = rm.sortedFaces[9];
    EXPECT_EQ(last.slot[2].colour >> 24, 0u);
}

TEST_F(Particles, AFlatTrailLiesOnTheGroundLitByTheSun) {
    auto* t = Make<TSmokeTrail>(TrailFile({{"nParticles", "512"}, {"LandComplanar", "1"}}));
    PlaceCamera(0.0, -50.0, 20.0, 90.0f, -20.0f);  // looking down at the trail
    SetSun(0.0f, 0.0f, 0.5f, 0.2f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f);
    for (float x : {0.0f, 10.0f, 20.0f}) {
        t->SetPos(Vec3f{x, 0.0f, -3.0f});  // under the water line
        Step(t, 0.01f);
    }
    TRenderManager& rm = RenderManager;
    t->Render();
    // The emitter stands on the newest segment: that quad adds nothing.
    ASSERT_EQ(rm.sortedFaces.count, 2 * 4);
    // Grey: sun height 0.5 x diffuse 0.4 x 1 + ambient 0.2 x 1 + 0 + 0.1.
    const uint32_t colour = rm.sortedFaces[2].slot[0].colour;
    EXPECT_EQ(colour & 0xFF, 128u);
    EXPECT_EQ((colour >> 16) & 0xFF, 128u);
    // Every corner lies at 0.25 at least, the quads flat on it: in camera
    // space each corner is the world point at z 0.25.
    const Matrix4f& view = Camera.worldView;
    Matrix4f inverse;
    ASSERT_NE(view.InvertTo(inverse), 0);
    for (int f = 0; f < rm.sortedFaces.count; ++f) {
        for (int k = 0; k < 3; ++k) {
            const TSortedVertex& v = rm.sortedFaces[f].slot[k];
            Vec3f world;
            inverse.TransformPoint(Vec3f{v.x, v.y, v.z}, world);
            EXPECT_NEAR(world.z, 0.25f, 1e-3f) << f << " " << k;
        }
    }
}

TEST_F(Particles, SpiralPuffsFadeFromColor0ToColor1) {
    auto* s = Make<TSmokeSpiral>(
        ParticleFile("TSmokeSpiralParams", {{"Color0", "1 0 0 1"}, {"Color1", "0 0 1 1"}, {"nParticles", "4"}}));
    s->SetPos(Vec3f{50.0f, 0.0f, 0.0f});
    s->radius = 5.0f;
    ParticleRecord& r = s->particles[0];
    r = ParticleRecord{};
    r.age = 1.0f;
    r.alpha = 0.5f;
    r.size = 2.0f;
    r.drawPosition = s->position;
    TRenderManager& rm = RenderManager;
    s->Render();
    ASSERT_EQ(rm.sprites.count, 1);
    const uint32_t c = rm.sprites[0].colour;
    // Half way by its alpha, then every byte times the base (alpha 128).
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 127 * 255 / 256, 1);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 128 * 255 / 256, 1);
    EXPECT_NEAR(static_cast<int>(c >> 24), 255 * 128 / 256, 1);
    EXPECT_EQ(rm.sprites[0].phaseU, 0.0f) << "only kind 6 passes its age";
}

}  // namespace

namespace {

TEST(GustWind, AmplitudeSwingsAndTheDirectionTurnsNowAndThen) {
    GustWind g;
    CrtSrand(1);
    // The draws the first sample makes: f1, the interval, the turn.
    const float r1 = static_cast<float>(CrtRand()) / 32767.0f;
    const float r2 = static_cast<float>(CrtRand()) / 32767.0f;
    const float r3 = static_cast<float>(CrtRand()) / 32767.0f;
    CrtSrand(1);
    const Vec3f first = g.At(10.0f);
    const float a = 2.5f * (std::sin(10.0f * 0.628f) * (0.2f * std::sin(10.0f * 3.14f) + 0.6f) + 1.0f) * 0.5f - 0.5f;
    const float s = (2.0f * r3 - 1.0f) * 0.35f;
    const float c = std::sqrt(1.0f - s * s);
    EXPECT_NEAR(first.x, a * c, 1e-5f);
    EXPECT_NEAR(first.y, a * s, 1e-5f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_NEAR(g.f1, 2.0f * (0.25f + 0.75f * r1) * 0.314f, 1e-6f);
    EXPECT_NEAR(g.interval, (0.25f + 0.75f * r2) * 3.0f, 1e-6f);
    EXPECT_EQ(g.lastChange, 10.0f);
    // Within 0.01 s the same gust; later a new amplitude in the same
    // direction until the interval has passed.
    const int before = CrtRand();
    CrtSrand(1);
    for (int i = 0; i < 3; ++i) CrtRand();
    EXPECT_EQ(g.At(10.005f).x, first.x);
    const Vec3f later = g.At(10.3f);
    EXPECT_EQ(CrtRand(), before) << "no draws without a turn";
    EXPECT_NEAR(later.x * first.y, later.y * first.x, 1e-5f) << "the same direction";
}

}  // namespace

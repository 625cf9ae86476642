// The effect object: construction from the pending set-up, the life cycle
// under the game and real clocks, pause, finish and the visibility answer.
#include "effects/Effect3D.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"

#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fxtest::EffectTest;

// An effect that records its updates.
class Probe : public TEffect3D {
public:
    // Records what PreRender has set at the moment of the update, before it moves the state on: a
    // new effect leaves kEffectNew here although it is running once PreRender returns. The length
    // of these lists therefore counts the updates.
    void Update() override {
        states.push_back(state);
        steps.push_back(dt);
        times.push_back(time);
    }
    // Makes the inherited TakeMaterial callable from the tests, since the probe loads no parameter
    // file that could bring a material.
    void TakeMaterialForTest(TMaterial* m) { TakeMaterial(m); }
    std::vector<int32_t> states;
    std::vector<float> steps;
    std::vector<float> times;
};

class Effect3D : public EffectTest {
protected:
    // The constructor reads PendingEffect, so a test has to fill the set-up before calling this.
    // The fixture owns the result and deletes it in TearDown.
    Probe* Make() { return Hold(new Probe); }
};

TEST_F(Effect3D, ConstructionTakesThePendingSetUpAndTheResetKeepsTheFileName) {
    TEffect3DInit& init = PendingEffect;
    init.position[0] = 5.0f;
    init.position[1] = 6.0f;
    init.position[2] = 7.0f;
    init.angles[0] = 90.0f;
    init.size = 2.5f;
    init.processTime = 3.0f;
    init.subType = 4;
    init.timerKind = 1;
    init.SetParamFileName("fx/a.eff");
    init.SetMaterialName("m.mat");
    Probe* e = Make();
    EXPECT_EQ(e->position.x, 5.0f);
    // The previous position starts equal to the position; otherwise the first step would measure a
    // velocity from the origin.
    EXPECT_EQ(e->previousPosition.z, 7.0f);
    EXPECT_EQ(e->angles.x, 90.0f);
    EXPECT_NEAR(e->orientation.m[1], 1.0f, 1e-6f) << "x axis turned to +y";
    EXPECT_EQ(e->orientation.m[15], 1.0f);
    // The matrix holds the rotation alone: its translation part stays 0 although the effect stands
    // at 5, 6, 7.
    EXPECT_EQ(e->orientation.m[12], 0.0f);
    EXPECT_EQ(e->size, 2.5f);
    EXPECT_EQ(e->lifeTime, 3.0f);
    EXPECT_EQ(e->kind, 4);
    EXPECT_EQ(e->timerKind, 1);
    // This is the 50000 at which the fixture froze the real clock, taken because timerKind is 1.
    EXPECT_EQ(e->timeStamp, 50000) << "the frame's real time";
    EXPECT_EQ(e->radius, 0.0f);
    EXPECT_EQ(e->secondRadius, -1.0f);
    EXPECT_EQ(e->state, kEffectNew);
    // No frame has been seen yet. The distance from -1 to the current frame decides whether the
    // first PreRender counts as a start or as a restart.
    EXPECT_EQ(e->lastFrame, -1);
    EXPECT_EQ(e->intensity, 1.0f);
    EXPECT_EQ(e->linkCount, 1);

    init.Reset();
    EXPECT_EQ(init.size, 1.0f);
    EXPECT_EQ(init.processTime, -1.0f);
    EXPECT_EQ(init.position[0], 0.0f);
    EXPECT_EQ(init.timerKind, 0);
    EXPECT_STREQ(init.materialName, "");
    EXPECT_STREQ(init.paramFileName, "fx/a.eff");
    // Names keep their first 256 characters.
    init.SetParamFileName(std::string(300, 'n').c_str());
    // Compared as a std::string, which also shows that a cut name still ends with its terminator
    // after the 256 characters.
    EXPECT_EQ(std::string(init.paramFileName), std::string(256, 'n'));
}

TEST_F(Effect3D, TheFirstPreRenderUpdatesRunsAndNeverDraws) {
    PendingEffect.processTime = 0.05f;  // shorter than the first step
    Probe* e = Make();
    e->TakeMaterialForTest(PlainMaterial());
    e->SetPos(Vec3f{50.0f, 0.0f, 0.0f});
    // One step of 0.2 s against a life of 0.05 s: the phase would be 4 and is held at 1, yet the
    // first call leaves the effect running.
    NextFrame(200);
    EXPECT_EQ(e->PreRender(), 0);
    // Frame -1 at creation lies more than 8 frames back: the new effect
    // starts as a restarted one.
    EXPECT_EQ(e->states, (std::vector<int32_t>{kEffectRestarting}));
    EXPECT_EQ(e->state, kEffectRunning) << "whatever the phase";
    EXPECT_FLOAT_EQ(e->time, 0.2f);
    EXPECT_EQ(e->phase, 1.0f);
    // The next frame spends the life: finishing, and drawn.
    NextFrame(100);
    EXPECT_EQ(e->PreRender(), 1);
    EXPECT_EQ(e->state, kEffectFinishing);
    EXPECT_EQ(e->states.size(), 2u);
}

TEST_F(Effect3D, InTheFirstFramesANewEffectStartsAsNew) {
    // From frame -1 to frame 6 is a distance of 7, within the 8 that are allowed, so the first
    // update sees kEffectNew and not kEffectRestarting.
    RenderManager.frameCounter = 6;
    Probe* e = Make();
    e->PreRender();
    EXPECT_EQ(e->states, (std::vector<int32_t>{kEffectNew}));
    EXPECT_EQ(e->state, kEffectRunning);
}

TEST_F(Effect3D, ALimitedLifeRunsUntilItsPhaseReachesOne) {
    PendingEffect.processTime = 1.0f;
    Probe* e = Make();
    NextFrame(100);
    e->PreRender();
    const struct {
        int64_t ms;
        float phase;
        int32_t state;
    } steps[] = {{400, 0.5f, kEffectRunning}, {400, 0.9f, kEffectRunning}, {200, 1.0f, kEffectFinishing},
                 {100, 1.0f, kEffectFinishing}};
    // The first PreRender has already used 0.1 s of the 1 s life, so the phases are 0.5 and 0.9,
    // and then 1.1 held at 1. A finishing effect stays in that state on further frames; it does
    // not finish by itself here.
    for (const auto& s : steps) {
        NextFrame(s.ms);
        e->PreRender();
        EXPECT_NEAR(e->phase, s.phase, 1e-5f) << s.ms;
        EXPECT_EQ(e->state, s.state) << s.ms;
    }
    // The step is the frame's time over the life, 0.1 s of 1 s, even though the phase itself can
    // no longer advance.
    EXPECT_NEAR(e->phaseStep, 0.1f, 1e-6f);
}

TEST_F(Effect3D, UnlimitedLifeMakesThePhaseTheElapsedTime) {
    Probe* e = Make();  // process time -1
    NextFrame(250);
    e->PreRender();
    NextFrame(1500);
    e->PreRender();
    // Without a life to divide by, the phase counts seconds and is not held at 1: 0.25 + 1.5 gives
    // 1.75.
    EXPECT_FLOAT_EQ(e->phase, 1.75f);
    EXPECT_FLOAT_EQ(e->phaseStep, 1.5f);
    EXPECT_EQ(e->state, kEffectRunning);
}

TEST_F(Effect3D, MoreThanEightFramesAwayRestartOrEnd) {
    Probe* e = Make();
    NextFrame(100);
    e->PreRender();
    NextFrame(100);
    e->PreRender();
    EXPECT_EQ(e->states.size(), 2u);
    // Eight frames away is still a running step.
    RenderManager.frameCounter += 7;
    // NextFrame adds one more frame to the 7, which makes the distance exactly 8.
    NextFrame(100);
    EXPECT_EQ(e->PreRender(), 0);
    EXPECT_EQ(e->states.back(), kEffectRunning);
    // Nine: a restart (updated while restarting, its clock started again,
    // running).
    RenderManager.frameCounter += 8;
    NextFrame(300);
    EXPECT_EQ(e->PreRender(), 0);
    EXPECT_EQ(e->states.back(), kEffectRestarting);
    EXPECT_EQ(e->dt, 0.0f) << "the time it was away is no step";
    EXPECT_EQ(e->state, kEffectRunning);
    // A finishing effect ends instead.
    e->state = kEffectFinishing;
    const size_t updates = e->states.size();
    // The effect ends in the PreRender after its absence, without a last update; while it is away,
    // nothing changes its state.
    RenderManager.frameCounter += 20;
    EXPECT_EQ(e->PreRender(), 0);
    EXPECT_EQ(e->state, kEffectFinished);
    EXPECT_EQ(e->states.size(), updates);
}

// A restart starts the effect's clock again: a limited life comes back
// whole, however long the effect was away, not spent.
TEST_F(Effect3D, ARestartedLimitedLifeStartsItsLifeAgain) {
    // The longer absence matters most: if its 1.5 s counted as life, the effect would come back
    // already finishing.
    for (int64_t away : {100, 1500}) {  // shorter and longer than the life
        PendingEffect.processTime = 1.0f;
        Probe* e = Make();
        NextFrame(100);
        e->PreRender();
        NextFrame(400);
        e->PreRender();
        NextFrame(400);
        e->PreRender();
        // Three steps, 0.1 + 0.4 + 0.4 s, leave a tenth of the life, so a clock that was not
        // restarted would run out soon after the return.
        ASSERT_NEAR(e->phase, 0.9f, 1e-5f);
        RenderManager.frameCounter += 20;
        NextFrame(away);
        EXPECT_EQ(e->PreRender(), 0);
        EXPECT_EQ(e->states.back(), kEffectRestarting);
        EXPECT_NEAR(e->times.back(), 0.9f, 1e-5f) << "the restart's update still sees the old time";
        EXPECT_EQ(e->time, 0.0f) << away;
        EXPECT_EQ(e->phase, 0.0f) << away;
        EXPECT_EQ(e->state, kEffectRunning);
        NextFrame(100);
        e->PreRender();
        EXPECT_NEAR(e->phase, 0.1f, 1e-6f) << away;
        EXPECT_EQ(e->state, kEffectRunning) << "not finishing: its life starts again, " << away;
        // Counted from the restart, the time is now 0.9 s; the 200 ms after it pass the 1 s life
        // and bring the finishing state.
        NextFrame(800);
        e->PreRender();
        EXPECT_EQ(e->state, kEffectRunning) << away;
        NextFrame(200);
        e->PreRender();
        EXPECT_EQ(e->state, kEffectFinishing) << "its whole life, " << away;
    }
}

TEST_F(Effect3D, TheSecondCallOfAFrameOnlyTestsVisibility) {
    Probe* e = Make();
    e->TakeMaterialForTest(PlainMaterial());
    e->SetPos(Vec3f{50.0f, 0.0f, 0.0f});
    NextFrame(100);
    e->PreRender();
    NextFrame(100);
    EXPECT_EQ(e->PreRender(), 1);
    // Only the clock moves, not the frame counter, so PreRender must not take another step: the
    // time stays 0.1 + 0.1 = 0.2 s.
    QMX_AdvanceGameTime(500);
    EXPECT_EQ(e->PreRender(), 1);
    EXPECT_EQ(e->states.size(), 2u);
    EXPECT_FLOAT_EQ(e->time, 0.2f);
}

TEST_F(Effect3D, PauseHoldsThePhaseWhileTheClockRuns) {
    PendingEffect.processTime = 10.0f;
    Probe* e = Make();
    e->Pause(true);
    EXPECT_EQ(e->state, kEffectNew) << "only a running effect pauses";
    NextFrame(1000);
    e->PreRender();
    e->Pause(false);
    EXPECT_EQ(e->state, kEffectRunning) << "only a paused effect resumes";
    e->Pause(true);
    EXPECT_EQ(e->state, kEffectPaused);
    e->SetPos(Vec3f{4.0f, 0.0f, 0.0f});
    NextFrame(2000);
    // The paused step covers 2 s and 4 units along x, hence a velocity of 2, while the phase keeps
    // the 0.1 it had after the first second.
    e->PreRender();
    EXPECT_FLOAT_EQ(e->time, 3.0f) << "time runs";
    EXPECT_FLOAT_EQ(e->velocity.x, 2.0f) << "the velocity follows";
    EXPECT_FLOAT_EQ(e->phase, 0.1f) << "the phase holds";
    EXPECT_EQ(e->states.size(), 1u) << "no update";
    e->Pause(false);
    NextFrame(1000);
    e->PreRender();
    // The phase is computed from the effect's whole time, 4 s of 10 s, so on resuming it jumps
    // from 0.1 to 0.4: a pause does not lengthen the life.
    EXPECT_FLOAT_EQ(e->phase, 0.4f);
    EXPECT_EQ(e->states.size(), 2u);
}

TEST_F(Effect3D, VelocityAndTheRealClock) {
    PendingEffect.timerKind = 1;
    Probe* e = Make();
    NextFrame(500);
    e->PreRender();
    e->SetPos(Vec3f{10.0f, 0.0f, 5.0f});
    QMX_AdvanceGameTime(10000);  // not this effect's clock
    NextFrame(500);
    // Measured on the real clock, the step is 0.5 s: 10 and 5 units give velocities of 20 and 10.
    // With the game clock the step would be 10.5 s.
    e->PreRender();
    EXPECT_FLOAT_EQ(e->time, 1.0f);
    EXPECT_FLOAT_EQ(e->velocity.x, 20.0f);
    EXPECT_FLOAT_EQ(e->velocity.z, 10.0f);
    EXPECT_EQ(e->previousPosition.x, 10.0f);
    // No time: nothing moves, no update.
    ++RenderManager.frameCounter;
    e->PreRender();
    EXPECT_EQ(e->states.size(), 2u);
}

TEST_F(Effect3D, FinishEndsAtOnce) {
    Probe* e = Make();
    NextFrame(100);
    e->PreRender();
    e->Finish();
    EXPECT_EQ(e->state, kEffectFinished);
    NextFrame(100);
    // A finished effect takes no further step and is not drawn, so the single update from before
    // Finish remains the last.
    EXPECT_EQ(e->PreRender(), 0);
    EXPECT_EQ(e->states.size(), 1u);
}

TEST_F(Effect3D, VisibleWithAMaterialInViewAndCounted) {
    Probe* e = Make();
    e->SetPos(Vec3f{100.0f, 0.0f, 0.0f});
    NextFrame(100);
    e->PreRender();
    NextFrame(100);
    EXPECT_EQ(e->PreRender(), 0) << "no material";
    e->TakeMaterialForTest(PlainMaterial(tfShouldSort));
    // From here on the calls fall into the same frame and merely test visibility again, so a
    // change of material, position or radius shows at once without another step.
    EXPECT_EQ(e->PreRender(), 2) << "a sorting material";
    e->SetPos(Vec3f{-100.0f, 0.0f, 0.0f});
    EXPECT_EQ(e->PreRender(), 0) << "behind the camera";
    e->SetPos(Vec3f{100.0f, 0.0f, 0.0f});
    e->TakeMaterialForTest(PlainMaterial(0, 50.0f));
    EXPECT_EQ(e->PreRender(), 0) << "beyond the material's layers";
    // The effect stands 100 away and the layer ends at 50. A radius of 60 brings its near edge to
    // 40, inside the layer.
    e->radius = 60.0f;
    EXPECT_EQ(e->PreRender(), 1) << "the radius reaches in";
    // The base kind counts in no profile counter.
    for (int32_t counter : FrameStats) EXPECT_EQ(counter, 0);
}

}  // namespace

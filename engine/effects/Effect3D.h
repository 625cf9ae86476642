// TEffect3D: the base of the engine's 3-D effects (animated sprites, smoke
// spirals, smoke trails and particle systems), and the pending set-up that
// the host fills before it creates one.
//
// An effect keeps its own clock (game time or the frame's real time), a
// life-cycle state and a material. Once per frame the host calls PreRender,
// which advances the clock, lets the kind update itself and answers whether
// the effect is to be drawn; Render then draws it.
//
// Life cycle: new -> running (the first PreRender updates but never draws;
// an effect made more than 8 frames after the first frame takes the restart
// road to it, as its frame -1 lies that far back);
// running -> finishing when a limited life (the process time) is spent;
// more than 8 frames without a PreRender restart an effect (a finishing one
// ends instead), its clock starting again from 0 (the time it was away is
// not counted). Paused effects keep their clock but hold their phase. A
// finished effect draws nothing until the host destroys it.
//
// Angles are degrees: azimuth, tangage, kren. The host's angles arrive with
// azimuth and kren negated (the natives and initSetAnglesATK do that).
// Single-threaded: the render thread only.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/objects/GObj.h"

#include <cstdint>

class TMaterial;

enum EffectState : int32_t {
    kEffectNew = 0,
    kEffectRestarting = 1,
    kEffectRunning = 2,
    kEffectFinishing = 3,
    kEffectFinished = 4,
    kEffectPaused = 5,
};

// The one pending set-up: the initSet natives fill it, the next creation
// reads it, Reset clears it after every creation (the parameter file name
// stays).
struct TEffect3DInit {
    static constexpr int kNameSize = 257;  // 256 characters kept

    float boxA[3] = {0, 0, 0};
    float boxB[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float size = 1.0f;
    float processTime = -1.0f;
    float angles[3] = {0, 0, 0};  // as stored: -azimuth, tangage, -kren
    int32_t subType = 0;
    int32_t timerKind = 0;
    char paramFileName[kNameSize] = {};
    char materialName[kNameSize] = {};  // kept but read by no creation

    void Reset();
    // The first 256 characters of the text (null: empty).
    void SetParamFileName(const char* text);
    void SetMaterialName(const char* text);
};

extern TEffect3DInit PendingEffect;

class TEffect3D : public GObj {
public:
    // The common construction from the pending set-up.
    TEffect3D();
    // Releases the material; the state is finished while it goes.
    ~TEffect3D() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/Eff3D
    CppClassRec* GetCppClassRec() override;    // "TEffect3D"
    GObj* Clone() override { return nullptr; }

    // Advances the kind's own state for the step just taken (dt, time).
    virtual void Update() {}
    // Radius of the visibility sphere.
    virtual float VisibilityR() { return radius; }
    // 0 not visible this frame, else the material's PreRender answer
    // (1 draw, 2 draw sorted).
    virtual int PreRender();
    virtual float TimeFinish() { return 0.0f; }
    // Ends the effect at once.
    virtual void Finish() { state = kEffectFinished; }
    virtual void SetPos(const Vec3f& p) { position = p; }
    virtual void GetPos(Vec3f& out) const { out = position; }
    // Stores the angles and rebuilds the orientation (translation zero).
    virtual void SetAnglesATK(float azimuth, float tangage, float kren);
    virtual void GetAnglesATK(Vec3f& out) const { out = angles; }
    virtual void Render() {}
    virtual void DebugPrint(const char*) {}

    // Eff3D.Pause: running <-> paused; other states stay.
    void Pause(bool on);

    Vec3f position{0, 0, 0};
    Vec3f previousPosition{0, 0, 0};
    Vec3f velocity{0, 0, 0};
    Vec3f angles{0, 0, 0};
    Matrix4f orientation;
    float size = 1.0f;
    float radius = 0.0f;
    float secondRadius = -1.0f;
    TMaterial* material = nullptr;  // one link held
    int32_t kind = 0;
    float time = 0.0f;  // seconds since creation or the last restart
    float dt = 0.0f;
    float lifeTime = -1.0f;
    int64_t timeStamp = 0;
    int32_t timerKind = 0;
    float phase = 0.0f;
    float phaseStep = 0.0f;
    int32_t lastFrame = -1;
    int32_t state = kEffectNew;
    float intensity = 1.0f;

protected:
    // Holds one link on m (null allowed) in place of the material held.
    void TakeMaterial(TMaterial* m);
    // Whether the previous step of a particle system outlived its particles
    // (a restart is due); false for other kinds.
    virtual bool StepOutlivedParticles() const { return false; }
    // The frame profile counter a visible effect of this kind adds to, or -1.
    virtual int ProfileCounter() const { return -1; }

private:
    // Reads the clock; true when time advanced (see Effect3D.cpp).
    bool AdvanceClock();
    // The clock as a new effect's: time, dt and phase 0, the stamp read now,
    // no move behind it.
    void RestartClock();
};

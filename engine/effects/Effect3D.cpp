#include "effects/Effect3D.h"

#include "foundation/math/FastMath.h"
#include "foundation/sys/EngineTime.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include <cstdlib>
#include <cstring>

TEffect3DInit PendingEffect;

namespace {

CppClassRec effectRec("TEffect3D");
JavaClassRec effectPeer("com/qorvex/ux7/engine/Eff3D");

void CopyName(char* out, const char* text) {
    std::strncpy(out, text ? text : "", TEffect3DInit::kNameSize - 1);
    out[TEffect3DInit::kNameSize - 1] = '\0';
}

}  // namespace

void TEffect3DInit::Reset() {
    char keep[kNameSize];
    std::memcpy(keep, paramFileName, kNameSize);
    *this = TEffect3DInit();
    std::memcpy(paramFileName, keep, kNameSize);
}

void TEffect3DInit::SetParamFileName(const char* text) { CopyName(paramFileName, text); }

void TEffect3DInit::SetMaterialName(const char* text) { CopyName(materialName, text); }

TEffect3D::TEffect3D() {
    const TEffect3DInit& init = PendingEffect;
    position.Set(init.position);
    previousPosition = position;
    SetAnglesATK(init.angles[0], init.angles[1], init.angles[2]);
    size = init.size;
    kind = init.subType;
    lifeTime = init.processTime;
    timerKind = init.timerKind;
    timeStamp = TimeNow(timerKind);
}

TEffect3D::~TEffect3D() noexcept(false) {
    state = kEffectFinished;
    TakeMaterial(nullptr);
}

JavaClassRec* TEffect3D::GetJavaClassRec() { return &effectPeer; }

CppClassRec* TEffect3D::GetCppClassRec() { return &effectRec; }

void TEffect3D::TakeMaterial(TMaterial* m) {
    if (m) m->AddRef();
    TMaterial* held = material;
    material = m;
    if (held) held->Release();
}

void TEffect3D::SetAnglesATK(float azimuth, float tangage, float kren) {
    angles.SetXYZ(azimuth, tangage, kren);
    orientation.SetIdentity();
    orientation.SetAnglesATK(azimuth, tangage, kren);
}

void TEffect3D::Pause(bool on) {
    if (on && state == kEffectRunning) {
        state = kEffectPaused;
    } else if (!on && state == kEffectPaused) {
        state = kEffectRunning;
    }
}

// ms since the stamp; dt and time grow by it, the velocity follows the
// moves since the last step. A paused effect keeps its phase; a limited
// life (above 1e-5 s) turns the phase into the share of it that is spent
// and starts finishing at 1.
bool TEffect3D::AdvanceClock() {
    const int64_t ms = TimeDelta(timerKind, &timeStamp);
    if (ms <= 0) return false;
    dt = static_cast<float>(ms) * 0.001f;
    time += dt;
    if (dt > 0.001f) {
        Vec3f moved;
        moved.SetDiff(position, previousPosition);
        moved.Scale(1.0f / dt, velocity);
    }
    previousPosition = position;
    if (state == kEffectPaused) return true;
    if (lifeTime > 1e-5f) {
        phase = time / lifeTime;
        phaseStep = dt / lifeTime;
        if (phase < 1.0f) {
            if (state != kEffectFinishing) state = kEffectRunning;
        } else {
            phase = 1.0f;
            state = kEffectFinishing;
        }
    } else {
        phase = time;
        phaseStep = dt;
    }
    return true;
}

void TEffect3D::RestartClock() {
    time = dt = phase = phaseStep = 0.0f;
    timeStamp = TimeNow(timerKind);
    previousPosition = position;
    velocity.SetXYZ(0.0f, 0.0f, 0.0f);
}

int TEffect3D::PreRender() {
    if (state == kEffectFinished) return 0;
    const int32_t frame = RenderManager.frameCounter;
    if (lastFrame != frame) {
        const int64_t gap = std::llabs(static_cast<int64_t>(lastFrame) - frame);
        lastFrame = frame;
        const bool started = state != kEffectNew;
        if (StepOutlivedParticles() || gap > 8) {
            state = state == kEffectFinishing ? kEffectFinished : kEffectRestarting;
        }
        if (state == kEffectNew || state == kEffectRestarting) {
            // Never drawn in the frame it starts or restarts in.
            Update();
            // A restart starts the clock again, as a new effect's starts: a
            // limited life would otherwise come back spent by the time it was
            // away, finishing at once, and its fade-in never play again. (The
            // restart's own Update still sees the old time: a full
            // regeneration comes back fully developed, not faded in.) A new
            // effect that takes the restart's road keeps its time since
            // creation.
            if (state == kEffectRestarting && started) RestartClock();
            AdvanceClock();
            state = kEffectRunning;
            return 0;
        }
        if (state == kEffectFinished) return 0;
        if (AdvanceClock() && state != kEffectPaused) Update();
    }
    if (state == kEffectFinished) return 0;

    const float r = VisibilityR();
    if (!material || !Camera.IsSphereVisibleAbs(position, r)) return 0;
    const float d = FastSqrt(Camera.positionF.DistanceSq(position));
    const int result = material->PreRender(d, r);
    const int counter = ProfileCounter();
    if (result && counter >= 0) ++FrameStats[counter];
    return result;
}

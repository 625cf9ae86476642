// The ".eff" parameters of the particle engine's three kinds.
//
// TSmokeSpiralParams and TParticlesSystemParams read the keys of
// TGeneralParticlesSystemParams from [General]: nParticles (1..512),
// FinishTime (seconds, -1..10000), MaxR, PhiN, PsiN (0..32), EmitFrq
// (particles per second, 0.1..16384), EmitVelocity and EmitTheta (ranges,
// degrees for the cone), LiveTime (seconds, 0.01..128),
// TranspTransitionTime (0..LiveTime, optional), FullRegenAtTimeout (0 or 1,
// optional), Wind (0..100), GasResist and VertAccel (-128..128), Size
// (range), Rnd (0..0.95), Color0, Color1, MatName (optional).
// TSmokeTrailParams reads nParticles, FinishTime, LiveTime,
// TranspTransitionTime, Wind, Size, Rnd, Color0, Color1, MatName, then
// SegmentLen (0.01..500), MaxObjectVelocity (10..1000) and LandComplanar
// (0 or 1, optional); its other particle numbers stay zero.
#pragma once

#include "effects/EffectParams.h"

#include <cstdint>

class TGeneralParticlesSystemParams : public EffectParamFile, public TEffect3DParams {
public:
    JavaClassRec* GetJavaClassRec() override;  // none of its own
    CppClassRec* GetCppClassRec() override;    // "" (no file names it)
    bool Load() override;

    int32_t nParticles = 0;
    float FinishTime = 0.0f;
    float MaxR = 0.0f;
    float PhiN = 0.0f;
    float PsiN = 0.0f;
    float EmitFrq = 0.0f;
    EffectRange EmitVelocity;
    EffectRange EmitTheta;
    float LiveTime = 0.0f;
    float TranspTransitionTime = 0.0f;
    int32_t FullRegenAtTimeout = 0;
    float Wind = 0.0f;
    EffectRange Size;
    float GasResist = 0.0f;
    float VertAccel = 0.0f;
    float Rnd = 0.0f;
    uint32_t Color0 = 0;
    uint32_t Color1 = 0;

protected:
    // The keys of [General] in the file's order up to MatName: all of them,
    // or those a trail reads.
    void ReadKeys(EffectParamReader& in, const TGeneralParticlesSystemParams* b, bool trail);
};

class TSmokeSpiralParams : public TGeneralParticlesSystemParams {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    CppClassRec* GetCppClassRec() override;    // "TSmokeSpiralParams"
    GObj* NewGObj() override;                  // a TSmokeSpiral
};

class TParticlesSystemParams : public TGeneralParticlesSystemParams {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    CppClassRec* GetCppClassRec() override;    // "TParticlesSystemParams"
    GObj* NewGObj() override;                  // a TParticlesSystem
};

class TSmokeTrailParams : public TGeneralParticlesSystemParams {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    CppClassRec* GetCppClassRec() override;    // "TSmokeTrailParams"
    GObj* NewGObj() override;                  // a TSmokeTrail
    bool Load() override;

    float SegmentLen = 0.0f;
    float MaxObjectVelocity = 0.0f;
    int32_t LandComplanar = 0;
};

// The lighting model: how much of the sun and of the point lights an object
// gets before the mesh drawers light its vertices.
//
// It is a level-of-detail scheme by apparent size on screen (radius over
// distance): near objects get per-vertex specular (mode A), then a blend (B),
// one half vector for the whole object (C), then no specular (D); with the
// Low diffuse quality far objects have their diffuse light folded into a flat
// ambient level. Point lights are weakened and dropped by range over uniform
// distance.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

struct TLightPoint;

struct LightingSettingsRec {
    int32_t specularLevel;     // SpecularLight: 0 Disabled, 1 Low, 2 High
    int32_t specularMode;      // 0 when specular is off, else the level
    float specularTable[4];    // T0 .. T3
    int32_t diffuseLevel;      // DiffuseLight: 0 Disabled, 1 Low, 2 High
    float diffuseTable[2];     // D0, D1
    float pointFullRatio;      // R1: range / uniform distance for full intensity
    float pointCutRatio;       // R2: at or below it a point light is dropped
    int32_t dynamicLightsOff;  // 1 when DynamicalLights is not in force
    float pointLightBoost;     // 0.2 while dynamic lights and specular are on
    int32_t pointLightsActive; // 1 while dynamic lights and specular are on
};

extern LightingSettingsRec LightingSettings;

enum : int32_t {
    kLightModeA = 65,  // per-vertex specular
    kLightModeB = 66,  // blend of per-vertex and per-object specular
    kLightModeC = 67,  // one half vector for the object
    kLightModeD = 68,  // no specular
};

struct ObjectLightStateRec {
    int32_t mode;
    Vec3f sunDir;          // toward the sun, in object coordinates
    Vec3f upDir;           // world up in object coordinates
    float specular;
    float specularFade;
    float specularBlend;   // mode B: weight of the per-vertex specular
    Vec3f halfVector;      // modes B and C
    float diffuse;
    float ambient;
    float ambientBase;
    int32_t sunElevationOnly;  // SunViewFactor answers the sun's height
};

extern ObjectLightStateRec ObjectLightState;

// Below 1 the specular and diffuse tables are multiplied by
// (1 - max(x, 0)) x 9 + 1. 1.0 at load.
extern float LightDetailFactor;
// Exponent that bends every mesh's LOD distances (MeshDetail); 1.0 at load.
extern float MeshLodExponent;
// What is drawn: bit 1 meshes, 2 collision meshes, 4 collision spheres.
extern int32_t DrawCollisionsMask;

// Writes ObjectLightState for one object: its camera distance and radius,
// its matrix (rotation part read), the eye in object coordinates and the
// material's requests.
void SetupObjectLighting(float distance, float radius, const Matrix4f& objectMatrix, const Vec3f& eye,
                         int diffuseOn, int specularOn);
float SunViewFactor(float distance, const Vec3f& eye, float lo, float hi);
// Weakens the lights for an object at that camera distance and drops the
// ones too weak, reordering the array in place; returns the count left.
int PreparePointLights(TLightPoint** lights, int count, float distance);
// Stores LightDetailFactor and applies the three light settings again.
void SetLightDetailFactor(float x);

// Created on the first RenderContext.Begin, in this order.
void RegisterLightSliders();
void RegisterMeshSliders();

// The value functions of the settings (SimpleSlider protocol).
int SpecularLightValue(int code);
int DiffuseLightValue(int code);
int DynamicalLightsValue(int code);
int MeshDetailValue(int code);
int DrawCollisionsValue(int code);

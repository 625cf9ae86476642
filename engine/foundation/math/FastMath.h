// Table-driven sine and square roots for per-vertex and per-particle code,
// and a few small numeric helpers.
//
// Angles are in radians. The sine table holds a quarter wave at 4096 steps
// per turn (2 pi / 4096 = 0.0015339808 per step); FastSinFine corrects the
// step to first order. FastSqrt keeps 7 mantissa bits (2 to 3 decimal
// digits); FastInvSqrt is a table seed within about 1e-4 plus one Newton step.
#pragma once

#include <cstdint>

constexpr int kSinTableSize = 1025;
// SinTable[i] = sin(i * 2 pi / 4096), i = 0 .. 1024.
extern float SinTable[kSinTableSize];

float FastSin(float angle);
float FastSinFine(float angle);
// out[0] = sine, out[1] = cosine.
void FastSinCos(float angle, float* out);
// (r, angle, z) -> (r cos angle, r sin angle, z); src and dst may be the same.
void PolarToXY(const float* src, float* dst);
// The angle moved into [0, period] by whole periods (period above 0).
float WrapAngle(float angle, float period);

// For x >= 0; both give 0 for 0.
float FastSqrt(float x);
float FastInvSqrt(float x);

// Rounded by the processor's current rounding mode (nearest-even by default).
int RoundToInt(float x);
// x to the power 2^k for k = 1 .. 7 by repeated squaring; 0 for other k.
float PowBySquaring(int k, float x);

// The square root the engine takes for lengths: the SSE single-precision
// instruction while FrameSseEnabled is set on a processor with SSE, else in
// extended precision.
float FrameSqrt(float x);

// Fills the tables (done by InitCpuFeatures).
void BuildFastMathTables();

// Constants shared by the engine's geometry.
#pragma once

#include "foundation/math/Vec3f.h"

inline constexpr float kPi = 3.14159265f;
inline constexpr float kMinusPi = -3.14159265f;
inline constexpr float kHalfPi = 1.57079633f;
inline constexpr float kMinusHalfPi = -1.57079633f;
inline constexpr float kTwoPi = 6.2831855f;
// Degrees to radians: the float nearest pi / 180.
inline constexpr float kDegreesToRadians = 0.017453292f;

inline constexpr Vec3f kUnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vec3f kUnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vec3f kUnitZ{0.0f, 0.0f, 1.0f};
inline constexpr Vec3f kZeroVector{0.0f, 0.0f, 0.0f};

// 3x3 matrices, column-major like Matrix4f.
inline constexpr float kIdentity3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr float kFlipZ3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};

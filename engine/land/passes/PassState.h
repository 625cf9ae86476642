// Small GL helpers the classic passes share: the second texture unit, the
// texture environment of the combiner paths, and the coordinate wrap of the
// grids' texture coordinate sets. Unit 0 stays the active unit between
// calls; unit 0's bindings go through the render manager's bound texture.
#pragma once

#include "render/gl/GL.h"

#include <cstdint>

namespace landpass {

// Makes a texture unit active (nothing without multitexturing).
void ActiveUnit(int unit);
// Binds a texture on unit 0 (through the render manager) or unit 1.
void BindUnit(int unit, int32_t texture);
// Switches 2-D texturing of unit 1 on or off.
void EnableUnit1(bool on);
// The texture environment mode of a unit (GL_MODULATE, GL_COMBINE_ARB ...).
void EnvMode(int unit, GLenum mode);
// One texture-environment parameter of a unit.
void EnvParameter(int unit, GLenum name, GLenum value);
void EnvScale(int unit, GLenum name, float value);
// Depth test function and depth writes.
void Depth(GLenum func, bool write);
// Blending on with the factors, or off.
void Blend(GLenum source, GLenum destination);
void NoBlend();

// The far coordinate of a cell along a set that wraps: the next coordinate,
// or 'period' minus it where the set starts again.
inline float FarCoordinate(float current, float next, float period) { return next < current ? period - next : next; }

}  // namespace landpass

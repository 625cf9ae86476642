// OpenGL for the engine: the wvk library's headers and its call table.
//
// Engine code calls OpenGL 1.1 as gl.Name(...) (wvk::gl, which a test can
// record) and extensions through the entry points of GLExtensions.h.
#pragma once

#include "platform/Wvk.h"

using wvk::gl;

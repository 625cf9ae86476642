// Points of a host array transformed in place by one of the camera's
// matrices, for the point transforms of the Camera and Render natives.
#pragma once

#include "foundation/math/Matrix4f.h"

#include <jni.h>

// Transforms n points (three floats each) of a host array in place; n <= 0
// does nothing. An array shorter than 3 n raises a host exception naming
// 'what' and leaves the array as it was.
void TransformHostPoints(JNIEnv* env, jfloatArray points, jint n, const Matrix4f& m, const char* what);

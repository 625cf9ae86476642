// Transforms of point arrays by a Matrix4f (with translation). On processors
// with SSE the in-place forms run four floats at a time; the results equal
// the plain formula up to float rounding.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

// dst[i] = M src[i] for n points. More than 3 points under a matrix equal to
// the identity are copied unchanged.
void TransformPoints(const Matrix4f& matrix, const Vec3f* src, Vec3f* dst, int n);

// Transforms in place n points that lie 'stride' bytes apart (the first at
// 'points'), such as the positions inside vertex records.
void TransformPointsStrided(const Matrix4f& matrix, void* points, int stride, int n);

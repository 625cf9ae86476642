// The scale of a drawn mesh: uniform (0 when the axes differ), per axis,
// and the factor of its radii (the uniform scale, else the largest axis).
// The drawers take it as "no scale" when the uniform scale is exactly 1.
#pragma once

struct MeshScale {
    float uniform = 1.0f;
    float x = 1.0f, y = 1.0f, z = 1.0f;
    float radiusScale = 1.0f;

    void Set(float s) { uniform = x = y = z = radiusScale = s; }
    void SetXYZ(float sx, float sy, float sz);
    // The record the drawers take: null for a uniform scale of exactly 1.
    const MeshScale* ForDraw() const { return uniform == 1.0f ? nullptr : this; }
};

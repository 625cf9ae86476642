// The layered height fog: a density that falls linearly from the ground to
// the first layer height and from there to zero at 4000 m (FogLayerTable,
// written by TLandscape::SetViewParams), its integral along the height, and
// the opacity of a squared optical depth.
#pragma once

// Density at height z (clamped to 0..4000 m): layer 0 below h1, layer 1 from
// h1 up.
float FogDensityAt(float z);
// Integral of layer i's density from za to zb, within the layer's heights
// (negative when za > zb, 0 when the range misses the layer).
float FogLayerIntegral(float za, float zb, int layer);
// Opacity 1 - exp(-sqrt(d)) of a squared optical depth d, from two
// precomputed tables (exactly below 1/64; 1 from (ln 256)^2 up).
float FogAlphaFromDepth(float d);

// The soft border of a projective shadow: the outline of its triangles
// (edges that no second face shares) widened outward by ShadowFringeWidth in
// the receiving plane, fading from the shadow's colour to transparent.
#pragma once

// Draws the border of the shadow collected since ShadowProjective_Begin
// (eye-space vertices under the current modelview).
void DrawShadowFringe();
// The outline's records after the edge analysis (for the tests): the
// neighbours left in each record with a non-zero balance, mirrored.
void BuildShadowOutline();

// The frame state of tweened data (vertices and shadow positions): frames A
// and B and the fraction t from A towards B.
#pragma once

// Applies the rule of a new state: t of 0 or less keeps frame A alone (B =
// A, t = 0), t of 1 or more frame B alone (A = B, t = 0). Then both frames
// are clamped into 0 .. frameCount - 1, as they pick per-frame data.
void SetTweenFrames(int& frameA, int& frameB, float& t, int frameCount);

// A frame index clamped into 0 .. frameCount - 1 (0 without frames).
int ClampTweenFrame(int frame, int frameCount);

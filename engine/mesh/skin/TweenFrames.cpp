/*
 * Reduces a tween state to frames that exist: A 2, B 9, t 1.5 over 4 frames become A 3, B 3, t 0.
 */
#include "mesh/skin/TweenFrames.h"

void SetTweenFrames(int& frameA, int& frameB, float& t, int frameCount) {
    if (t <= 0.0f) {
        frameB = frameA;
        t = 0.0f;
    } else if (t >= 1.0f) {
        frameA = frameB;
        t = 0.0f;
    }
    frameA = ClampTweenFrame(frameA, frameCount);
    frameB = ClampTweenFrame(frameB, frameCount);
}

int ClampTweenFrame(int frame, int frameCount) {
    if (frame >= frameCount) frame = frameCount - 1;
    return frame < 0 ? 0 : frame;
}

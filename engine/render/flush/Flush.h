// The pieces of the frame flush (TRenderManager::RenderFlush).
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

// Stage B's self-shadows of the smoke sprites in the sorted list (sorted by
// key already): each candidate's four corners traced along the sun through
// the spheres of the candidates, its colour words set per corner (sub-kind
// 1). L is the direction towards the sun in eye space.
void SpriteSelfShadows(const Vec3f& L);

// The counters of the last self-shadow pass: candidates, group tests,
// candidate tests, shadows applied.
struct SelfShadowCounts {
    int32_t candidates;
    int32_t groupTests;
    int32_t candidateTests;
    int32_t applied;
};
extern SelfShadowCounts SelfShadowStats;
// Selects the plain lane-by-lane path instead of SSE (tests compare them).
extern int32_t SelfShadowPlain;

// Stage D: the sorted list drawn back to front; returns the stage's result.
int DrawSortedList();

// Shadows of hierarchical meshes cast onto the receiver chunks of others.
#pragma once

#include <jni.h>

// ShadowPairsArray: pairs (receiver handle, caster handle), n of them, at
// most kShadowPairsMax; with the Shadows setting at 2 and 8 stencil bits or
// more.
// A handle that is no hierarchical mesh raises "internal pointer to object
// HierMesh is corrupted" (host exception) and ends the work. The modelview
// matrix is pushed and popped around it, the render manager's receiver
// stencil reference is 0 before and after.
constexpr int kShadowPairsMax = 1024;
void RenderShadowPairs(const jint* ShadowPairsArray, int n);

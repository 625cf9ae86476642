// The host's dynamic point lights and the list of lights handed in for the
// object about to be drawn.
#pragma once

#include <cstdint>

struct TLightPoint {
    double pos[3];        // world position
    float rel[3];         // x, y relative to the camera's virtual origin, and z
    float color[3];
    float intensity;
    float range;          // also the distance scale of the point-light LOD
    float effIntensity;   // intensity in force for the object being drawn
};

constexpr int kFrameLightCapacity = 31;

struct FrameLightListRec {
    int32_t count;
    TLightPoint* lights[32];
    int32_t offsetMark;   // list position from which 'offset' applies; -1 none
    float offset[3];
};

// Filled by LightPoint.addToRender for one object at a time; drawing (or
// LightPoint.clearRender) consumes it.
extern FrameLightListRec FrameLightList;
// The copy that the mesh drawers reorder and shorten.
extern TLightPoint* LightPoint_DrawCopy[32];

int LightPoint_RenderCount();
TLightPoint* const* LightPoint_RenderList();

// Host handles of lights (never addresses): 0 when the table is full.
int32_t LightPoint_Register(TLightPoint* light);
// The light of a handle, or null for 0, unknown and freed handles.
TLightPoint* LightPoint_Find(int32_t handle);
// Forgets the handle, takes the light out of FrameLightList and frees it.
void LightPoint_Free(int32_t handle);

// LightPoint.addToRender: appended while fewer than 31 are listed.
void LightPoint_AddToRender(TLightPoint* light);
// LightPoint.clearRender: the lights from offsetMark on get +offset, the
// mark becomes -1, the list empty.
void LightPoint_ClearRender();
// LightPoint.setOffset.
void LightPoint_SetOffset(float dx, float dy, float dz);

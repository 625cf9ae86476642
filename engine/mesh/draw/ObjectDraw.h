// Small steps the mesh objects' draws share.
#pragma once

class TMaterial;
struct TLightPoint;

// 0 for no material, else the material's pre-render at the render
// manager's current object distance and radius (visible layers marked).
int MaterialPreRenderAtObject(TMaterial* material);
// Makes the debug material of that name current when a layer of it is
// visible at the current object; no current material otherwise.
void MakeViewMaterialCurrent(const char* name);

// The frame's point lights for one object's draw: copied into
// LightPoint_DrawCopy, those from the offset mark on moved by -offset;
// their count (0 with an empty list).
int TakeFrameLights();
// After a draw that ended normally: the offset added back, the mark -1 and
// the list emptied (with an empty list only the mark).
void ReturnFrameLights(int count);

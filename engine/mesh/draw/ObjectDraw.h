// Small steps the mesh objects' draws share.
#pragma once

class TMaterial;

// 0 for no material, else the material's pre-render at the render
// manager's current object distance and radius (visible layers marked).
int MaterialPreRenderAtObject(TMaterial* material);
// Makes the debug material of that name current when a layer of it is
// visible at the current object; no current material otherwise.
void MakeViewMaterialCurrent(const char* name);

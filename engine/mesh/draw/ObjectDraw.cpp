/*
 * Holds the material and point-light steps around one object's draw; TakeFrameLights comes before
 * the draw and ReturnFrameLights, given its count, after it.
 */
#include "mesh/draw/ObjectDraw.h"

#include "mesh/draw/CollisionViews.h"
#include "render/lighting/LightPoint.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

int MaterialPreRenderAtObject(TMaterial* material) {
    if (!material) return 0;
    return material->PreRender(RenderManager.drawDistance, RenderManager.drawRadius);
}

void MakeViewMaterialCurrent(const char* name) {
    TMaterial* material = CollisionViewMaterial(name);
    // The pre-render uses the manager's current object distance and radius, so these must be set
    // first.
    RenderManager.material = MaterialPreRenderAtObject(material) ? material : nullptr;
}

int TakeFrameLights() {
    FrameLightListRec& list = FrameLightList;
    const int count = list.count;
    for (int i = 0; i < count; ++i) LightPoint_DrawCopy[i] = list.lights[i];
    if (count > 0 && list.offsetMark >= 0) {
        for (int i = list.offsetMark; i < count; ++i) {
            TLightPoint* light = list.lights[i];
            // This moves the listed lights themselves, so a second take without a return between
            // would shift them twice.
            light->pos[0] -= list.offset[0];
            light->pos[1] -= list.offset[1];
            light->pos[2] -= list.offset[2];
        }
    }
    return count;
}

void ReturnFrameLights(int count) {
    if (count == 0) {
        FrameLightList.offsetMark = -1;
        return;
    }
    LightPoint_ClearRender();
}

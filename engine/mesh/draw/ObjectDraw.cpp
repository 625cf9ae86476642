#include "mesh/draw/ObjectDraw.h"

#include "mesh/draw/CollisionViews.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

int MaterialPreRenderAtObject(TMaterial* material) {
    if (!material) return 0;
    return material->PreRender(RenderManager.drawDistance, RenderManager.drawRadius);
}

void MakeViewMaterialCurrent(const char* name) {
    TMaterial* material = CollisionViewMaterial(name);
    RenderManager.material = MaterialPreRenderAtObject(material) ? material : nullptr;
}

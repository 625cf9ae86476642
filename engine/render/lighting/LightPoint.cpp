/*
 * Maps host handles to point lights and collects the lights of one object in a fixed global list.
 * Lights added after LightPoint_SetOffset have its offset added to their positions when
 * LightPoint_ClearRender empties the list. The list holds bare pointers, so freeing a light has to
 * take it out as well.
 */
#include "render/lighting/LightPoint.h"

#include "platform/HandleTable.h"

FrameLightListRec FrameLightList = {0, {}, -1, {0.0f, 0.0f, 0.0f}};
TLightPoint* LightPoint_DrawCopy[32] = {};

namespace {

platform::HandleTable<TLightPoint>& Handles() {
    static platform::HandleTable<TLightPoint> table(platform::HandleSpace::kEngineLights);
    return table;
}

// Takes every listed occurrence of the light out of the list; the later
// entries move down, and the mark with them.
void Unlist(TLightPoint* light) {
    FrameLightListRec& list = FrameLightList;
    int i = 0;
    while (i < list.count) {
        if (list.lights[i] != light) {
            ++i;
            continue;
        }
        // i stays put after a removal, as the next entry has moved into its place. With the mark
        // at 2, removing entry 0 makes it 1, so it still points to the same light.
        for (int j = i + 1; j < list.count; ++j) list.lights[j - 1] = list.lights[j];
        list.lights[--list.count] = nullptr;
        if (i < list.offsetMark) --list.offsetMark;
    }
}

}  // namespace

int LightPoint_RenderCount() { return FrameLightList.count; }

TLightPoint* const* LightPoint_RenderList() { return FrameLightList.lights; }

int32_t LightPoint_Register(TLightPoint* light) { return Handles().Add(light); }

TLightPoint* LightPoint_Find(int32_t handle) { return Handles().Find(handle); }

void LightPoint_Free(int32_t handle) {
    TLightPoint* light = Handles().Find(handle);
    if (!light) return;
    Handles().Remove(handle);
    Unlist(light);
    delete light;
}

void LightPoint_AddToRender(TLightPoint* light) {
    if (FrameLightList.count < kFrameLightCapacity) FrameLightList.lights[FrameLightList.count++] = light;
}

void LightPoint_ClearRender() {
    FrameLightListRec& list = FrameLightList;
    if (list.offsetMark >= 0) {
        // The stored positions themselves are moved; a light listed twice is moved twice.
        for (int i = list.offsetMark; i < list.count; ++i) {
            TLightPoint* light = list.lights[i];
            light->pos[0] += list.offset[0];
            light->pos[1] += list.offset[1];
            light->pos[2] += list.offset[2];
        }
        list.offsetMark = -1;
    }
    list.count = 0;
}

void LightPoint_SetOffset(float dx, float dy, float dz) {
    // A second call before the list is cleared replaces mark and offset, so lights added between
    // the two calls are not moved.
    FrameLightList.offsetMark = FrameLightList.count;
    FrameLightList.offset[0] = dx;
    FrameLightList.offset[1] = dy;
    FrameLightList.offset[2] = dz;
}

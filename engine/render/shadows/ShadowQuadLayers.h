// The layers that the shadow-quad groups of a frame are drawn with. A
// group's header slot names its layer by a number in this table (a 32-bit
// field holds no pointer); the table is emptied with the shadow-quad list.
#pragma once

#include <cstdint>

struct MaterialLayer;

namespace ShadowQuadLayers {

// The number of a layer in this frame's table (the same layer keeps its
// number).
uint32_t Keep(const MaterialLayer* layer);
// The layer of a number, or null.
const MaterialLayer* Layer(uint32_t number);
void Clear();

}  // namespace ShadowQuadLayers

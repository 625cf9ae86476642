/*
 * Numbers layer pointers by their place in one growing table, searched from the start, so a number
 * holds until Clear.
 */
#include "render/shadows/ShadowQuadLayers.h"

#include <cstddef>
#include <vector>

namespace {

std::vector<const MaterialLayer*>& Table() {
    static std::vector<const MaterialLayer*> table;
    return table;
}

}  // namespace

namespace ShadowQuadLayers {

uint32_t Keep(const MaterialLayer* layer) {
    std::vector<const MaterialLayer*>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == layer) return static_cast<uint32_t>(i);
    }
    table.push_back(layer);
    return static_cast<uint32_t>(table.size() - 1);
}

const MaterialLayer* Layer(uint32_t number) {
    const std::vector<const MaterialLayer*>& table = Table();
    // After Clear an old number gives null, or another layer once the table has refilled.
    return number < table.size() ? table[number] : nullptr;
}

void Clear() { Table().clear(); }

}  // namespace ShadowQuadLayers

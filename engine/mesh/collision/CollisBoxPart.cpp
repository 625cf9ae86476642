/*
 * Keeps one box part for the whole program and moves its corners when another size is asked for.
 * The neighbour lists do not depend on the size and are built once. Callers get a reference to the
 * shared part, so a later call with a different size changes what an earlier caller still holds.
 */
#include "mesh/collision/CollisBoxPart.h"

namespace {

struct BoxPartState {
    CollisPart part;
    bool built = false;
    float h = 0.0f, zl = 0.0f, zh = 0.0f;
};

BoxPartState& State() {
    static BoxPartState state;
    return state;
}

void BuildTopology(CollisPart& part) {
    part.bounds.SetSize(1);
    part.vertices.SetSize(1);
    part.vertices[0].SetSize(8);
    part.ranges.SetSize(8);
    part.neighbours.SetSize(8 * 7);
    int at = 0;
    for (int v = 0; v < 8; ++v) {
        // Corner v owns entries 7v to 7v + 6 of the neighbour array.
        part.ranges[v].first = at;
        part.ranges[v].count = 7;
        for (int w = 0; w < 8; ++w) {
            if (w != v) part.neighbours[at++] = w;
        }
    }
}

}  // namespace

const CollisPart& CollisBoxPart(float h, float zl, float zh) {
    BoxPartState& state = State();
    // The flag is needed because a first request for sizes 0, 0, 0 would equal the initial fields
    // and return a part without corners.
    if (!state.built) {
        BuildTopology(state.part);
    } else if (state.h == h && state.zl == zl && state.zh == zh) {
        return state.part;
    }
    state.built = true;
    state.h = h;
    state.zl = zl;
    state.zh = zh;
    const float xy[4][2] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    Vec4f* corner = state.part.vertices[0].data;
    for (int i = 0; i < 4; ++i) {
        corner[i].Set(xy[i][0], xy[i][1], zh, 0.0f);
        corner[i + 4].Set(xy[i][0], xy[i][1], zl, 0.0f);
    }
    // The stride of a whole Vec4f steps over each corner's fourth component.
    state.part.bounds[0].Compute(&corner->x, 8, static_cast<int>(sizeof(Vec4f)));
    return state.part;
}

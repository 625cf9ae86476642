/*
 * Marks rectangles of screen cells in a bit array and reports when a new one touches an earlier
 * one. ProjectToGrid turns a point into fractional cell coordinates, and a caller passes the cell
 * box around such points to AddRect. Both depend on the size set by Init. After a non-zero result
 * the grid is empty, so marking starts anew.
 */
#include "render/flush/OverlapGrid.h"

#include "render/manager/RenderManager.h"

TOverlapGrid OverlapGrid(128, 96);

void TOverlapGrid::Init(int w, int h) {
    width = w;
    height = h;
    cellCount = w * h;
    bits.Reset((cellCount + 31) / 32);
    bits.count = bits.capacity;
    Clear(0);
}

void TOverlapGrid::Clear(int fill) {
    for (int i = 0; i < bits.capacity; ++i) bits[i] = fill ? 0xFFFFFFFFu : 0u;
}

void TOverlapGrid::ProjectToGrid(const Vec3f& p, Vec3f& out) const {
    const float* m = RenderManager.projection.m;
    const float qx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float qy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float qz = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float qw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    out.x = (qx / qw + 1.0f) * static_cast<float>(width) * 0.5f;
    out.y = (qy / qw + 1.0f) * static_cast<float>(height) * 0.5f;
    out.z = qz / qw;
}

int TOverlapGrid::AddRect(int x0, int y0, int x1, int y1) {
    if (x1 < 0 || x0 > width - 1) return 0;
    x0 = x0 < 0 ? 0 : x0;
    x1 = x1 > width - 1 ? width - 1 : x1;
    if (x1 < x0) return 0;
    if (y1 < 0 || y0 > height - 1) return 0;
    y0 = y0 < 0 ? 0 : y0;
    y1 = y1 > height - 1 ? height - 1 : y1;
    if (y1 < y0) return 0;
    // On a 128 x 96 grid half is 6144 cells, so a clipped 100 x 62 box (6200) gives up here.
    if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > (width * height) / 2) {
        Clear(0);
        return 2;
    }
    for (int y = y0; y <= y1; ++y) {
        // The row's cells a word at a time, the first and last by masks.
        const int first = y * width + x0;
        const int last = y * width + x1;
        bool met = false;
        for (int word = first >> 5; word <= last >> 5; ++word) {
            const int lo = word == first >> 5 ? first & 31 : 0;
            const int hi = word == last >> 5 ? last & 31 : 31;
            // With x0 = 30 and x1 = 33 in row 0 the masks are 0xC0000000 and 3. The case hi == 31
            // stands apart because shifting 32 bits by 32 is undefined.
            const uint32_t mask = (hi == 31 ? 0xFFFFFFFFu : ((1u << (hi + 1)) - 1u)) & ~((1u << lo) - 1u);
            if (bits[word] & mask) met = true;
            bits[word] |= mask;
        }
        if (met) {
            Clear(0);
            return 1;
        }
    }
    return 0;
}

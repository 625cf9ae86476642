// A uniform grid over a fixed set of points, for questions like "which points
// may lie within r of here" over tens of thousands of points.
//
// The grid only narrows the candidates: ForEachNear visits every point whose
// coordinates both lie within r of the query point (with a margin for
// rounding), so every point within r by Distance is among them; the caller
// makes its own exact test. Visits come cell by cell, ascending within a
// cell. Points with a coordinate that is not finite are never visited (no
// distance to them is below any r).
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>
#include <vector>

class PointGrid {
public:
    // 'cellSize' is about the radius the questions will use.
    PointGrid(const std::vector<Vec2>& points, double cellSize);

    // visit(index) for the candidates; visiting stops when it returns false.
    template <class Visit>
    void ForEachNear(double x, double y, double r, Visit visit) const;

private:
    // The cell range covering [lo, hi] on one axis, clamped to the grid;
    // false when it misses the grid.
    bool Span(double lo, double hi, double origin, int32_t cells, int32_t& first, int32_t& last) const;
    // (v - origin) in cells, computed in halves so that points at the ends of
    // the doubles give a number of cells (perhaps infinite), never a
    // difference that overflowed.
    double Offset(double v, double origin) const { return (v * 0.5 - origin * 0.5) / halfCell_; }

    double originX_ = 0.0;
    double originY_ = 0.0;
    double halfCell_ = 0.5;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<int32_t> start_;  // per cell, its first slot in items_; one more at the end
    std::vector<int32_t> items_;  // point indices, cell by cell
};

template <class Visit>
void PointGrid::ForEachNear(double x, double y, double r, Visit visit) const {
    if (items_.empty() || !(r > 0.0)) return;
    const double reach = r + r * 1e-9 + 1.0;
    int32_t c0, c1, r0, r1;
    if (!Span(x - reach, x + reach, originX_, columns_, c0, c1)) return;
    if (!Span(y - reach, y + reach, originY_, rows_, r0, r1)) return;
    for (int32_t row = r0; row <= r1; ++row) {
        for (int32_t column = c0; column <= c1; ++column) {
            const int32_t cell = row * columns_ + column;
            for (int32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
                if (!visit(items_[k])) return;
            }
        }
    }
}

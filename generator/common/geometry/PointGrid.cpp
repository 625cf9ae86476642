/*
 * Sorts a fixed set of points into square cells stored as two flat arrays, so that a query walks
 * only the cells its range touches. The constructor measures the finite points, picks a cell size
 * that keeps the grid within its limit, then counts and places the indices. Span turns a
 * coordinate range into cell numbers with the same Offset, so points and queries agree on the
 * cells.
 */
#include "common/geometry/PointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// At most this many cells on an axis; a wide spread gets larger cells.
const int32_t kMaxCells = 1024;

bool Finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A cell offset as an index of one of 'cells' cells.
int32_t Clamped(double offset, int32_t cells) {
    // Written as a negated comparison so that an offset that is not a number also lands in cell 0.
    if (!(offset > 0.0)) return 0;
    if (offset >= cells - 1) return cells - 1;
    return static_cast<int32_t>(offset);
}

}  // namespace

PointGrid::PointGrid(const std::vector<Vec2>& points, double cellSize) {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool any = false;
    for (const Vec2& p : points) {
        if (!Finite(p)) continue;
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Without a finite point both arrays stay empty, which ForEachNear tests before it uses them.
    if (!any) return;
    originX_ = minX;
    originY_ = minY;
    const double halfExtent = std::max(maxX * 0.5 - minX * 0.5, maxY * 0.5 - minY * 0.5);
    // An extent of 10230 with cellSize 5 gives 5115 / 511.5 = 10, so cells of 10 and a last offset
    // of 1023.
    halfCell_ = std::max({cellSize, halfExtent / ((kMaxCells - 1) * 0.5), 1.0}) * 0.5;
    columns_ = Clamped(Offset(maxX, minX), kMaxCells) + 1;
    rows_ = Clamped(Offset(maxY, minY), kMaxCells) + 1;

    // Counting sort of the indices by cell keeps each cell's indices ascending.
    std::vector<int32_t> cellOf(points.size(), -1);
    start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Finite(points[i])) continue;
        const int32_t column = Clamped(Offset(points[i].x, originX_), columns_);
        const int32_t row = Clamped(Offset(points[i].y, originY_), rows_);
        cellOf[i] = row * columns_ + column;
        // Counted one slot late, so that the running sum turns counts 2, 0, 1 into starts 0, 2, 2,
        // 3.
        ++start_[cellOf[i] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(static_cast<std::size_t>(start_.back()));
    std::vector<int32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (cellOf[i] >= 0) items_[next[cellOf[i]]++] = static_cast<int32_t>(i);
    }
}

bool PointGrid::Span(double lo, double hi, double origin, int32_t cells, int32_t& first, int32_t& last) const {
    // Floor, not a cast: -0.5 must become -1, outside the grid, where a cast would give cell 0.
    const double a = std::floor(Offset(lo, origin));
    const double b = std::floor(Offset(hi, origin));
    if (!(b >= 0.0) || !(a < cells)) return false;  // also catches a query that is not a number
    // Clamped before the cast, because an infinite or huge offset has no int32_t value.
    first = a < 0.0 ? 0 : static_cast<int32_t>(a);
    last = b >= cells ? cells - 1 : static_cast<int32_t>(b);
    return true;
}

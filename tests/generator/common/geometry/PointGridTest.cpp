/*
 * Checks a grid that hands a visitor the indices of points near a place. The promise is one-sided:
 * no point within the radius may be missing, but farther ones may come too, so exact distances
 * remain the caller's work. A brute-force comparison covers ordinary coordinates, and small cases
 * with written-out answers cover non-finite numbers, empty questions and the largest doubles.
 */
#include "common/geometry/PointGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace {

// The set makes the order of visits irrelevant; answering true each time keeps the walk going to
// its end.
std::set<int32_t> Near(const PointGrid& grid, double x, double y, double r) {
    std::set<int32_t> found;
    grid.ForEachNear(x, y, r, [&](int32_t i) {
        found.insert(i);
        return true;
    });
    return found;
}

TEST(PointGridTest, EveryPointWithinTheRadiusIsACandidate) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> where(-50000, 50000);
    std::vector<Vec2> points;
    for (int i = 0; i < 3000; ++i) {
        Vec2 p{where(random), where(random)};
        // 1499.6 becomes 1000, for example.
        if (i % 3 == 0) p = {std::round(p.x / 1000) * 1000, std::round(p.y / 1000) * 1000};  // on cell edges
        points.push_back(p);
    }
    for (double cell : {1000.0, 250.0, 7000.0}) {
        const PointGrid grid(points, cell);
        for (int q = 0; q < 300; ++q) {
            // Odd rounds ask at a stored point, snapped ones included (q = 3, 9, ...); even rounds
            // ask anywhere.
            const Vec2 at = q % 2 ? points[q] : Vec2{where(random), where(random)};
            for (double r : {1000.0, 2500.0, 5000.0}) {
                const std::set<int32_t> found = Near(grid, at.x, at.y, r);
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (Distance(points[i], at) < r) {
                        ASSERT_TRUE(found.count(static_cast<int32_t>(i))) << i;
                    }
                }
                // Without this bound a grid that returned all 3000 points would pass; fewer than
                // 750 may come.
                EXPECT_LT(found.size(), points.size() / 4) << "a grid narrows the candidates";
            }
        }
    }
}

TEST(PointGridTest, OddPointsAndQuestions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Vec2> points = {{0, 0}, {nan, 0}, {1e9, -1e9}, {inf, 1}, {5, 5}};
    const PointGrid grid(points, 1000.0);
    EXPECT_EQ(Near(grid, 0, 0, 10), (std::set<int32_t>{0, 4}));
    // Index 2 is far away but finite, so an infinite radius reaches it.
    EXPECT_EQ(Near(grid, 0, 0, inf), (std::set<int32_t>{0, 2, 4})) << "points that are not finite never come";
    EXPECT_TRUE(Near(grid, nan, 0, 10).empty());
    // A radius of zero or less finds nothing, not even point 0 lying exactly at the centre.
    EXPECT_TRUE(Near(grid, 0, 0, 0).empty());
    EXPECT_TRUE(Near(grid, 0, 0, -5).empty());
    EXPECT_TRUE(Near(PointGrid({}, 1000.0), 0, 0, 10).empty());
    int visits = 0;
    // The first call makes visits 1, and 1 < 1 is false, so point 4 is never visited although it
    // is in range.
    grid.ForEachNear(0, 0, 100, [&](int32_t) { return ++visits < 1; });
    EXPECT_EQ(visits, 1) << "a visitor that answers false ends the walk";
}

TEST(PointGridTest, PointsAtTheEndsOfTheNumbers) {
    // Finite, but the spread between them is not: the grid still finds them.
    const double big = std::numeric_limits<double>::max();
    const std::vector<Vec2> points = {{-big, 0}, {big, -big}, {0, 0}, {1, 0}, {big, big}, {-big, big}};
    const PointGrid grid(points, 1000.0);
    EXPECT_EQ(Near(grid, 0, 0, 10), (std::set<int32_t>{2, 3}));
    // Doubles this large lie about 2e292 apart, so big - 10 and big + 10 both round back to big.
    EXPECT_EQ(Near(grid, big, big, 10), (std::set<int32_t>{4}));
    EXPECT_EQ(Near(grid, -big, 0, 10), (std::set<int32_t>{0}));
    // The corner points are big * 1.41 away, which overflows to infinity, yet they must still come
    // as candidates.
    EXPECT_EQ(Near(grid, 0, 0, big).size(), points.size()) << "every point may be within that";
}

}  // namespace

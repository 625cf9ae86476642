/*
 * Replays the random draws behind the placing of ships, submarines and pilot boats, and compares
 * each placed object with them. DrawsOf seeds the generator and takes the numbers from which a
 * test works out heading, distance and class; the same seed then goes into the call under test.
 * That call appends to world->Statics, where Last picks up the result.
 */
#include "fixtures/PacificFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/pacific/RandomShips.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class RandomShipsTest : public PacificTest {
protected:
    // Needs at least one object in the list: a StaticCount of 0 would index -1.
    const StaticObject& Last() const { return world->Statics[world->StaticCount - 1]; }
};

// The numbers the run draws from a seed on.
struct Draws {
    int first, second, third;
};
// Leaves the generator three draws past the seed, so a caller must seed again before the call it
// compares with.
Draws DrawsOf(unsigned seed) {
    CrtSrand(seed);
    Draws d{};
    d.first = CrtRand();
    d.second = CrtRand();
    d.third = CrtRand();
    return d;
}

TEST_F(RandomShipsTest, HeadingAndDistanceFromTheDraws) {
    const Vec2 point{100000.0, 50000.0};
    for (unsigned seed = 1; seed < 8; ++seed) {
        const Draws d = DrawsOf(seed);
        // Gives -180 to 179: a draw of 725 leaves 5, hence -175.
        const int heading = d.first % 360 - 180;
        const double rad = heading * 3.14159265358979323846 / 180.0;

        CrtSrand(seed);
        Vec2 at = AddRandomSubmarines(*context, 2, point);
        EXPECT_NEAR(at.x, point.x + 5000.0 * std::cos(rad), 1e-6) << seed;
        EXPECT_NEAR(at.y, point.y + 5000.0 * std::sin(rad), 1e-6) << seed;
        EXPECT_EQ(Last().X, at.x);
        EXPECT_EQ(Last().Y, at.y);
        EXPECT_EQ(Last().Heading, heading);

        CrtSrand(seed);
        at = AddRandomShips(*context, 2, point);
        // Ships take their distance, 0 to 9999, from the second draw; submarines stay at a fixed
        // 5000.
        const double distance = d.second % 10000;
        EXPECT_NEAR(at.x, point.x + distance * std::cos(rad), 1e-6) << seed;
        EXPECT_NEAR(at.y, point.y + distance * std::sin(rad), 1e-6) << seed;
        EXPECT_EQ(Last().Heading, heading);
    }
}

TEST_F(RandomShipsTest, ClassesSidesAndDraws) {
    const Vec2 point{0.0, 0.0};
    for (unsigned seed = 1; seed < 12; ++seed) {
        const Draws d = DrawsOf(seed);
        // Side 2 has a single submarine class, so only the heading is drawn. For ships the second
        // draw is the distance and the third the class: 7 % 3 = 1 gives the Tanker.
        const struct {
            const char* what;
            int32_t side;
            std::string className;
            int draws;
        } cases[] = {
            {"submarine 1", 1, d.second % 2 == 0 ? "ships.Ship$USSGreenlingSS213_Srf" : "ships.Ship$USSGatoSS212_Srf", 2},
            {"submarine 2", 2, "ships.Ship$SubTypeVIIC_Srf", 1},
            {"ship 1", 1, d.third % 3 == 0 ? "ships.Ship$Tramp" : d.third % 3 == 1 ? "ships.Ship$Tanker"
                                                                              : "ships.Ship$Destroyer_USSR_Type7_44", 3},
            {"ship 2", 2, d.third % 3 == 0 ? "ships.Ship$Tramp" : d.third % 3 == 1 ? "ships.Ship$Tanker"
                                                                              : "ships.Ship$MBoat", 3},
        };
        for (const auto& c : cases) {
            const int draws = testdraws::DrawsMadeBy(seed, [&] {
                // The second letter tells submarine from ship, so a new label must keep to these
                // two beginnings.
                if (c.what[0] == 's' && c.what[1] == 'u') AddRandomSubmarines(*context, c.side, point);
                else AddRandomShips(*context, c.side, point);
            });
            EXPECT_EQ(Last().Class, c.className) << c.what << " seed " << seed;
            EXPECT_EQ(Last().Side, c.side) << c.what;
            EXPECT_EQ(draws, c.draws) << c.what;
            EXPECT_EQ(Last().Marked, 1) << c.what;
        }
    }
}

TEST_F(RandomShipsTest, PilotBoatsOfThePlayersSide) {
    for (int32_t side : {1, 2}) {
        context->side = side;
        EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { AddPilotBoats(*context, Vec2{1000.0, 1000.0}); }), 1);
        EXPECT_STREQ(Last().Class, side == 1 ? "ships.Ship$PilotBoatWater_US" : "ships.Ship$PilotWater_JA");
        EXPECT_EQ(Last().Side, side);
        EXPECT_NEAR(Distance(Vec2{Last().X, Last().Y}, Vec2{1000.0, 1000.0}), 5000.0, 1e-6);
    }
}

TEST_F(RandomShipsTest, NamedAfterTheirIndex) {
    // The name carries the index held before the count goes up.
    world->StaticCount = 1200;
    AddRandomShips(*context, 1, Vec2{});
    EXPECT_STREQ(world->Statics[1200].Name, "1200_StaticR");
    EXPECT_EQ(world->StaticCount, 1201);
    AddPilotBoats(*context, Vec2{});
    EXPECT_STREQ(world->Statics[1201].Name, "1201_StaticR");
}

TEST_F(RandomShipsTest, ADrawnDistanceOfZeroPutsTheShipOnThePoint) {
    // The second draw is the distance, so a multiple of 10000 there leaves the ship no offset.
    unsigned seed = 1;
    while (DrawsOf(seed).second % 10000 != 0) ++seed;
    CrtSrand(seed);
    const Vec2 point{12345.5, 678.25};
    const Vec2 at = AddRandomShips(*context, 2, point);
    EXPECT_EQ(at.x, point.x);
    EXPECT_EQ(at.y, point.y);
}

TEST_F(RandomShipsTest, AFullListStops) {
    // Raising the count alone is enough, as the limit is tested against StaticCount.
    world->StaticCount = WarDB::kMaxStatics;
    UX7_EXPECT_EXIT(AddRandomShips(*context, 1, Vec2{}), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 40000 stationary units allowed\n");
}

}  // namespace

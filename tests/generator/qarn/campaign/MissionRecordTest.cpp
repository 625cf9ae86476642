/*
 * Checks the mission record: its fresh values, the size of the large records, the search for a
 * waypoint near a point, and the clearing of a crew entry's tallies. The fixture makes a new
 * record for each test, and the tests write straight into its flights. What is written there has
 * no effect on the search until flightCount covers the flight.
 */
#include "qarn/campaign/MissionRecord.h"
#include "qarn/world/ScenarioTemplate.h"
#include "qarn/world/WarDB.h"

#include "fixtures/QarnFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MissionRecordTest : public QarnTest {
protected:
    std::unique_ptr<MissionRecord> mission = std::make_unique<MissionRecord>();
};

TEST_F(MissionRecordTest, Fresh) {
    EXPECT_EQ(mission->flightCount, 0);
    EXPECT_EQ(mission->movingGroupCount, 0);
    EXPECT_EQ(mission->staticCount, 0);
    EXPECT_EQ(mission->buildingCount, 0);
    EXPECT_EQ(mission->extraTargetCount, 0);
    EXPECT_EQ(mission->time, 12.0);
    EXPECT_EQ(mission->cloudType, 1);
    EXPECT_EQ(mission->cloudHeight, 1000.0);
    EXPECT_EQ(mission->opCode, -1);
    EXPECT_EQ(mission->aceFlight, -1);
    EXPECT_EQ(mission->playerGroup, -1);
    EXPECT_EQ(mission->ownGroup2, -1);
    EXPECT_EQ(mission->ownGroup3, -1);
    EXPECT_EQ(mission->winter, 0);
    EXPECT_FALSE(mission->night);
    EXPECT_EQ(mission->weatherKey, nullptr);
    EXPECT_EQ(mission->flights[39].Planes, 4);
    EXPECT_EQ(mission->flights[39].Skill, 1);
    EXPECT_EQ(mission->flights[39].Route.count, 0);
    EXPECT_EQ(mission->extraTargets[49].x, 0.0);
    EXPECT_EQ(mission->namedTargets[49].position.y, 0.0);
    // The group was never written, yet reading it must give the defaults, such as side 1. High
    // indices are used here and below because these lists hold no room in advance.
    const MovingGroup& group = mission->movingGroups[2999];
    EXPECT_STREQ(group.Name, "");
    EXPECT_STREQ(group.Class, "");
    EXPECT_EQ(group.Side, 1);
    EXPECT_EQ(group.RoadPointCount, 0);
    EXPECT_EQ(group.Marked, 0);
    EXPECT_EQ(group.Targeted, 0);
    EXPECT_EQ(mission->statics[39999].Heading, 360.0);
    EXPECT_EQ(mission->buildings[39999].Side, 1);
}

// A run holds what it reads: the lists of 3,000 groups of 500 road points
// and of 40,000 objects take room only for the entries written, so no record
// comes near a megabyte however large its capacities.
TEST(RecordSizes, ListsTakeNoRoomUntilWritten) {
    const struct {
        const char* record;
        std::size_t size;
    } cases[] = {
        {"MovingGroup", sizeof(MovingGroup)},
        {"WarDB", sizeof(WarDB)},
        {"MissionRecord", sizeof(MissionRecord)},
        {"ScenarioTemplate", sizeof(ScenarioTemplate)},
    };
    // The limit is 1048576 bytes for each record.
    for (const auto& c : cases) EXPECT_LT(c.size, std::size_t{1} << 20) << c.record;
    // A group can have 500 road points, so being smaller than ten of them shows that they are not
    // stored within it.
    EXPECT_LT(sizeof(MovingGroup), sizeof(RoadPoint) * 10) << "the road points lie outside the group";
}

TEST_F(MissionRecordTest, IsWaypointAt) {
    EXPECT_FALSE(mission->IsWaypointAt(0.0, 0.0)) << "no flights: no waypoints";
    mission->flights[0].Route.count = 1;
    mission->flights[0].Route.points[0].x = 1000.0;
    // The second flight gets two waypoints but only the second is placed. The first keeps its
    // default of (0, 0), which the row for the origin relies on.
    Route& last = mission->flights[1].Route;
    last.count = 2;
    last.points[1].x = 5000.0;
    last.points[1].y = 7000.0;
    // The search covers flights 0 to flightCount - 1, so the two flights count from here on.
    mission->flightCount = 2;

    // The distance must be strictly less than 1 m: 0.5 and 0.9 match, exactly 1.0 does not.
    const struct {
        double x, y;
        bool at;
        const char* why;
    } cases[] = {
        {5000.5, 7000.0, true, "0.5 m from a waypoint of the last flight"},
        {5000.0, 7001.0, false, "1.0 m is not closer than 1 m"},
        {1000.0, 0.9, true, "flight 0"},
        {0.0, 0.0, true, "flight 1's first waypoint stands at the origin"},
        {20000.0, 0.0, false, "far from all"},
    };
    for (const auto& c : cases) EXPECT_EQ(mission->IsWaypointAt(c.x, c.y), c.at) << c.why;

    // This flight has a waypoint exactly at the point asked for, but flightCount is still 2, so
    // index 2 is outside.
    mission->flights[2].Route.count = 1;
    mission->flights[2].Route.points[0].x = 30000.0;
    EXPECT_FALSE(mission->IsWaypointAt(30000.0, 0.0)) << "flights past flightCount do not count";
}

TEST(CrewEntry, ClearTallies) {
    CrewEntry entry;
    // All six tallies start at 3, so one that was not cleared would show in the sum below.
    entry.down = entry.wounded = entry.captured = entry.bailedOut = entry.airKills = entry.groundKills = 3;
    entry.downPoint.x = 5.0;
    entry.side = 2;
    entry.ClearTallies();
    EXPECT_EQ(entry.down + entry.wounded + entry.captured + entry.bailedOut + entry.airKills + entry.groundKills, 0);
    EXPECT_EQ(entry.downPoint.x, 0.0);
    EXPECT_EQ(entry.side, 2) << "the writer's fields stay";
}

}  // namespace

// The Pacific briefing's placeholders: the sector offsets by map and date,
// the compass words with their threshold, the route figures and the feet in
// both number forms.
#include "qarn/mission/BriefingPlaceholders.h"

#include "fixtures/PacificFixture.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Runs SetBriefingPlaceholders on a small Pacific mission and reads the results back through the
// message table. Message texts, route, target and site table must be in place before Set, since
// the placeholders take their values at that call.
class BriefingPlaceholdersTest : public PacificTest {
protected:
    void SetUp() override {
        PacificTest::SetUp();
        UseMission();
        std::strcpy(context->planeKey, "F4F4");
        // Rank 2 selects the RANK2 and FULLRANK2 messages.
        context->rank = 2;
    }
    // The player's leading flight over the waypoints (x, y, altitude).
    void Route(std::initializer_list<Waypoint> points) {
        Flight& f = mission->flights[0];
        mission->flightCount = 1;
        mission->playerGroup = 0;
        // Restarting the count lets one test lay several routes one after another.
        f.Route.count = 0;
        for (const Waypoint& p : points) f.Route.points[f.Route.count++] = p;
    }
    static Waypoint At(double x, double y, double altitude) {
        Waypoint p = Waypoint::Set(300.0, altitude, NORMFLY);
        p.x = x;
        p.y = y;
        return p;
    }
    void LoadMessages(const std::string& text) {
        dir.Write("Qarn/Zemt_MessageEn.dat", text);
        TheMessages.LoadPacific(LanguageNo::English);
    }
    std::string Macro(const char* name) const { return TheMessages.FindRawMacro(name); }
    // The default date is 4 June 1942.
    void Set(CampaignDate date = 20604) {
        Calendar calendar;
        calendar.SetDate(date);
        SetBriefingPlaceholders(*context, calendar);
    }
};

TEST_F(BriefingPlaceholdersTest, SectorOffsetsByMap) {
    // Offsets are in kilometres and depend on the date for Guadal alone among these rows: 30
    // September 1942 still has one, 1 October has none.
    const struct {
        const char* map;
        CampaignDate date;
        double x, y;
    } cases[] = {
        {"CoralSea", 20604, 1000, 1000}, {"Wake", 20604, 400, 200},  {"Tarawa", 20604, 500, 500},
        {"Palau", 20604, 200, 200},      {"Marianas", 20604, 300, 100}, {"Iwo", 20604, 600, 600},
        {"Chichi", 20604, 100, 60},      {"Guadal", 20930, 339, 380}, {"Guadal", 21001, 0, 0},
        {"Okinawa", 20604, 15, 15},      {"Midway", 20604, 121, 0},  {"NewGuinea", 20604, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.date));
        const PacificMap* map = FindPacificMap(c.map);
        ASSERT_NE(map, nullptr);
        // The map is recognised by its site table; no map name is set here.
        context->townTable = map->sites;
        const Vec2 offset = SectorOffset(*context, c.date);
        EXPECT_EQ(offset.x, c.x);
        EXPECT_EQ(offset.y, c.y);
    }
    context->townTable = FindPacificMap("Midway")->sites;
    context->targetPos = Vec2{69194.8, 121514.9};
    Route({At(0, 0, 0)});
    Set();
    // 69.19 km plus Midway's 121 is 190.19, and 121.51 plus 0 rounds up to 122, so the sector is
    // the nearest whole kilometre.
    EXPECT_EQ(Macro("{SECTOR}"), "(190,122)");
}

TEST_F(BriefingPlaceholdersTest, CompassWords) {
    // A component counts from 0.2 on, by its absolute size and not in proportion to the other:
    // (-0.2, -5) is already SW. If x does not count, y decides between N and S, and 0 falls to S.
    const struct {
        double x, y;
        const char* word;
    } cases[] = {
        {0, 1, "N"},     {0, 0, "S"},     {0, -1, "S"},     {1, 0, "E"},   {1, 1, "NE"},
        {1, -1, "SE"},   {-1, 0, "W"},    {-1, 1, "NW"},    {-1, -1, "SW"}, {0.19, 1, "N"},
        {0.2, 1, "NE"},  {-0.19, -5, "S"}, {-0.2, -5, "SW"}, {5, 0.19, "E"}, {5, -0.2, "SE"},
    };
    for (const auto& c : cases) EXPECT_STREQ(CompassWord(c.x, c.y), c.word) << c.x << " " << c.y;
}

TEST_F(BriefingPlaceholdersTest, RouteFiguresAndTheirWords) {
    LoadMessages("<from N> <from the north>\n<to N> <to the north>\n<N> <north>\n<from S> <from the south>\n"
                 "<to S> <to the south>\n<S> <south>\n<from NE> <from the north-east>\n<to NE> <to the north-east>\n"
                 "<NE> <north-east>\n<RANK2> <Lt.>\n<FULLRANK2> <Lieutenant>\n");
    // Within a kilometre: no distance, the highest altitude, south.
    Route({At(1000, 1000, 0), At(1500, 1700, 120), At(1200, 1100, 80)});
    Set();
    EXPECT_EQ(RouteDistanceKm, 0);
    EXPECT_EQ(RouteMaxAltitude, 120);
    EXPECT_EQ(Macro("{DIST_KM}"), "0");
    EXPECT_EQ(Macro("{ALT_M}"), "120");
    // 120 m is about 394 ft, less than one step of 500, so the minimum of 1,000 applies. The
    // second form differs just in its thousands separator.
    EXPECT_EQ(Macro("{ALT_FT}"), "1,000") << "the floor";
    EXPECT_EQ(Macro("{ALT_FT.}"), "1.000");
    EXPECT_EQ(Macro("{DIR}"), "south");
    EXPECT_EQ(Macro("{FROM}"), "from the south");
    EXPECT_EQ(Macro("{RANK}"), "Lt.");
    EXPECT_EQ(Macro("{FULLRANK}"), "Lieutenant");
    EXPECT_EQ(Macro("{PLANE}"), "F4F4");

    // Exactly north, 3,000 m up: 9,500 ft.
    Route({At(0, 0, 0), At(0, 50000, 3000), At(0, 20000, 1000)});
    Set();
    // The farthest point from the start counts, not the last one at 20 km nor the 80 km flown.
    EXPECT_EQ(RouteDistanceKm, 50);
    EXPECT_EQ(RouteMaxAltitude, 3000);
    EXPECT_EQ(Macro("{DIST_NM}"), "31");
    // 3,000 m is about 9,843 ft, or 19.68 steps of 500; 19 whole steps give 9,500.
    EXPECT_EQ(Macro("{ALT_FT}"), "9,500");
    EXPECT_EQ(Macro("{ALT_FT.}"), "9.500");
    EXPECT_EQ(Macro("{TO}"), "to the north");

    // 50 km north and 15 m east: 0.3 m per kilometre counts.
    Route({At(0, 0, 0), At(15, 50000, 3000)});
    Set();
    // The offset is divided by the distance in kilometres before the compass test: 15 m over 50 km
    // is 0.3, above the 0.2 limit.
    EXPECT_EQ(Macro("{DIR}"), "north-east");
    // 5 m east: 0.1 m per kilometre does not.
    Route({At(0, 0, 0), At(5, 50000, 3000)});
    Set();
    EXPECT_EQ(Macro("{DIR}"), "north");
}

}  // namespace

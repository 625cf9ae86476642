/*
 * Tests the calls that rebuild a WarDB's ship, carrier and cluster lists from the groups, statics,
 * airfields and bridges in it. A test fills a new world by hand, runs one collector and compares
 * count and entries. Clusters are checked twice: with small rings of statics placed around a seed
 * to hit one rule at a time, and on a random world against a plain pass written out below.
 * Capacity tests fill a list exactly to its limit, add one more, and expect exit code -8 with a
 * line in the log.
 */
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/world/WarDB.h"

#include "common/campaign/NameTests.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vuskworld::AddAirfield;
using vuskworld::AddGroup;
using vuskworld::AddStatic;

using VuskCollectors = VuskTest;

TEST_F(VuskCollectors, ShipList) {
    auto w = vuskworld::NewWorld();
    // Two road points show which one the list takes: (10, 20), the last, is expected, and (0, 0)
    // is not.
    AddGroup(*w, "g0", "Ships.Destroyer", 1, {{0, 0}, {10, 20}});
    AddGroup(*w, "g1", "vehicles.Column", 1, {{5, 5}});
    AddGroup(*w, "g2", "Ships.NoRoad", 2, {});  // no position: not a ship of the list
    AddGroup(*w, "g3", "Ships.IJNAkagiCV", 2, {{30, 40}});
    // Statics are listed after the groups, so s0 comes behind g3 although both are of side 2.
    AddStatic(*w, "s0", "ships.Ship$Boat", 2, 7, 8);
    AddStatic(*w, "s1", "vehicles.stationary.Stationary$X", 1, 1, 1);
    w->CollectShips();
    ASSERT_EQ(w->shipCount, 3);
    const struct {
        int32_t side;
        const char* name;
        double x, y;
    } expected[] = {{1, "g0", 10, 20}, {2, "g3", 30, 40}, {2, "s0", 7, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->ships[i].side, expected[i].side);
        EXPECT_STREQ(w->ships[i].name, expected[i].name);
        EXPECT_EQ(w->ships[i].x, expected[i].x);
        EXPECT_EQ(w->ships[i].y, expected[i].y);
    }
    w->CollectShips();
    EXPECT_EQ(w->shipCount, 3) << "rebuilt, not appended";
}

TEST_F(VuskCollectors, ShipListCapacity) {
    auto w = vuskworld::NewWorld();
    // 200 is the last count that fits, so the first call has to return normally.
    for (int i = 0; i < 200; ++i) AddStatic(*w, "s", "ships.Ship$Boat", 1, i + 1, 0);
    w->CollectShips();
    EXPECT_EQ(w->shipCount, 200);
    // The 201st entry is a group while the rest are statics: the limit holds for both sources
    // together.
    AddGroup(*w, "one more", "Ships.X", 1, {{1, 1}});
    UX7_EXPECT_EXIT(w->CollectShips(), ExitCode(-8), "");
    EXPECT_EQ(Log(), "Maximum 200 ships allowed\n");
}

TEST_F(VuskCollectors, CarrierList) {
    auto w = vuskworld::NewWorld();
    AddGroup(*w, "g0", "Ships.Destroyer", 1, {{0, 0}});
    // Three points tell the ends from the middle: the entry takes (1, 2) as its start and (5, 6)
    // as its end, and (3, 4) appears in neither.
    AddGroup(*w, "g1", "Ships.USSEssexCV9", 1, {{1, 2}, {3, 4}, {5, 6}});
    AddGroup(*w, "g2", "Ships.IJNAkagiCV", 2, {{7, 8}});
    w->CollectCarriers();
    ASSERT_EQ(w->carrierCount, 2);
    const mp::FleetEntry& e = w->carriers[0];
    EXPECT_EQ(e.side, 1);
    // The entry points into the world's own group array, so moving or removing groups afterwards
    // would leave it pointing at the wrong group.
    EXPECT_EQ(e.group, &w->groups[1]);
    EXPECT_STREQ(e.typeName, "Ships.USSEssexCV9");
    EXPECT_EQ(e.groupIndex, 1);
    EXPECT_EQ(e.x0, 1);
    EXPECT_EQ(e.y0, 2);
    EXPECT_EQ(e.x1, 5);
    EXPECT_EQ(e.y1, 6);
    EXPECT_EQ(w->carriers[1].x0, 7);
    // With a single road point the start and the end are the same, here x = 7 for both.
    EXPECT_EQ(w->carriers[1].x1, 7);
    // Collecting also marks the group itself as used; the destroyer, which is no carrier, stays
    // unmarked.
    EXPECT_EQ(w->groups[1].used, 1);
    EXPECT_EQ(w->groups[0].used, 0);

    // Two carriers are there already, so 19 more make 21, one above the limit.
    for (int i = 0; i < 19; ++i) AddGroup(*w, "c", "Ships.HMSIllustriousCV", 1, {{1, 1}});
    UX7_EXPECT_EXIT(w->CollectCarriers(), ExitCode(-8), "");
    EXPECT_EQ(Log(), "Maximum 20 carriers allowed\n");
}

// Eight statics around a seed at (x, y), at most 500 away, the bounding box
// centred on the seed.
const Vec2 kRing[8] = {{500, 0}, {-500, 0}, {0, 500}, {0, -500}, {300, 300}, {-300, -300}, {300, -300}, {-300, 300}};

// A seed and n ring members (n up to 8) with the given classes.
void AddGroupOfStatics(mp::WarDB& w, double x, double y, const char* seedClass, const std::vector<const char*>& ring,
                       int32_t side = 1) {
    // The seed goes in before its ring. In an empty world it is statics[0] and ring member i is
    // statics[1 + i], which ClusterSeedsAndMembers uses to change sides.
    AddStatic(w, "seed", seedClass, side, x, y);
    for (std::size_t i = 0; i < ring.size(); ++i) AddStatic(w, "m", ring[i], side, x + kRing[i].x, y + kRing[i].y);
}

// Expands runs of names: {{kPlain, 6}, {"x.radio", 1}} gives seven entries. The pointers are kept
// and not the text, so the names must outlive the ring; literals and the constants below do.
std::vector<const char*> Ring(std::initializer_list<std::pair<const char*, int>> parts) {
    std::vector<const char*> ring;
    for (const auto& part : parts) ring.insert(ring.end(), part.second, part.first);
    return ring;
}

// Matches none of the patterns that decide a kind, so it adds to a cluster's size alone.
const char kPlain[] = "vehicles.Troop$Man";
const char kArtillery[] = "vehicles.artillery.Artillery$Gun";
const char kStationary[] = "vehicles.stationary.Stationary$Box";

// The count starts at one for the seed, and the scan then meets the seed again: 1 + 1 + 8 = 10
// just reaches the minimum, and seven ring members give 9. The other rings hold eight, so there
// the content alone decides the kind.
TEST_F(VuskCollectors, ClusterKinds) {
    const struct {
        const char* why;
        const char* seed;
        std::vector<const char*> ring;
        int32_t kind;  // -1: no cluster
    } cases[] = {
        {"seed and 8: ten members with the seed counted twice", kPlain, Ring({{kPlain, 8}}), mp::ClusterKind::Troops},
        {"seed and 7: nine members", kPlain, Ring({{kPlain, 7}}), -1},
        {"a ship makes a port before anything else", kPlain,
         Ring({{"ships.Ship$Boat", 1}, {"x.Wagon", 1}, {kPlain, 6}}), mp::ClusterKind::Port},
        {"wagons before radio", kPlain, Ring({{"x.Wagon", 1}, {"x.radio", 1}, {kPlain, 6}}),
         mp::ClusterKind::RailYard},
        {"radio", kPlain, Ring({{"x.radio", 1}, {kArtillery, 7}}), mp::ClusterKind::Headquarters},
        {"three guns are not artillery", kPlain, Ring({{kArtillery, 3}, {kPlain, 5}}), mp::ClusterKind::Troops},
        {"four guns are", kPlain, Ring({{kArtillery, 4}, {kPlain, 4}}), mp::ClusterKind::Artillery},
        {"flak and Zenit guns do not count", kPlain,
         Ring({{"vehicles.artillery.Artillery$Flak38", 2}, {"vehicles.artillery.Artillery$Zenit61K", 2}, {kPlain, 4}}),
         mp::ClusterKind::Troops},
        {"a gun seed counts twice", kArtillery, Ring({{kArtillery, 2}, {kPlain, 6}}), mp::ClusterKind::Artillery},
        {"four stationary are no depot", kPlain, Ring({{kStationary, 4}, {kPlain, 4}}), mp::ClusterKind::Troops},
        {"five are", kPlain, Ring({{kStationary, 5}, {kPlain, 3}}), mp::ClusterKind::Depot},
        {"a tank is neither stationary nor artillery", kPlain,
         Ring({{"vehicles.stationary.Stationary$T34", 5}, {kPlain, 3}}), mp::ClusterKind::Troops},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto w = vuskworld::NewWorld();
        // The ring spans 9,500 to 10,500 on both axes, so the middle of the bounding box is
        // exactly the seed's position.
        AddGroupOfStatics(*w, 10000, 10000, c.seed, c.ring);
        w->BuildClusters();
        if (c.kind < 0) {
            EXPECT_EQ(w->clusterCount, 0);
            continue;
        }
        ASSERT_EQ(w->clusterCount, 1) << "the members lie within 2,000 of the first cluster";
        EXPECT_EQ(w->clusters[0].kind, c.kind);
        EXPECT_EQ(w->clusters[0].side, 1);
        EXPECT_DOUBLE_EQ(w->clusters[0].x, 10000);
        EXPECT_DOUBLE_EQ(w->clusters[0].y, 10000);
    }
}

TEST_F(VuskCollectors, ClusterSeedsAndMembers) {
    // The cluster's centre is at x = 10,000, so the bridges are 299 and 300 away: the limit of 300
    // is itself outside.
    const mp::BridgeRow bridges[] = {{"Bridge1", 10299, 10000}, {"Bridge2", 10300, 10000}};
    const struct {
        const char* why;
        int32_t bridge;  // -1 none
        bool airfieldNear;
        int32_t otherSide;  // ring members of side 2
        int32_t kind;
    } cases[] = {
        {"a bridge 299 away: a crossing", 0, false, 0, mp::ClusterKind::Crossing},
        {"300 away: by content", 1, false, 0, mp::ClusterKind::Troops},
        {"a take-off point within 3,000 keeps seeds out", -1, true, 0, -1},
        {"members of the other side do not count", -1, false, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto w = vuskworld::NewWorld();
        if (c.bridge >= 0) w->bridges[w->bridgeCount++] = mp::BridgeRef{1, &bridges[c.bridge]};
        // The limit applies to seeds one by one. If just the centre were covered, a diagonal
        // member could still seed the cluster, as its farthest neighbour is about 854 away and it
        // reaches the whole ring.
        if (c.airfieldNear) AddAirfield(*w, 1, 10000, 12499, 0, 0);  // every static within 2,999
        AddGroupOfStatics(*w, 10000, 10000, kPlain, Ring({{kPlain, 8}}));
        // One changed member leaves 1 + 1 + 7 = 9 for side 1, below the minimum.
        for (int32_t i = 0; i < c.otherSide; ++i) w->statics[1 + i].side = 2;
        w->BuildClusters();
        if (c.kind < 0) {
            EXPECT_EQ(w->clusterCount, 0);
        } else {
            ASSERT_EQ(w->clusterCount, 1);
            EXPECT_EQ(w->clusters[0].kind, c.kind);
        }
    }
}

TEST_F(VuskCollectors, ClusterCapacity) {
    auto w = vuskworld::NewWorld();
    // Seeds 10,000 apart are clear of the 1,000 member radius and of the 2,000 kept free around a
    // found cluster, so the loop makes 499 separate ones.
    for (int i = 0; i < 499; ++i) AddGroupOfStatics(*w, 10000.0 * (i + 1), 0, kPlain, Ring({{kPlain, 8}}));
    w->BuildClusters();
    EXPECT_EQ(w->clusterCount, 499);
    AddGroupOfStatics(*w, -50000, 0, kPlain, Ring({{kPlain, 8}}));
    UX7_EXPECT_EXIT(w->BuildClusters(), ExitCode(-8), "");
    EXPECT_EQ(Log(), "Too many clusters\n");
}

// The cluster pass as written out: every seed scans every static. The
// world model narrows the scan with a grid; the clusters must be the same.
std::vector<mp::Cluster> PlainClusters(const mp::WarDB& w) {
    auto has = [](const char* s, const char* p) { return std::strstr(s, p) != nullptr; };
    auto artillery = [&](const char* n) {
        return has(n, "vehicles.artillery.Artillery") && !has(n, "Zenit") && !has(n, "Flak");
    };
    std::vector<mp::Cluster> found;
    // Array order matters: a cluster found early keeps later seeds near it out, so another scan
    // order could give other clusters.
    for (int32_t s = 0; s < w.staticCount; ++s) {
        const mp::StaticObject& seed = w.statics[s];
        // The seed's class is counted here and again in the scan below, which does not leave the
        // seed out: a gun as seed gives ar = 2. No tank test is made here, so a stationary tank as
        // seed adds one to st, and the scan adds none.
        int m = 1, st = has(seed.className, "vehicles.stationary.Stationary"), ar = artillery(seed.className);
        int wa = has(seed.className, "Wagon"), sh = has(seed.className, "ships.Ship"), ra = has(seed.className, "radio");
        bool skip = false;
        for (int32_t a = 0; a < w.airfieldCount; ++a) {
            skip |= Distance(w.airfields[a].waypoints[0].x, w.airfields[a].waypoints[0].y, seed.x, seed.y) < 3000;
        }
        // Measured from the cluster's centre, not its seed, and whatever its side.
        for (const mp::Cluster& c : found) skip |= Distance(c.x, c.y, seed.x, seed.y) < 2000;
        if (skip) continue;
        double x0 = seed.x, x1 = seed.x, y0 = seed.y, y1 = seed.y;
        for (int32_t o = 0; o < w.staticCount; ++o) {
            const mp::StaticObject& m2 = w.statics[o];
            if (!(Distance(m2.x, m2.y, seed.x, seed.y) < 1000) || m2.side != seed.side) continue;
            x0 = std::min(x0, m2.x), x1 = std::max(x1, m2.x), y0 = std::min(y0, m2.y), y1 = std::max(y1, m2.y);
            ++m;
            // The tank test covers the stationary and artillery counts; wagons, radios and ships
            // below are counted regardless.
            if (!IsTank(m2.className)) {
                if (has(m2.className, "vehicles.stationary.Stationary")) {
                    ++st;
                } else if (artillery(m2.className)) {
                    ++ar;
                }
            }
            wa += has(m2.className, "Wagon"), ra += has(m2.className, "radio"), sh += has(m2.className, "ships.Ship");
        }
        if (m < 10) continue;
        mp::Cluster c{(x0 + x1) * 0.5, (y0 + y1) * 0.5, 0, seed.side};
        double nearest = 2000;
        // Starting at 2000 just means no bridge is near; the search stops at the first one closer
        // than 300.
        for (int32_t b = 0; b < w.bridgeCount && !(nearest < 300); ++b) {
            nearest = std::min(nearest, Distance(w.bridges[b].row->x, w.bridges[b].row->y, c.x, c.y));
        }
        // The first match wins: a bridge outranks a ship, a ship a wagon, then radio, more than
        // three guns, more than four stationary, and 5 for the rest. The numbers are compared with
        // the world's kinds directly, so they must equal those of mp::ClusterKind.
        c.kind = nearest < 300 ? 6 : sh > 0 ? 1 : wa > 0 ? 0 : ra > 0 ? 4 : ar > 3 ? 3 : st > 4 ? 2 : 5;
        found.push_back(c);
    }
    return found;
}

TEST_F(VuskCollectors, ClustersAsThePlainPass) {
    const char* const classes[] = {kPlain, kArtillery, kStationary, "x.Wagon", "x.radio", "ships.Ship$B",
                                   "vehicles.stationary.Stationary$PzVA", "vehicles.artillery.Artillery$Zenit"};
    CrtSrand(11);
    auto w = vuskworld::NewWorld();
    std::vector<mp::BridgeRow> bridges;
    for (int i = 0; i < 20; ++i) bridges.push_back(mp::BridgeRow{"B", 1.0 + CrtRand() * 2, 1.0 + CrtRand() * 2});
    // The world keeps pointers to the rows, so this waits until the vector has stopped growing.
    for (const mp::BridgeRow& b : bridges) w->bridges[w->bridgeCount++] = mp::BridgeRef{1, &b};
    AddAirfield(*w, 1, 20000, 20000, 0, 0);
    for (int i = 0; i < 3000; ++i) {
        // Dense spots, so that many seeds make clusters.
        const double x = (CrtRand() % 8) * 7000 + (CrtRand() % 1500);
        // 64 spots share 3,000 statics, about 47 a spot. Spots lie 7,000 apart and are under 1,500
        // wide, so no cluster reaches across two of them.
        const double y = (CrtRand() % 8) * 7000 + (CrtRand() % 1500);
        AddStatic(*w, "s", classes[CrtRand() % 8], 1 + CrtRand() % 2, x, y);
    }
    const std::vector<mp::Cluster> expected = PlainClusters(*w);
    w->BuildClusters();
    ASSERT_EQ(w->clusterCount, static_cast<int32_t>(expected.size()));
    // Guards the comparison: two nearly empty results would agree without proving much.
    ASSERT_GT(w->clusterCount, 20);
    for (int32_t i = 0; i < w->clusterCount; ++i) {
        // Compared exactly, without tolerance: the same members must give the same box, and so the
        // same centre to the last bit.
        EXPECT_EQ(w->clusters[i].x, expected[i].x) << i;
        EXPECT_EQ(w->clusters[i].y, expected[i].y) << i;
        EXPECT_EQ(w->clusters[i].kind, expected[i].kind) << i;
        EXPECT_EQ(w->clusters[i].side, expected[i].side) << i;
    }
}

}  // namespace

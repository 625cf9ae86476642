// The lists the world model derives at the end of the template read: the
// ship list, the carrier list and the target clusters.
#include "vusk/world/WarDB.h"

#include "vusk/run/RunExit.h"
#include "vusk/world/ObjectNames.h"

#include "common/campaign/NameTests.h"
#include "common/geometry/PointGrid.h"
#include "common/text/TextSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace mp {
namespace {

const double kAirfieldClear = 3000.0;    // no cluster seed this near a take-off point
const double kClusterSpacing = 2000.0;   // nor this near a cluster found before
const double kClusterReach = 1000.0;     // members lie this near the seed
const int32_t kMinMembers = 10;
const double kBridgeScanStart = 2000.0;
const double kCrossingReach = 300.0;

// What a cluster holds, tallied from its members' class names.
struct Tallies {
    int32_t members = 0;
    int32_t stationary = 0;
    int32_t artillery = 0;
    int32_t wagons = 0;
    int32_t ships = 0;
    int32_t radio = 0;
};

bool IsFieldArtillery(const char* name) {
    return Has(name, "vehicles.artillery.Artillery") && !Has(name, "Zenit") && !Has(name, "Flak");
}

// The seed's own tallies: each test on its own.
Tallies SeedTallies(const char* name) {
    Tallies t;
    t.members = 1;
    t.stationary = Has(name, "vehicles.stationary.Stationary") ? 1 : 0;
    t.artillery = IsFieldArtillery(name) ? 1 : 0;
    t.wagons = Has(name, "Wagon") ? 1 : 0;
    t.ships = Has(name, "ships.Ship") ? 1 : 0;
    t.radio = Has(name, "radio") ? 1 : 0;
    return t;
}

// A member's tallies: a tank counts as neither stationary nor artillery.
void AddMember(Tallies& t, const char* name) {
    t.members += 1;
    if (!IsTank(name)) {
        if (Has(name, "vehicles.stationary.Stationary")) {
            t.stationary += 1;
        } else if (IsFieldArtillery(name)) {
            t.artillery += 1;
        }
    }
    if (Has(name, "Wagon")) t.wagons += 1;
    if (Has(name, "radio")) t.radio += 1;
    if (Has(name, "ships.Ship")) t.ships += 1;
}

// True when a bridge that has a row lies strictly nearer than kCrossingReach; exactly 300 does not
// count. The loop ends at the first such bridge, so nearest need not be the true minimum.
bool NearAnyBridge(const WarDB& world, double x, double y) {
    double nearest = kBridgeScanStart;
    for (int32_t i = 0; i < world.bridgeCount && !(nearest < kCrossingReach); ++i) {
        const BridgeRow* row = world.bridges[i].row;
        if (!row) continue;
        const double d = Distance(row->x, row->y, x, y);
        if (d < nearest) nearest = d;
    }
    return nearest < kCrossingReach;
}

// The first match wins, so the order is a ranking: one ship beside five artillery pieces gives
// Port, and a bridge near the point outranks every tally. Artillery needs at least four, Depot at
// least five stationary; Troops takes the rest.
int32_t KindOf(const WarDB& world, double x, double y, const Tallies& t) {
    if (NearAnyBridge(world, x, y)) return ClusterKind::Crossing;
    if (t.ships > 0) return ClusterKind::Port;
    if (t.wagons > 0) return ClusterKind::RailYard;
    if (t.radio > 0) return ClusterKind::Headquarters;
    if (t.artillery > 3) return ClusterKind::Artillery;
    if (t.stationary > 4) return ClusterKind::Depot;
    return ClusterKind::Troops;
}

}  // namespace

void WarDB::CollectShips() {
    shipCount = 0;
    auto append = [&](int32_t side, const char* name, double x, double y) {
        // Tested before the write, so exactly kMaxShips entries fit and the next one stops the
        // run.
        if (shipCount >= kMaxShips) StopRun(exitcode::CapacityExceeded, "Maximum %d ships allowed\n", kMaxShips);
        ships[shipCount++] = ShipRef{side, name, x, y};
    };
    for (int32_t i = 0; i < groupCount; ++i) {
        const MovingGroup& g = groups[i];
        if (!Has(g.className, "Ship") || !g.HasPosition()) continue;
        const Vec2 p = g.Position();
        append(g.side, g.name, p.x, p.y);
    }
    for (int32_t i = 0; i < staticCount; ++i) {
        const StaticObject& s = statics[i];
        if (Has(s.className, "Ship")) append(s.side, s.name, s.x, s.y);
    }
}

// Lists the carrier groups that have a position, each with its first road point and its
// Position(). An entry holds both the group's address and its index, so reordering groups
// afterwards would leave entries referring to the wrong group.
void WarDB::CollectCarriers() {
    carrierCount = 0;
    for (int32_t i = 0; i < groupCount; ++i) {
        MovingGroup& g = groups[i];
        if (!IsCarrier(g.className) || !g.HasPosition()) continue;
        if (carrierCount >= kMaxCarriers) {
            StopRun(exitcode::CapacityExceeded, "Maximum %d carriers allowed\n", kMaxCarriers);
        }
        const RoadPoint& first = g.roadPoints[0];
        const Vec2 last = g.Position();
        carriers[carrierCount++] = FleetEntry{g.side, &g, g.className, i, first.x, first.y, last.x, last.y};
        g.used = 1;
    }
}

// A greedy pass in the order of statics: each is tried as a seed, and an accepted cluster blocks
// later seeds near it, so reordering statics can change the result. Statics and airfields must be
// filled before the call. Members are not marked as taken, so one static can count in two
// clusters.
void WarDB::BuildClusters() {
    clusterCount = 0;
    std::vector<Vec2> positions(static_cast<std::size_t>(staticCount));
    for (int32_t i = 0; i < staticCount; ++i) positions[i] = Vec2{statics[i].x, statics[i].y};
    // Only narrows the members' search; the tallies do not depend on the
    // order in which members are met.
    const PointGrid grid(positions, kClusterReach);

    for (int32_t s = 0; s < staticCount; ++s) {
        const StaticObject& seed = statics[s];
        Tallies t = SeedTallies(seed.className);
        double minX = seed.x, maxX = seed.x, minY = seed.y, maxY = seed.y;

        bool nearAirfield = false;
        for (int32_t a = 0; a < airfieldCount && !nearAirfield; ++a) {
            nearAirfield = Distance(airfields[a].waypoints[0].x, airfields[a].waypoints[0].y, seed.x, seed.y) <
                           kAirfieldClear;
        }
        if (nearAirfield) continue;
        bool nearCluster = false;
        for (int32_t c = 0; c < clusterCount && !nearCluster; ++c) {
            // Measured to the cluster's centre, not to its seed; clusters of either side block.
            nearCluster = Distance(clusters[c].x, clusters[c].y, seed.x, seed.y) < kClusterSpacing;
        }
        if (nearCluster) continue;

        // Every static of the seed's side near it, the seed itself included.
        grid.ForEachNear(seed.x, seed.y, kClusterReach, [&](int32_t o) {
            const StaticObject& member = statics[o];
            // The grid only offers candidates, so the exact distance is tested here. The seed
            // passes at distance 0 and is tallied on top of SeedTallies: a seed with eight
            // neighbours reaches 10 members, and an artillery seed adds two to the artillery
            // tally.
            if (member.side != seed.side || !(Distance(member.x, member.y, seed.x, seed.y) < kClusterReach)) {
                return true;
            }
            minX = std::min(minX, member.x);
            maxX = std::max(maxX, member.x);
            minY = std::min(minY, member.y);
            maxY = std::max(maxY, member.y);
            AddMember(t, member.className);
            return true;
        });
        if (t.members < kMinMembers) continue;

        Cluster& cluster = clusters[clusterCount];
        // The centre of the members' bounding box, not their mean: x values of 4000, 4300 and 5200
        // give 4600, where the mean is 4500. KindOf tests for bridges from this point.
        cluster.x = (minX + maxX) * 0.5;
        cluster.y = (minY + maxY) * 0.5;
        cluster.side = seed.side;
        cluster.kind = KindOf(*this, cluster.x, cluster.y, t);
        // Tested after the write, so the run stops as soon as the count reaches the limit: at most
        // kMaxClusters - 1 clusters get through, unlike ships, whose list may reach its limit.
        if (++clusterCount >= kMaxClusters) StopRun(exitcode::CapacityExceeded, "Too many clusters\n");
    }
}

}  // namespace mp

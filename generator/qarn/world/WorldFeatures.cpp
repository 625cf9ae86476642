// The features the map reader derives from the map's objects: airfields and
// their dressing, bridges, ships, zones, clusters, fleets, the carrier
// fleets and the dangerous areas.
//
// The zone, cluster and dangerous-area builders walk the stationary units in
// list order, as their results depend on that order; the questions they ask
// about each unit's neighbours (is any within r, how many within r) do not,
// and go to a grid of the units instead of the whole list.

#include "qarn/world/WarDB.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/world/NameClassTables.h"
#include "qarn/world/WorldStops.h"

#include "common/geometry/PointGrid.h"
#include "common/run/RunLog.h"
#include "common/text/TextSearch.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A table point takes the side of the nearest front marker within 200 km
// (the first of equals). The map data always has one; failing that, the
// nearest marker at any distance decides, so the rule is the nearest marker
// of all; without markers the point counts as side 2, as FrontSide has it.
int32_t SideOfTablePoint(double x, double y, const FrontMarkers& markers) {
    int32_t side = 2;
    double best = 0.0;
    for (int32_t i = 0; i < markers.Size(); ++i) {
        const double d = Distance(x, y, markers[i].position->x, markers[i].position->y);
        // The first marker is taken whatever its distance, so the starting 0.0 in 'best' is never
        // compared. The strict test keeps the earlier of two equally near markers.
        if (i == 0 || d < best) {
            best = d;
            side = markers[i].side;
        }
    }
    return side;
}

// The positions of the stationary units, for the grid.
std::vector<Vec2> StaticPositions(const WarDB& world) {
    // Point i is stationary unit i, which lets the builders use the index a grid hands them
    // directly in Statics and in their own per-unit tables. Units appended afterwards are not
    // among these points.
    std::vector<Vec2> points(static_cast<std::size_t>(world.StaticCount));
    for (int32_t i = 0; i < world.StaticCount; ++i) points[i] = {world.Statics[i].X, world.Statics[i].Y};
    return points;
}

// The Normandy landing points of the cluster kinds.
const Vec2 kNormandyLandings[] = {
    {10500, 97000}, {14000, 96000}, {12750, 74750}, {21000, 85000}, {30000, 78000},
    {33000, 75000}, {43000, 81000}, {54000, 79000}, {58000, 67000}, {60000, 69000},
    {61000, 74000}, {66000, 77000}, {70500, 78000}, {67900, 71000}, {80000, 71000},
};

// The categories of a stationary unit that the clusters count.
enum Category : uint8_t {
    // Each category is one bit, and BuildClusters counts bit b in count[b]. A new category needs
    // the next bit, a larger count array and a longer loop there.
    kStationary = 1,
    kGun = 2,
    kWagon = 4,
    kShip = 8,
    kRadio = 16,
};

// The tests are independent, so a unit can have several categories: a class
// "vehicles.stationary.Stationary$Wagon1" gives 1 + 4 = 5. Anti-aircraft guns and tanks with an
// artillery class are kept out of kGun, so they don't turn a cluster into an artillery position. A
// campfire or a siren gives 0 but still adds to the size of a cluster.
uint8_t CategoriesOf(const char* c) {
    uint8_t categories = 0;
    if (Has(c, "vehicles.stationary.Stationary")) categories |= kStationary;
    if (Has(c, "vehicles.artillery.Artillery") && !Has(c, "Zenit") && !Has(c, "Flak") && !IsTank(c)) categories |= kGun;
    if (Has(c, "Wagon")) categories |= kWagon;
    if (Has(c, "ships.Ship")) categories |= kShip;
    if (Has(c, "radio")) categories |= kRadio;
    return categories;
}

// Ships count as flak here, so three ships close together can make a dangerous area without a gun
// on land.
bool IsFlakClass(const char* c) { return Has(c, "Zenit") || Has(c, "Flak") || Has(c, "ships.Ship"); }

void AddDressing(WarDB& world, const char* className, Vec2 at, int32_t side) {
    if (world.StaticCount >= WarDB::kMaxStatics) StopAtCapacity("Maximum %d stationary units allowed\n", WarDB::kMaxStatics);
    StaticObject& object = world.Statics[world.StaticCount];
    // The slot may hold data of a removed entry, so it is reset before the fields are set. The
    // name is built from the index before it is counted: with 120 units in the list the new one is
    // "120_StaticL" in slot 120.
    object = StaticObject();
    std::snprintf(object.Name, sizeof object.Name, "%d_StaticL", static_cast<int>(world.StaticCount));
    std::snprintf(object.Class, sizeof object.Class, "%s", className);
    object.X = at.x;
    object.Y = at.y;
    object.Side = side;
    object.Heading = 0.0;
    object.Dressing = 1;
    ++world.StaticCount;
}

Vec2 operator*(double n, Vec2 v) { return {n * v.x, n * v.y}; }

// The first road point of a group, and its second (the first again when the
// group has only one).
Vec2 FirstRoadPoint(const MovingGroup& g) { return {g.RoadPoints[0].X, g.RoadPoints[0].Y}; }
// Both helpers need a group with at least one road point. BuildFleets lets only such groups into a
// fleet, and PickCarrierFleets takes its groups from the fleets, so neither list may change
// between those two steps.
Vec2 SecondRoadPoint(const MovingGroup& g) {
    const RoadPoint& p = g.RoadPoints[g.RoadPointCount > 1 ? 1 : 0];
    return {p.X, p.Y};
}

}  // namespace

// Appends to the airfields already there, while the other builders start their list again. It has
// to run before BuildClusters, which keeps away from airfields, and before BuildZones, which must
// see the dressing. The table has to stay in place afterwards, as the airfields refer to it.
void WarDB::BuildAirfields(const AirfieldRow* table, const FrontMarkers& markers) {
    const char* kCampfire = "vehicles.stationary.Campfire$CampfireAirfield";
    const char* kSearchlight = "vehicles.lights.Searchlight$SL_ManualBlue";
    const char* kSiren = "vehicles.stationary.Siren$SirenCity";
    for (const AirfieldRow* row = table; row->End2X != 0.0; ++row) {
        if (AirfieldCount >= kMaxAirfields) StopAtCapacity("Maximum %d airfields allowed\n", kMaxAirfields);
        Airfield& a = Airfields[AirfieldCount];
        a = Airfield();
        a.Side = SideOfTablePoint(row->End2X, row->End2Y, markers);
        a.Name = row->Name;
        const Vec2 end1{row->End1X, row->End1Y};
        const Vec2 end2{row->End2X, row->End2Y};
        // Side 1 has its first point at the runway's first end and side 2 at the second, so the
        // same runway is used in opposite directions by the two sides. The side must therefore be
        // known before the points are set.
        CopyPoint(a.Points[0], a.Side == 1 ? end1 : end2);
        CopyPoint(a.Points[3], a.Side == 1 ? end2 : end1);
        a.Points[0].speed = 0.0;
        a.Points[0].altitude = 0.0;
        const Vec2 A = a.Points[0];
        const Vec2 B = a.Points[3];
        // The unit vector along the runway from B to A. The two outer points lie 4,000 m beyond
        // the ends: with A at (1000, 0) and B at (0, 0), d is (1, 0), Points[1] is (5000, 0) and
        // Points[2] is (-4000, 0).
        const Vec2 d = ScaleVector(A - B, 1.0);
        a.Points[1] = PlacedAt(A + 4000.0 * d);
        a.Points[2] = PlacedAt(B - 4000.0 * d);
        for (int p = 1; p <= 2; ++p) {
            a.Points[p].speed = 300.0;
            a.Points[p].altitude = 300.0;
        }

        // An offset of n metres turned by 'angle' from the runway direction; 90 degrees either way
        // puts an object beside the runway's axis.
        auto L = [d](double n, double angle) { return RotateVector(n * d, angle); };
        const Vec2 o = 50.0 * d;
        const int32_t side = a.Side;
        // The objects stand 50 m beyond each end, outside the runway: four at A and six at B.
        // Campfires get side 0 and so belong to neither side; the searchlights and the siren get
        // the airfield's side.
        AddDressing(*this, kCampfire, A + o + L(15, -90), 0);
        AddDressing(*this, kSearchlight, A + o + L(30, -90), side);
        AddDressing(*this, kCampfire, A + o + L(20, +90), 0);
        AddDressing(*this, kSearchlight, A + o + L(30, +90), side);
        AddDressing(*this, kCampfire, B - o, 0);
        AddDressing(*this, kCampfire, B - o - L(15, -90), 0);
        AddDressing(*this, kSearchlight, B - o - L(30, -90), side);
        AddDressing(*this, kCampfire, B - o - L(15, +90), 0);
        AddDressing(*this, kSearchlight, B - o - L(30, +90), side);
        AddDressing(*this, kSiren, B - o, side);
        ++AirfieldCount;
    }
}

void WarDB::BuildBridges(const BridgeRow* table, const FrontMarkers& markers) {
    BridgeCount = 0;
    for (const BridgeRow* row = table; row->X != 0.0; ++row) {
        if (BridgeCount >= kMaxBridges) StopAtCapacity("Maximum %d bridges allowed\n", kMaxBridges);
        Bridges[BridgeCount].Side = SideOfTablePoint(row->X, row->Y, markers);
        // The bridge keeps a pointer to its row, so the table must outlive the bridges. A row with
        // X equal to 0.0 ends the table.
        Bridges[BridgeCount].Row = row;
        ++BridgeCount;
    }
}

void WarDB::CollectShips() {
    ShipCount = 0;
    auto add = [this](int32_t side, const char* name, double x, double y) {
        if (ShipCount >= kMaxShips) StopAtCapacity("Maximum %d ships allowed\n", kMaxShips);
        Ships[ShipCount++] = ShipEntry{side, name, x, y};
    };
    // Moving ships come first and stand at the last point of their road; stationary ships follow
    // with their own position. Fleets, in contrast, are measured by the first road point.
    for (int32_t i = 0; i < MovingGroupCount; ++i) {
        const MovingGroup& g = MovingGroups[i];
        // A group without road points has no position.
        if (!Has(g.Class, "Ship") || g.RoadPointCount == 0) continue;
        const RoadPoint& last = g.RoadPoints[g.RoadPointCount - 1];
        add(g.Side, g.Name, last.X, last.Y);
    }
    for (int32_t i = 0; i < StaticCount; ++i) {
        const StaticObject& s = Statics[i];
        if (Has(s.Class, "Ship")) add(s.Side, s.Name, s.X, s.Y);
    }
}

// Makes a zone of each campfire that has no other kind of stationary unit within 5,000 m and no
// earlier zone within 2,000 m. The campfires of the airfield dressing drop out by the first test,
// because searchlights stand close to them.
void WarDB::BuildZones(const FrontMarkers& markers) {
    ZoneCount = 0;
    std::vector<uint8_t> campfire(static_cast<std::size_t>(StaticCount));
    for (int32_t i = 0; i < StaticCount; ++i) campfire[i] = Has(Statics[i].Class, "Campfire");
    const PointGrid grid(StaticPositions(*this), 1000.0);
    for (int32_t i = 0; i < StaticCount; ++i) {
        if (!campfire[i]) continue;
        const StaticObject& p = Statics[i];
        bool crowded = false;
        grid.ForEachNear(p.X, p.Y, 5000.0, [&](int32_t j) {
            // 'crowded' is overwritten for each neighbour, so the walk must end at the first hit;
            // returning false does that. Going on would let a later campfire clear the result.
            crowded = !campfire[j] && Distance(Statics[j].X, Statics[j].Y, p.X, p.Y) < 5000.0;
            return !crowded;
        });
        if (crowded) continue;
        bool covered = false;
        // The result depends on list order. Of three campfires in a row 1,500 m apart, taken from
        // one end, the first and the third become zones; taken from the middle, only the middle
        // one does.
        for (int32_t z = 0; z < ZoneCount && !covered; ++z) covered = Distance(Zones[z].X, Zones[z].Y, p.X, p.Y) < 2000.0;
        if (covered) continue;
        if (ZoneCount >= kMaxZones) StopWith("Too many zones\n");
        // The side comes from the front at this place, not from the campfire, whose own side may
        // be 0.
        Zones[ZoneCount++] = Zone{p.X, p.Y, FrontSide(p.X, p.Y, markers)};
    }
}

// Walks the units in list order and makes a cluster around each one that has enough units of its
// own side within 1,000 m, unless an airfield or an earlier cluster is too near. The kind follows
// from what stands there.
void WarDB::BuildClusters() {
    ClusterCount = 0;
    const bool hawaii = std::strcmp(MapName, "Hawaii") == 0;
    const bool normandy = Has(MapName, "Normandy");
    std::vector<uint8_t> categories(static_cast<std::size_t>(StaticCount));
    for (int32_t i = 0; i < StaticCount; ++i) categories[i] = CategoriesOf(Statics[i].Class);
    const PointGrid grid(StaticPositions(*this), 1000.0);

    for (int32_t i = 0; i < StaticCount; ++i) {
        const StaticObject& p = Statics[i];
        bool skip = false;
        for (int32_t a = 0; a < AirfieldCount && !hawaii && !skip; ++a) {
            skip = Distance(Airfields[a].Points[0].x, Airfields[a].Points[0].y, p.X, p.Y) < 3000.0;
        }
        // Clusters of both sides count here, so the first one found keeps the other side from
        // getting one within 2,000 m.
        for (int32_t c = 0; c < ClusterCount && !skip; ++c) skip = Distance(Clusters[c].X, Clusters[c].Y, p.X, p.Y) < 2000.0;
        if (skip) continue;

        // P counts itself twice: once to start, once among its neighbours.
        int32_t n = 1;
        int32_t count[5] = {};
        auto add = [&count](uint8_t of) {
            for (int b = 0; b < 5; ++b) count[b] += (of >> b) & 1;
        };
        add(categories[i]);
        grid.ForEachNear(p.X, p.Y, 1000.0, [&](int32_t j) {
            const StaticObject& q = Statics[j];
            if (q.Side == p.Side && Distance(q.X, q.Y, p.X, p.Y) < 1000.0) {
                ++n;
                add(categories[j]);
            }
            return true;
        });
        // P and eight neighbours are needed: that gives 1 + 9 = 10, while seven neighbours give 9
        // and fail.
        if (n <= 9) continue;

        const int32_t stationary = count[0], guns = count[1], wagons = count[2], ships = count[3], radio = count[4];
        int32_t kind;
        bool landing = false;
        // The landing points count only on a Normandy map; elsewhere 'landing' stays false. It is
        // tested first below, so a landing place with ships is not taken for a port. After it, a
        // single ship, wagon or radio is enough to decide, in that order.
        for (const Vec2& l : kNormandyLandings) landing = landing || (normandy && Distance(p.X, p.Y, l.x, l.y) < 3000.0);
        if (landing) {
            kind = ClusterKind::Landing;
        } else if (ships > 0) {
            kind = ClusterKind::Port;
        } else if (wagons > 0) {
            kind = ClusterKind::Rail;
        } else if (radio > 0) {
            kind = ClusterKind::Headquarters;
        } else if (guns < 4) {
            // P's own category is counted twice here as well. A gun with two more guns around it
            // gives 4 and an artillery position, while three guns around a unit of another
            // category give 3 and lead to troops or a depot.
            kind = stationary < 5 ? ClusterKind::Troops : ClusterKind::Depot;
        } else {
            kind = ClusterKind::Artillery;
        }
        if (ClusterCount >= kMaxClusters) StopWith("Too many clusters\n");
        Clusters[ClusterCount++] = Cluster{p.X, p.Y, kind, p.Side};
    }
}

// Each ship group that is not within 5,000 m of a fleet's lead gathers the ship groups of its side
// within 15,000 m. A group may belong to several fleets: with starts at 0 and 8 km on a line, one
// at 10 km joins both.
void WarDB::BuildFleets() {
    FleetCount = 0;
    // A ship group without road points has no position: it neither starts
    // nor joins a fleet.
    auto isShipGroup = [this](int32_t i) {
        return Has(MovingGroups[i].Class, "Ships") && MovingGroups[i].RoadPointCount > 0;
    };
    for (int32_t g = 0; g < MovingGroupCount; ++g) {
        if (!isShipGroup(g)) continue;
        const MovingGroup& G = MovingGroups[g];
        const Vec2 start = FirstRoadPoint(G);
        bool near = false;
        for (int32_t f = 0; f < FleetCount && !near; ++f) {
            near = Distance(FirstRoadPoint(MovingGroups[Fleets[f].Lead]), start) < 5000.0;
        }
        if (near) continue;

        Fleet fleet;
        fleet.Side = G.Side;
        fleet.Kind = FleetKind::Ships;
        fleet.Lead = g;
        fleet.Members[fleet.MemberCount++] = g;
        for (int32_t h = 0; h < MovingGroupCount; ++h) {
            if (h == g || !isShipGroup(h) || MovingGroups[h].Side != G.Side) continue;
            if (Distance(FirstRoadPoint(MovingGroups[h]), start) >= 15000.0) continue;
            if (fleet.MemberCount >= Fleet::kMaxMembers) StopAtCapacity("Maximum %d ships per fleet allowed\n", Fleet::kMaxMembers);
            fleet.Members[fleet.MemberCount++] = h;
        }
        // Smaller gatherings are not stored, so they don't keep a later group nearby from starting
        // a fleet.
        if (fleet.MemberCount >= 3) {
            int32_t landingCraft = 0;
            for (int32_t m = 0; m < fleet.MemberCount; ++m) {
                const char* c = MovingGroups[fleet.Members[m]].Class;
                if (IsCarrier(c)) {
                    if (fleet.Kind != FleetKind::Carriers) {
                        fleet.Kind = FleetKind::Carriers;
                        // The first carrier becomes the lead, which moves the point that later
                        // groups and the fleet queries measure from.
                        fleet.Lead = fleet.Members[m];
                    }
                    fleet.CarrierMembers[fleet.CarrierCount++] = fleet.Members[m];
                }
                // The fifth landing craft makes it a landing fleet; four are not enough.
                if (IsLandingCraft(c) && ++landingCraft > 4) fleet.Kind = FleetKind::Landing;
            }
            Fleets[FleetCount++] = fleet;
        }
        // The list never holds more than 19 fleets.
        if (FleetCount >= kMaxFleets) StopWith("Too many fleets\n");
    }
}

void WarDB::PickCarrierFleets() {
    if (FleetCount < 1) return;
    int32_t c1 = 0, c2 = 0;
    for (int32_t f = 0; f < FleetCount; ++f) {
        if (Fleets[f].Kind != FleetKind::Carriers) continue;
        (Fleets[f].Side == 2 ? c2 : c1)++;
    }
    int32_t a1 = -1, a2 = -1;
    // Side 2 draws before side 1, and a side without carrier fleets doesn't draw. Changing this
    // order would change what the run's random sequence gives from here on. With 3 fleets a draw
    // of 7 picks number 1, the second in list order.
    if (c2 > 0) a2 = CrtRand() % c2;
    if (c1 > 0) a1 = CrtRand() % c1;

    // Replaces the carrier list of one side; 'list' is the side minus 1. The group index stored in
    // each entry goes stale when moving groups are removed.
    auto fill = [this](int list, const Fleet& fleet) {
        CarrierCount[list] = 0;
        for (int32_t m = 0; m < fleet.CarrierCount; ++m) {
            const int32_t g = fleet.CarrierMembers[m];
            const MovingGroup& group = MovingGroups[g];
            CarrierEntry& e = Carriers[list][CarrierCount[list]++];
            e.Side = list + 1;
            const Vec2 p0 = FirstRoadPoint(group), p1 = SecondRoadPoint(group);
            e.X0 = p0.x;
            e.Y0 = p0.y;
            e.X1 = p1.x;
            e.Y1 = p1.y;
            // A longer name is cut so that the closing zero always fits.
            const std::size_t length = strnlen(group.Name, sizeof e.Name - 1);
            std::memcpy(e.Name, group.Name, length);
            e.Name[length] = '\0';
            e.Group = g;
        }
    };
    int32_t seen1 = 0, seen2 = 0;
    for (int32_t f = 0; f < FleetCount; ++f) {
        const Fleet& fleet = Fleets[f];
        if (fleet.Kind != FleetKind::Carriers) continue;
        if (fleet.Side == 2) {
            // The fleets are numbered in the same order as they were counted above. A pick of -1
            // matches none, which leaves that side's carrier list untouched.
            if (seen2++ == a2) fill(1, fleet);
        } else {
            if (seen1++ == a1) fill(0, fleet);
        }
    }
}

// Makes a dangerous area around a flak unit when at least three of its side, itself included,
// stand within 1,000 m. An earlier area of either side within 3,000 m rules out a new one.
void WarDB::BuildFlakAreas() {
    FlakAreaCount = 0;
    std::vector<uint8_t> flak(static_cast<std::size_t>(StaticCount));
    for (int32_t i = 0; i < StaticCount; ++i) flak[i] = IsFlakClass(Statics[i].Class);
    const PointGrid grid(StaticPositions(*this), 1000.0);
    for (int32_t i = 0; i < StaticCount; ++i) {
        if (!flak[i]) continue;
        const StaticObject& p = Statics[i];
        bool covered = false;
        for (int32_t a = 0; a < FlakAreaCount && !covered; ++a) {
            covered = Distance(FlakAreas[a].X, FlakAreas[a].Y, p.X, p.Y) < 3000.0;
        }
        if (covered) continue;
        int32_t guns = 0;
        grid.ForEachNear(p.X, p.Y, 1000.0, [&](int32_t j) {
            const StaticObject& q = Statics[j];
            if (flak[j] && q.Side == p.Side && Distance(q.X, q.Y, p.X, p.Y) < 1000.0) ++guns;
            // Three are enough, so the walk ends there and 'guns' is not a full count.
            return guns < 3;
        });
        // A full list does not stop the run here: further areas are left out.
        if (guns >= 3 && FlakAreaCount < kMaxFlakAreas) FlakAreas[FlakAreaCount++] = FlakArea{p.X, p.Y, p.Side};
    }
    int32_t red = 0;
    for (int32_t a = 0; a < FlakAreaCount; ++a) red += FlakAreas[a].Side == 1;
    // Areas not of side 1 are logged as Blue: 12 areas with 5 of side 1 give Red:5 Blue:7.
    LogFormat("Dangerous areas\nRed:%d Blue:%d\n", static_cast<int>(red), static_cast<int>(FlakAreaCount - red));
}

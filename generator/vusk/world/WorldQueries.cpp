// The world model's queries: counts and k-th entries, nearest airfields,
// fleets, target texts and the static search.
#include "vusk/world/WarDB.h"

#include "vusk/world/Front.h"

#include "common/text/TextSearch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace mp {
namespace {

// Starting bound of the nearest-airfield searches, in metres: a field at exactly this distance or
// farther is not found.
const double kAirfieldReach = 300000.0;
// Least distance from the front, on either side of it, at which an airfield counts as rear.
const double kRearDistance = 10000.0;
const double kStaticReach = 2000.0;

// The entries of list[0 .. count) that pass, counted; or the index of the
// k-th of them (-1 when there are fewer).
template <class List, class Pass>
int32_t CountPassing(const List& list, int32_t count, Pass pass) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (pass(list[i])) ++n;
    }
    return n;
}

template <class List, class Pass>
int32_t KthPassing(const List& list, int32_t count, int32_t k, Pass pass) {
    // Without this check a negative k would never reach 0, and the scan would run through the
    // whole list for nothing.
    if (k < 0) return -1;
    for (int32_t i = 0; i < count; ++i) {
        // k goes down only on entries that pass, because && skips the decrement otherwise. With
        // passes at indices 2, 5 and 7, k = 1 drops to 0 at index 2 and index 5 is returned. The
        // result is an index into the full list, not a rank among the passing entries.
        if (pass(list[i]) && k-- == 0) return i;
    }
    return -1;
}

// The bound is strict: a point exactly r away is outside, so r = 0 matches nothing.
bool Within(double x1, double y1, double x2, double y2, double r) { return Distance(x1, y1, x2, y2) < r; }

// A group of the side whose class contains the word and whose last road
// point lies within r.
struct GroupNear {
    const char* word;
    int32_t side;
    double x, y, r;
    bool operator()(const MovingGroup& g) const {
        // HasPosition must be tested before Position is called, which reads
        // roadPoints[roadPointCount - 1] and would index -1 for a group without road points.
        if (g.side != side || !Has(g.className, word) || !g.HasPosition()) return false;
        const Vec2 p = g.Position();
        return Within(p.x, p.y, x, y, r);
    }
};

// The buffer of one target-text operation.
struct TargetText {
    char text[128];
    // numberFirst must agree with the order of the conversions in format: true for "%d %s", false
    // for "%s %d". A mismatch hands snprintf a pointer where it expects an int. Text beyond 127
    // characters is cut, and the result stays terminated.
    const char* Set(const char* format, const char* name, int32_t number, bool numberFirst) {
        if (numberFirst) {
            std::snprintf(text, sizeof text, format, static_cast<int>(number), name);
        } else {
            std::snprintf(text, sizeof text, format, name, static_cast<int>(number));
        }
        return text;
    }
    const char* Empty() {
        text[0] = '\0';
        return text;
    }
};

}  // namespace

// ---- Fleets ----

FleetEntry* WarDB::FindCarrier(int32_t side, int32_t k) {
    // Remembers the latest carrier of the side, so a k past the end, or a negative one, yields the
    // side's last carrier instead of null. With two carriers, k = 0 gives the first and k = 5 the
    // second; null means the side has none.
    FleetEntry* last = nullptr;
    for (int32_t i = 0; i < carrierCount; ++i) {
        if (carriers[i].side != side) continue;
        last = &carriers[i];
        if (k-- == 0) break;
    }
    return last;
}

FleetEntry* WarDB::GetConvoy(int32_t k) {
    if (convoyCount <= 0) return nullptr;
    if (k >= 0 && k < convoyCount) return &convoys[k];
    // An index out of range, negative included, falls back to the last convoy, so null comes back
    // only for an empty list.
    return &convoys[convoyCount - 1];
}

// ---- Counts and k-th entries ----

int32_t WarDB::CountAirfields(int32_t side) const {
    return CountPassing(airfields, airfieldCount, [&](const Airfield& a) { return a.side == side; });
}

// Uses the same test as CountAirfields, so k from 0 to that count - 1 gives a valid index and any
// other k gives -1. The counting and k-th queries below pair up the same way, provided the
// arguments match and the list does not change in between.
int32_t WarDB::AirfieldOfSide(int32_t k, int32_t side) const {
    return KthPassing(airfields, airfieldCount, k, [&](const Airfield& a) { return a.side == side; });
}

namespace {
struct AirfieldWithin {
    int32_t side;
    double x, y, r;
    bool operator()(const Airfield& a) const {
        // Measures from the take-off end [0], whereas the nearest-airfield searches measure from
        // [1]; the two families can therefore disagree about a field near a limit.
        return a.side == side && Within(a.waypoints[0].x, a.waypoints[0].y, x, y, r);
    }
};
}  // namespace

int32_t WarDB::CountAirfieldsNear(int32_t side, double x, double y, double r) const {
    return CountPassing(airfields, airfieldCount, AirfieldWithin{side, x, y, r});
}

int32_t WarDB::AirfieldNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(airfields, airfieldCount, k, AirfieldWithin{side, x, y, r});
}

int32_t WarDB::CountTrainsNear(int32_t side, double x, double y, double r) const {
    return CountPassing(groups, groupCount, GroupNear{"Train", side, x, y, r});
}

int32_t WarDB::TrainNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(groups, groupCount, k, GroupNear{"Train", side, x, y, r});
}

int32_t WarDB::CountColumnsNear(int32_t side, double x, double y, double r) const {
    return CountPassing(groups, groupCount, GroupNear{"Column", side, x, y, r});
}

int32_t WarDB::ColumnNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(groups, groupCount, k, GroupNear{"Column", side, x, y, r});
}

int32_t WarDB::CountArmorNear(int32_t side, double x, double y, double r) const {
    return CountPassing(groups, groupCount, GroupNear{"Armor", side, x, y, r});
}

int32_t WarDB::ArmorNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(groups, groupCount, k, GroupNear{"Armor", side, x, y, r});
}

namespace {
struct ClusterWithin {
    int32_t side;
    double x, y, r;
    int32_t kind;
    bool operator()(const Cluster& c) const {
        return c.side == side && c.kind == kind && Within(c.x, c.y, x, y, r);
    }
};

struct BridgeWithin {
    int32_t side;
    double x, y, r;
    bool operator()(const BridgeRef& b) const {
        // The row test has to precede the reads of b.row->x and b.row->y; an entry without a row
        // never matches.
        return b.side == side && b.row && Within(b.row->x, b.row->y, x, y, r);
    }
};

struct ShipWithin {
    int32_t side;
    double x, y, r;
    bool operator()(const ShipRef& s) const { return s.side == side && Within(s.x, s.y, x, y, r); }
};
}  // namespace

int32_t WarDB::CountClustersNear(int32_t side, double x, double y, double r, int32_t kind) const {
    return CountPassing(clusters, clusterCount, ClusterWithin{side, x, y, r, kind});
}

int32_t WarDB::ClusterNear(int32_t k, int32_t side, double x, double y, double r, int32_t kind) const {
    return KthPassing(clusters, clusterCount, k, ClusterWithin{side, x, y, r, kind});
}

int32_t WarDB::CountBridgesNear(int32_t side, double x, double y, double r) const {
    return CountPassing(bridges, bridgeCount, BridgeWithin{side, x, y, r});
}

int32_t WarDB::NearBridge(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(bridges, bridgeCount, k, BridgeWithin{side, x, y, r});
}

int32_t WarDB::CountShipsNear(int32_t side, double x, double y, double r) const {
    return CountPassing(ships, shipCount, ShipWithin{side, x, y, r});
}

int32_t WarDB::ShipNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthPassing(ships, shipCount, k, ShipWithin{side, x, y, r});
}

// ---- Nearest airfields ----

namespace {

// The nearest of the side's airfields that pass, by the climb-out point,
// below 300,000 m; a later one wins only when strictly nearer.
template <class Pass>
int32_t NearestPassing(const WarDB& world, double x, double y, int32_t side, Pass pass) {
    int32_t best = -1;
    double bestDistance = kAirfieldReach;
    for (int32_t i = 0; i < world.airfieldCount; ++i) {
        const Airfield& a = world.airfields[i];
        if (a.side != side || !pass(a)) continue;
        const double d = Distance(x, y, a.waypoints[1].x, a.waypoints[1].y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool OffTheFront(const Airfield& a, const TownEntry* towns) {
    // fabs drops the sign of the offset, so a field deep on either side of the front passes.
    return std::fabs(FrontOffset(a.waypoints[1].x, a.waypoints[1].y, towns)) >= kRearDistance;
}

}  // namespace

int32_t WarDB::NearestAirfield(double x, double y, int32_t side) const {
    return NearestPassing(*this, x, y, side, [](const Airfield&) { return true; });
}

int32_t WarDB::NearestRearAirfield(double x, double y, int32_t side, const TownEntry* towns) const {
    const int32_t rear = NearestPassing(*this, x, y, side, [&](const Airfield& a) { return OffTheFront(a, towns); });
    // Falls back to the nearest field of the side at any distance from the front; -1 is left only
    // when none lies within reach.
    return rear >= 0 ? rear : NearestAirfield(x, y, side);
}

int32_t WarDB::NearestRearAirfieldBeyond(double x, double y, int32_t side, const TownEntry* towns,
                                         double minDistance) const {
    // The search loosens in steps: rear and at least minDistance away, then any rear field, then
    // any field. With minDistance 40,000 and rear fields at 30,000 and 50,000, the second is
    // chosen; with only the first, the fallback returns it, so callers can't rely on minDistance
    // being met.
    const int32_t rear = NearestPassing(*this, x, y, side, [&](const Airfield& a) {
        return OffTheFront(a, towns) && Distance(x, y, a.waypoints[1].x, a.waypoints[1].y) >= minDistance;
    });
    return rear >= 0 ? rear : NearestRearAirfield(x, y, side, towns);
}

// ---- Target texts ----

namespace {

// roadPointCount - 1 of the first ship group whose last road point is the
// ship's position exactly; 0 when none.
int32_t ShipGroupNumber(const WarDB& world, const ShipRef& ship) {
    for (int32_t i = 0; i < world.groupCount; ++i) {
        const MovingGroup& g = world.groups[i];
        if (!Has(g.className, "Ship") || !g.HasPosition()) continue;
        const Vec2 p = g.Position();
        // The doubles are compared exactly, so a ship position that was rounded or recomputed
        // finds no group. A group with 5 road points gives 4; one with a single point gives 0, the
        // same as no match.
        if (p.x == ship.x && p.y == ship.y) return g.roadPointCount - 1;
    }
    return 0;
}

// Keeps a null name from reaching the %s conversion.
const char* NameOrEmpty(const char* name) { return name ? name : ""; }

}  // namespace

// The text lives in this method's own static buffer and lasts until its next call; copy it to keep
// it longer. The B form has a separate buffer, so one A text and one B text can be held together.
const char* WarDB::ShipTargetA(int32_t k) const {
    static TargetText buffer;
    if (k < 0 || k >= shipCount) return buffer.Empty();
    return buffer.Set("%d %s", NameOrEmpty(ships[k].name), ShipGroupNumber(*this, ships[k]), true);
}

const char* WarDB::ShipTargetB(int32_t k) const {
    static TargetText buffer;
    if (k < 0 || k >= shipCount) return buffer.Empty();
    return buffer.Set("%s %d", NameOrEmpty(ships[k].name), ShipGroupNumber(*this, ships[k]), false);
}

const char* WarDB::GroupTargetA(int32_t g) const {
    static TargetText buffer;
    if (g < 0 || g >= groupCount) return buffer.Empty();
    // The number is fixed at 1 for groups and at 0 for bridges; only ships look theirs up.
    return buffer.Set("%d %s", groups[g].name, 1, true);
}

const char* WarDB::GroupTargetB(int32_t g) const {
    static TargetText buffer;
    if (g < 0 || g >= groupCount) return buffer.Empty();
    return buffer.Set("%s %d", groups[g].name, 1, false);
}

const char* WarDB::BridgeTargetA(int32_t b) const {
    static TargetText buffer;
    // A bridge entry without a row gives the empty text, just as an index out of range does.
    if (b < 0 || b >= bridgeCount || !bridges[b].row) return buffer.Empty();
    return buffer.Set("%d %s", NameOrEmpty(bridges[b].row->name), 0, true);
}

const char* WarDB::BridgeTargetB(int32_t b) const {
    static TargetText buffer;
    if (b < 0 || b >= bridgeCount || !bridges[b].row) return buffer.Empty();
    return buffer.Set("%s %d", NameOrEmpty(bridges[b].row->name), 0, false);
}

// ---- Static search ----

Vec2 WarDB::StaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const {
    // Counts qualifying objects in list order, not by distance: n = 0 is the first one in the list
    // within reach, which need not be the closest.
    for (int32_t i = 0; i < staticCount; ++i) {
        const StaticObject& s = statics[i];
        if (s.side != side) continue;
        const double d = Distance(s.x, s.y, x, y);
        // The negated comparison also rejects a NaN distance. Skipping 0.0 keeps an object
        // standing exactly on the query point from finding itself.
        if (!(d < kStaticReach) || d == 0.0) continue;
        if (Has(s.className, "Campfire") || Has(s.className, "siren")) continue;
        if (n-- == 0) {
            index = i;
            return Vec2{s.x, s.y};
        }
    }
    // With no match the query point comes back and index is left untouched, so the caller should
    // set index beforehand to tell the cases apart.
    return Vec2{x, y};
}

}  // namespace mp

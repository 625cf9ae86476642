// The questions mission generation asks the world model, and the changes a
// turn makes to it.

#include "qarn/world/WarDB.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/records/DamageDB.h"
#include "qarn/run/RunCodes.h"
#include "qarn/world/NameClassTables.h"

#include "common/run/RunLog.h"
#include "common/text/TextSearch.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The comparison is strict: a point exactly r away is outside, and a radius of 0 or less accepts
// nothing, not even the same spot.
bool Within(double x1, double y1, double x2, double y2, double r) { return Distance(x1, y1, x2, y2) < r; }

// The count and the k-th member of a family share one test.
template <class Test>
int32_t CountOf(int32_t n, Test test) {
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) count += test(i) ? 1 : 0;
    return count;
}

template <class Test>
int32_t KthOf(int32_t k, int32_t n, Test test) {
    for (int32_t i = 0; i < n; ++i) {
        // The && leaves k alone at entries that fail, so k counts down only over passing ones.
        // With k = 2 and passing entries 1, 4 and 7, it drops to 1, then to 0, and 7 is returned.
        // A k below 0, or not below the family's count, gives -1.
        if (test(i) && k-- == 0) return i;
    }
    return -1;
}

// The entry nearest to (x, y) among those that pass, below 'below'; a later
// entry replaces the best only when strictly nearer.
template <class PositionOf>
int32_t NearestOf(int32_t n, double x, double y, double below, PositionOf positionOf) {
    int32_t best = -1;
    // Starting from the limit instead of a first entry makes the limit exclusive, and leaves -1 as
    // the answer when nothing passes inside it.
    double nearest = below;
    for (int32_t i = 0; i < n; ++i) {
        Vec2 p;
        // The callback does two jobs: it fills p and says whether the entry takes part. p is used
        // only after a true answer.
        if (!positionOf(i, p)) continue;
        const double d = Distance(x, y, p.x, p.y);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

// --- The tests of the families ---

auto AirfieldsOf(const WarDB& w, int32_t side) {
    // The world is captured by reference and read anew on each call, so a test must not outlive
    // the WarDB it was made from.
    return [&w, side](int32_t i) { return w.Airfields[i].Side == side; };
}

auto AirfieldsNear(const WarDB& w, int32_t side, double x, double y, double r) {
    return [&w, side, x, y, r](int32_t i) {
        const Airfield& a = w.Airfields[i];
        // The distance is taken to Points[0], the end aircraft start from, while NearestAirfield
        // measures to Points[1], which lies beyond it.
        return a.Side == side && Within(a.Points[0].x, a.Points[0].y, x, y, r);
    };
}

auto ClustersNear(const WarDB& w, int32_t side, double x, double y, double r, int32_t kind) {
    return [&w, side, x, y, r, kind](int32_t i) {
        const Cluster& c = w.Clusters[i];
        return c.Side == side && c.Kind == kind && Within(c.X, c.Y, x, y, r);
    };
}

// A fleet is placed by the first road point of its lead group, unlike GroupsNear, which places a
// group by its last.
Vec2 LeadPosition(const WarDB& w, const Fleet& fleet) {
    const RoadPoint& p = w.MovingGroups[fleet.Lead].RoadPoints[0];
    return {p.X, p.Y};
}

auto FleetsOnRoute(const WarDB& w, int32_t side, double px, double py, const FrontMarkers& markers, int32_t kind) {
    // The markers are held by reference too, so the caller's object must live as long as the test.
    // Side and kind are compared first, so the route is examined only for fleets that could count.
    return [&w, side, px, py, &markers, kind](int32_t i) {
        const Fleet& f = w.Fleets[i];
        if (f.Side != side || f.Kind != kind) return false;
        const Vec2 at = LeadPosition(w, f);
        return FleetNearRoute(side, markers, at.x, at.y, px, py);
    };
}

// A moving group's position is its last road point; a group without road
// points has none and never passes.
auto GroupsNear(const WarDB& w, const char* kind, int32_t side, double x, double y, double r) {
    return [&w, kind, side, x, y, r](int32_t i) {
        const MovingGroup& g = w.MovingGroups[i];
        // The check for an empty road must stay ahead of the next line, which would otherwise
        // index road point -1.
        if (g.Side != side || !Has(g.Class, kind) || g.RoadPointCount == 0) return false;
        const RoadPoint& p = g.RoadPoints[g.RoadPointCount - 1];
        return Within(p.X, p.Y, x, y, r);
    };
}

auto SeaPointsNear(const WarDB& w, double x, double y, double r) {
    return [&w, x, y, r](int32_t i) { return Within(w.SeaPoints[i].X, w.SeaPoints[i].Y, x, y, r); };
}

auto BridgesNear(const WarDB& w, int32_t side, double x, double y, double r) {
    return [&w, side, x, y, r](int32_t i) {
        const BridgeEntry& b = w.Bridges[i];
        // The entry holds only the side; the place comes from the map table's row, so Row must be
        // set for every bridge in the list.
        return b.Side == side && Within(b.Row->X, b.Row->Y, x, y, r);
    };
}

auto ShipsNear(const WarDB& w, int32_t side, double x, double y, double r) {
    return [&w, side, x, y, r](int32_t i) {
        const ShipEntry& s = w.Ships[i];
        return s.Side == side && Within(s.X, s.Y, x, y, r);
    };
}

auto ZonesNear(const WarDB& w, int32_t side, double x, double y, double r) {
    return [&w, side, x, y, r](int32_t i) {
        const Zone& z = w.Zones[i];
        return z.Side == side && Within(z.X, z.Y, x, y, r);
    };
}

bool NotCampfireOrSiren(const char* c) { return !Has(c, "Campfire") && !Has(c, "siren"); }

// The n-th stationary unit of the side at a distance above 0 and below
// 'reach' whose class passes; the point given when there is none.
template <class ClassTest>
Vec2 StaticPick(const WarDB& w, double x, double y, int32_t side, int32_t n, int32_t& index, double reach,
                ClassTest classTest) {
    // n counts from 0 in list order, not by distance: n = 0 gives the first passing unit in the
    // list, which need not be the nearest.
    const int32_t found = KthOf(n, w.StaticCount, [&](int32_t i) {
        const StaticObject& s = w.Statics[i];
        if (s.Side != side) return false;
        const double d = Distance(s.X, s.Y, x, y);
        // The lower bound leaves out a unit standing exactly at (x, y), so asking around a unit's
        // own position does not return that unit.
        return d > 0.0 && d < reach && classTest(s.Class);
    });
    // index keeps the caller's value here, so a caller can tell a miss only by setting index
    // beforehand or by comparing the returned point with its own.
    if (found < 0) return {x, y};
    index = found;
    return {w.Statics[found].X, w.Statics[found].Y};
}

// Asks whether any of a set of names begins with a given text. Sorted, the
// names that begin with a text follow each other from where the text itself
// would stand, so one search answers (the object lists hold up to 40,000
// names, the damage up to 2,000).
class PrefixSet {
public:
    // Only the pointer is kept, so the text must outlive the set.
    void Add(const char* name) { names_.push_back(name); }
    // Must run after the last Add and before the first search, because the binary search relies on
    // this same order.
    void Seal() { std::sort(names_.begin(), names_.end(), Less); }
    // Some name of the set begins with 'prefix'.
    bool AnyBeginsWith(const char* prefix) const {
        // With the names "ab1", "ab12" and "b", the prefix "ab12" lands on "ab12" and matches,
        // while "ab2" lands on "b" and does not. An empty prefix matches as soon as the set holds
        // one name.
        auto at = std::lower_bound(names_.begin(), names_.end(), prefix, Less);
        return at != names_.end() && std::strncmp(*at, prefix, std::strlen(prefix)) == 0;
    }

private:
    static bool Less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }
    std::vector<const char*> names_;
};

// Removes every entry of a list whose name some damage entry begins with;
// the entry moved into a freed slot is examined in its turn.
template <class NameOf, class Remove>
void RemoveNamed(const PrefixSet& destroyed, const int32_t& count, NameOf nameOf, Remove remove) {
    // count is a reference to the list's own counter, which remove lowers, so the bound shrinks
    // during the loop. Stepping i after a removal would skip the entry just moved in.
    for (int32_t i = 0; i < count;) {
        if (destroyed.AnyBeginsWith(nameOf(i))) {
            remove(i);
        } else {
            ++i;
        }
    }
}

}  // namespace

// --- Count and k-th queries ---

int32_t WarDB::CountAirfields(int32_t side) const { return CountOf(AirfieldCount, AirfieldsOf(*this, side)); }
int32_t WarDB::AirfieldOfSide(int32_t k, int32_t side) const { return KthOf(k, AirfieldCount, AirfieldsOf(*this, side)); }

// The count and its k-th partner agree only for the same side, centre and radius and an unchanged
// list; then each k from 0 to count - 1 gives a valid index.
int32_t WarDB::CountAirfieldsNear(int32_t side, double x, double y, double r) const {
    return CountOf(AirfieldCount, AirfieldsNear(*this, side, x, y, r));
}
int32_t WarDB::AirfieldNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, AirfieldCount, AirfieldsNear(*this, side, x, y, r));
}

int32_t WarDB::CountClustersNear(int32_t side, double x, double y, double r, int32_t kind) const {
    return CountOf(ClusterCount, ClustersNear(*this, side, x, y, r, kind));
}
int32_t WarDB::ClusterNear(int32_t k, int32_t side, double x, double y, double r, int32_t kind) const {
    return KthOf(k, ClusterCount, ClustersNear(*this, side, x, y, r, kind));
}

int32_t WarDB::CountFleetsNear(int32_t side, double x, double y, double r, int32_t kind) const {
    // A plain radius around the lead's first road point, where the route queries below ask
    // FleetNearRoute instead.
    return CountOf(FleetCount, [&](int32_t i) {
        const Fleet& f = Fleets[i];
        const Vec2 at = LeadPosition(*this, f);
        return f.Side == side && f.Kind == kind && Within(at.x, at.y, x, y, r);
    });
}

int32_t WarDB::CountFleetsOnRoute(int32_t side, double px, double py, const FrontMarkers& markers, int32_t kind) const {
    return CountOf(FleetCount, FleetsOnRoute(*this, side, px, py, markers, kind));
}
int32_t WarDB::FleetOnRoute(int32_t k, int32_t side, double px, double py, const FrontMarkers& markers,
                            int32_t kind) const {
    return KthOf(k, FleetCount, FleetsOnRoute(*this, side, px, py, markers, kind));
}

int32_t WarDB::CountTrainsNear(int32_t side, double x, double y, double r) const {
    // Trains, columns and armour groups share one list and one test, and differ only in the text
    // looked for in the class.
    return CountOf(MovingGroupCount, GroupsNear(*this, "Train", side, x, y, r));
}
int32_t WarDB::TrainNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, MovingGroupCount, GroupsNear(*this, "Train", side, x, y, r));
}
int32_t WarDB::CountColumnsNear(int32_t side, double x, double y, double r) const {
    return CountOf(MovingGroupCount, GroupsNear(*this, "Column", side, x, y, r));
}
int32_t WarDB::ColumnNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, MovingGroupCount, GroupsNear(*this, "Column", side, x, y, r));
}
int32_t WarDB::CountArmorNear(int32_t side, double x, double y, double r) const {
    return CountOf(MovingGroupCount, GroupsNear(*this, "Armor", side, x, y, r));
}
int32_t WarDB::ArmorNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, MovingGroupCount, GroupsNear(*this, "Armor", side, x, y, r));
}

int32_t WarDB::CountSeaPointsNear(double x, double y, double r) const {
    return CountOf(SeaPointCount, SeaPointsNear(*this, x, y, r));
}

int32_t WarDB::CountBridgesNear(int32_t side, double x, double y, double r) const {
    return CountOf(BridgeCount, BridgesNear(*this, side, x, y, r));
}
int32_t WarDB::BridgeIndexNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, BridgeCount, BridgesNear(*this, side, x, y, r));
}

int32_t WarDB::CountShipsNear(int32_t side, double x, double y, double r) const {
    return CountOf(ShipCount, ShipsNear(*this, side, x, y, r));
}
int32_t WarDB::ShipNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, ShipCount, ShipsNear(*this, side, x, y, r));
}

int32_t WarDB::CountZonesNear(int32_t side, double x, double y, double r) const {
    return CountOf(ZoneCount, ZonesNear(*this, side, x, y, r));
}
int32_t WarDB::ZoneNear(int32_t k, int32_t side, double x, double y, double r) const {
    return KthOf(k, ZoneCount, ZonesNear(*this, side, x, y, r));
}

// --- Nearest and pick queries ---


int32_t WarDB::NearestAirfield(double x, double y, int32_t side) const {
    // On this map side 2 is split in two by position, so a side 2 query is answered from the part
    // that fits the player's Nation. Playing for the Soviet Union skips the split and searches the
    // whole side.
    if (Has(MapName, "Leningrad") && side == 2 && Nation != NationNo::SovietUnion) {
        return NearestAirfieldFinnish(x, y, Nation == NationNo::Finland);
    }
    return NearestOf(AirfieldCount, x, y, 300000.0, [&](int32_t i, Vec2& p) {
        // p has to be set even for airfields of the other side, since position and verdict come
        // from the same call; the verdict then drops them.
        p = Airfields[i].Points[1];
        return Airfields[i].Side == side;
    });
}

int32_t WarDB::NearestAirfieldFinnish(double x, double y, bool finnish) const {
    return NearestOf(AirfieldCount, x, y, 300000.0, [&](int32_t i, Vec2& p) {
        p = Airfields[i].Points[1];
        // The split lies at y = 100,000 m: an airfield at 100,001 is Finnish, one at exactly
        // 100,000 is not. Each side 2 airfield therefore belongs to exactly one part.
        return Airfields[i].Side == 2 && (finnish ? p.y > 100000.0 : p.y <= 100000.0);
    });
}

int32_t WarDB::NearestAnyAirfield(double x, double y) const {
    return NearestOf(AirfieldCount, x, y, 300000.0, [&](int32_t i, Vec2& p) {
        p = Airfields[i].Points[0];
        return true;
    });
}

int32_t WarDB::NearestOtherAirfield(double x, double y, int32_t side) const {
    return NearestOf(AirfieldCount, x, y, 1000000.0, [&](int32_t i, Vec2& p) {
        p = Airfields[i].Points[0];
        // The distance above 0 excludes an airfield whose Points[0] is the query point itself, so
        // a caller can pass an airfield's own start and get a different one.
        return Airfields[i].Side == side && Distance(x, y, p.x, p.y) > 0.0;
    });
}

// Finds the airfield of the same side farthest from airfield a and reports how far it is. The
// comparison starts at 0 and is strict, so a itself never wins, and a side with no other airfield
// gives -1 and distance 0.
int32_t WarDB::AirfieldPosition(int32_t a, double& distance) const {
    distance = 0.0;
    if (a < 0 || a >= AirfieldCount) return -1;
    const Airfield& from = Airfields[a];
    int32_t farthest = -1;
    for (int32_t i = 0; i < AirfieldCount; ++i) {
        if (Airfields[i].Side != from.Side) continue;
        const double d = Distance(from.Points[0], Airfields[i].Points[0]);
        if (d > distance) {
            distance = d;
            farthest = i;
        }
    }
    return farthest;
}

int32_t WarDB::NearestSeaPoint(double x, double y) const {
    const int32_t nearest = NearestOf(SeaPointCount, x, y, 500000.0, [&](int32_t i, Vec2& p) {
        p = {SeaPoints[i].X, SeaPoints[i].Y};
        return true;
    });
    // Index 0 also stands for no sea point within 500,000 m, so the result is never negative and
    // does not tell the caller that the search failed.
    return nearest < 0 ? 0 : nearest;
}

int32_t WarDB::RandomSeaPointNear(double x, double y, double r) const {
    const int32_t count = CountSeaPointsNear(x, y, r);
    // The guard keeps the remainder below from dividing by zero. It also means that no random
    // number is drawn when the radius is empty and the nearest point is used.
    if (count > 0) {
        const int32_t found = KthOf(CrtRand() % count, SeaPointCount, SeaPointsNear(*this, x, y, r));
        if (found >= 0) return found;
    }
    return NearestSeaPoint(x, y);
}

int32_t WarDB::PickStartAirfield(const char* planeKey) const {
    const int32_t side = GetPlaneSide(planeKey);
    if (!planeKey) return PickAirfield(side);
    // Each candidate is an airfield index or -1, each at most once.
    int32_t candidates[kMaxAirfields + 1];
    int32_t count = 0;
    for (int32_t i = 0; i < StaticCount; ++i) {
        const StaticObject& s = Statics[i];
        if (!Has(s.Class, planeKey)) continue;
        const int32_t a = NearestAirfield(s.X, s.Y, side);
        // However many matching aircraft stand near an airfield, it is entered once. That gives it
        // a single chance in the draw and keeps the array within its bound.
        if (std::find(candidates, candidates + count, a) == candidates + count) candidates[count++] = a;
    }
    if (count > 0) return candidates[CrtRand() % count];
    return PickAirfield(side);
}

int32_t WarDB::PickAirfield(int32_t side) const {
    const int32_t n = CountAirfields(side);
    const int32_t m = CountAirfields(OppositeSide(side));
    if (n == 0) return -1;
    if (n == 1) return AirfieldOfSide(0, side);
    // Without an opposing airfield there is nothing to measure from, so the side's first airfield
    // is taken.
    if (m == 0) {
        // The value is dropped, but the call still advances the random sequence; removing it would
        // shift the draws that follow.
        CrtRand();
        return AirfieldOfSide(0, side);
    }
    // Distances are measured to the opposing side's first airfield in list order, not to its
    // nearest one.
    const Airfield& enemy = Airfields[AirfieldOfSide(0, OppositeSide(side))];
    bool flag[kMaxAirfields] = {};
    // The reach starts at 50 km and grows by 10 km a round. Flags stay set between rounds, and
    // each round draws a new number, so how many random numbers are used depends on where the
    // airfields lie.
    for (double reach = 50000.0;; reach += 10000.0) {
        for (int32_t i = 0; i < n; ++i) {
            if (Distance(Airfields[AirfieldOfSide(i, side)].Points[0], enemy.Points[0]) < reach) flag[i] = true;
        }
        const int32_t r = CrtRand() % n;
        int32_t c = 0;
        for (int32_t i = 0; i < n; ++i) {
            c += flag[i] ? 1 : 0;
            if (c == r) return AirfieldOfSide(r, side);
        }
    }
}

int32_t WarDB::RandomStatic(int32_t side) const {
    auto test = [&](int32_t i) {
        const StaticObject& s = Statics[i];
        return s.Side == side && s.Marked && NotCampfireOrSiren(s.Class);
    };
    // Counting and picking use the same test, so a number drawn below count always finds an entry.
    // An empty family returns before any draw.
    const int32_t count = CountOf(StaticCount, test);
    if (count == 0) return -1;
    return KthOf(CrtRand() % count, StaticCount, test);
}

Vec2 WarDB::StaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const {
    return StaticPick(*this, x, y, side, n, index, 2000.0, NotCampfireOrSiren);
}

Vec2 WarDB::ShipStaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const {
    return StaticPick(*this, x, y, side, n, index, 2000.0, [](const char* c) { return Has(c, "Ship"); });
}

Vec2 WarDB::GroundStaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const {
    // Half the reach of the two queries above, and anti-aircraft units are passed over along with
    // campfires and sirens.
    return StaticPick(*this, x, y, side, n, index, 1000.0,
                      [](const char* c) { return NotCampfireOrSiren(c) && !Has(c, "Zenit") && !Has(c, "Flak"); });
}

// --- Target texts ---

namespace {

// The road point count - 1 of the first ship group whose last road point
// stands exactly at the ship; 0 without one.
int32_t ShipGroupNumber(const WarDB& w, const ShipEntry& ship) {
    for (int32_t g = 0; g < w.MovingGroupCount; ++g) {
        const MovingGroup& group = w.MovingGroups[g];
        if (!Has(group.Class, "Ship") || group.RoadPointCount == 0) continue;
        const RoadPoint& last = group.RoadPoints[group.RoadPointCount - 1];
        // The coordinates must be equal to the last bit, with no tolerance. A group of four road
        // points ending at the ship gives 3, which ShipTargetA writes before the name and
        // ShipTargetB after it.
        if (last.X == ship.X && last.Y == ship.Y) return group.RoadPointCount - 1;
    }
    return 0;
}

// A name and a number in either order, into the caller's buffer.
const char* Compose(std::string& buffer, const char* name, int32_t number, bool numberFirst) {
    // The returned pointer belongs to buffer and holds only until the buffer is next changed.
    buffer = numberFirst ? std::to_string(number) + " " + name : std::string(name) + " " + std::to_string(number);
    return buffer.c_str();
}

}  // namespace

const char* WarDB::ShipTargetA(int32_t i) const {
    // Each target function has its own static buffer, so its result lasts until the same function
    // is called again; a caller that needs two texts from one function must copy the first.
    static std::string text;
    if (i < 0 || i >= ShipCount) return "";
    return Compose(text, Ships[i].Name, ShipGroupNumber(*this, Ships[i]), true);
}

const char* WarDB::ShipTargetB(int32_t i) const {
    static std::string text;
    if (i < 0 || i >= ShipCount) return "";
    return Compose(text, Ships[i].Name, ShipGroupNumber(*this, Ships[i]), false);
}

const char* WarDB::GroupTargetA(int32_t i) const {
    static std::string text;
    if (i < 0 || i >= MovingGroupCount) return "";
    return Compose(text, MovingGroups[i].Name, 1, true);
}

const char* WarDB::GroupTargetB(int32_t i) {
    static std::string text;
    if (i < 0 || i >= MovingGroupCount) return "";
    // Unlike GroupTargetA, this call changes the world: it flags the group as placed in the
    // mission and as its target. An index out of range has already returned and flags nothing.
    MovingGroups[i].Marked = 1;
    MovingGroups[i].Targeted = 1;
    return Compose(text, MovingGroups[i].Name, 1, false);
}

const char* WarDB::BridgeTargetA(int32_t i) const {
    static std::string text;
    if (i < 0 || i >= BridgeCount) return "";
    return Compose(text, Bridges[i].Row->Name, 0, true);
}

const char* WarDB::BridgeTargetB(int32_t i) const {
    static std::string text;
    if (i < 0 || i >= BridgeCount) return "";
    return Compose(text, Bridges[i].Row->Name, 0, false);
}

// --- Changes of the world ---

void WarDB::RemoveMovingGroup(int32_t i) {
    if (i < 0 || i >= MovingGroupCount) return;
    // The last group fills the gap, so removal moves one body at most but does not keep the order:
    // the former last group is now found at i.
    const int32_t last = --MovingGroupCount;
    if (i == last) return;
    // Only the body moves. Marked and Targeted stay with the slot, as MoveGroupBody does not copy
    // them.
    MoveGroupBody(MovingGroups[i], MovingGroups[last]);
}

void WarDB::RemoveStatic(int32_t i) {
    if (i < 0 || i >= StaticCount) return;
    const int32_t last = --StaticCount;
    if (i == last) return;
    StaticObject& to = Statics[i];
    // The whole record is assigned below, so the slot's own two values are saved first and put
    // back; every other field comes from the last entry.
    const uint8_t marked = to.Marked;
    const int32_t dressing = to.Dressing;
    to = Statics[last];
    to.Marked = marked;
    to.Dressing = dressing;
}

void WarDB::RemoveBridge(int32_t i) {
    if (i < 0 || i >= BridgeCount) return;
    const int32_t last = --BridgeCount;
    if (i != last) Bridges[i] = Bridges[last];
}

// Takes destroyed objects out of the lists, then turns lost carriers into destroyers and drops
// them from the carrier lists. The removals run first, so the carrier step looks only at groups
// still in the world.
void WarDB::ApplyDamage(const DamageDB& damage) {
    PrefixSet destroyed, destroyedGroups;
    for (int32_t e = 0; e < damage.worldCount; ++e) {
        destroyed.Add(damage.world[e].name);
        // Carrier entries stay out of the set for groups, so a carrier's loss does not delete its
        // group by name; the loop further down changes the group's class instead.
        if (damage.world[e].kind != DamageKind::Carrier) destroyedGroups.Add(damage.world[e].name);
    }
    destroyed.Seal();
    destroyedGroups.Seal();

    RemoveNamed(destroyed, StaticCount, [this](int32_t i) { return Statics[i].Name; },
                [this](int32_t i) { RemoveStatic(i); });
    // In the Pacific theatre moving groups are not removed by damage at all; statics and bridges
    // still are.
    if (!PacificTheatre) {
        RemoveNamed(destroyedGroups, MovingGroupCount, [this](int32_t i) { return MovingGroups[i].Name; },
                    [this](int32_t i) { RemoveMovingGroup(i); });
    }
    RemoveNamed(destroyed, BridgeCount, [this](int32_t i) { return Bridges[i].Row->Name; },
                [this](int32_t i) { RemoveBridge(i); });

    for (int32_t e = 0; e < damage.worldCount; ++e) {
        const DamageEntry& entry = damage.world[e];
        const int list = entry.side == 1 ? 0 : 1;
        for (int32_t c = 0; c < CarrierCount[list]; ++c) {
            CarrierEntry& carrier = Carriers[list][c];
            if (carrier.Group < 0 || carrier.Group >= MovingGroupCount) continue;
            // Here the entry's name is compared with the group's class, and in full, unlike the
            // prefix match on names above.
            if (std::strcmp(MovingGroups[carrier.Group].Class, entry.name) != 0) continue;
            SetDestroyerClass(carrier.Group);
            // Only marked here; the entry is dropped in the pass below, so the list does not shift
            // while it is being searched.
            carrier.Group = -1;
            // One damage entry costs one carrier: with two carriers of the same class listed, two
            // entries are needed to lose both.
            break;
        }
    }
    for (int list = 0; list < 2; ++list) {
        for (int32_t j = 0; j < CarrierCount[list]; ++j) {
            // A loop and not a single test, because the entry moved in from the end may be gone as
            // well. If j is itself the last entry, the count falls to j and the loop ends.
            while (j < CarrierCount[list] && Carriers[list][j].Group == -1) {
                Carriers[list][j] = Carriers[list][--CarrierCount[list]];
            }
        }
    }
    LogLine("Gone");
}

void WarDB::SetDestroyerClass(int32_t g) {
    if (g < 0 || g >= MovingGroupCount) return;
    MovingGroup& group = MovingGroups[g];
    // Class holds 50 bytes; the longer of these names takes 22 and its terminator.
    std::strcpy(group.Class, group.Side == 1 ? "Ships.USSFletcherDD445" : "IJNAmatsukazeDD41");
}

void WarDB::UpgradeCarriers() {
    for (int32_t g = 0; g < MovingGroupCount; ++g) {
        // Every escort carrier group gets the same class, whichever side it is on.
        if (IsEscortCarrier(MovingGroups[g].Class)) std::strcpy(MovingGroups[g].Class, "Ships.USSEssexCV9");
    }
}

// True for a carrier group that its side's carrier list does not hold. A bad index or a group of
// another class gives false, so false does not prove that the carrier is in use.
bool WarDB::CarrierFree(int32_t g) const {
    if (g < 0 || g >= MovingGroupCount || !IsCarrier(MovingGroups[g].Class)) return false;
    const int list = MovingGroups[g].Side == 1 ? 0 : 1;
    for (int32_t c = 0; c < CarrierCount[list]; ++c) {
        if (Carriers[list][c].Group == g) return false;
    }
    return true;
}

// Returns -1 for an empty list and 0 otherwise, so the result works as a truth value but not as a
// count.
int32_t WarDB::NoCarriers(int32_t side) const { return CarrierCount[side == 1 ? 0 : 1] == 0 ? -1 : 0; }

// The point lies on the line from 'from' to 'towards', at a sixth of the distance to 'reference'.
// With the reference 60 km away it is 10 km along, however far 'towards' itself lies.
Vec2 LegPoint(Vec2 from, Vec2 towards, Vec2 reference) {
    return from + ScaleVector(towards - from, Distance(from, reference) / 6.0);
}

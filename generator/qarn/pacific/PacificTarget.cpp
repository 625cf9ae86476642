/*
 * Turns an objective code into a point to aim at and, for many codes, the database indexes of the
 * targets there. Select_Zemt_Target builds a chooser for a single call; Choose sends the code to
 * the helper of its family, which typically draws a random ordinal from a count in the target
 * statistics and asks WarDB for that object near the scored site. The results go into the context
 * as targetIndex, targetPos and, for some codes, secondPoint. A missing object falls back to the
 * site and still returns the code; -1 means that the code has no target.
 */
#include "qarn/pacific/PacificTarget.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/objectives/OpCodeSpans.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomShips.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

namespace {

// Search radii around the site in metres: near for most targets, close for the clusters of a
// reconnaissance, sea for the sea points.
constexpr double kNearRadius = 20000.0;
constexpr double kCloseRadius = 10000.0;
constexpr double kSeaRadius = 40000.0;
constexpr Vec2 kPearlHarbor{265000.0, 34000.0};

// The choice for one objective at the context's scored site.
class TargetChooser {
public:
    // Dereferences the context's world and target statistics, so both must be set. The site is
    // copied here, and changes to targetPos do not move it.
    TargetChooser(CampaignContext& context, int32_t type, int32_t planeClass, int32_t orgAF)
        : c_(context), w_(*context.world), s_(*context.targetStats), type_(type), planeClass_(planeClass),
          orgAF_(orgAF), site_{s_.x, s_.y} {}

    int32_t Choose();

private:
    // k = rand() % count; -1, and no draw, when there is nothing to draw from.
    static int32_t Draw(int32_t count) { return count > 0 ? CrtRand() % count : -1; }

    // The objective point is the site itself: the objective's own object is
    // missing.
    int32_t AtSite() {
        // The code is returned as on success, so only this log line tells a caller's run apart.
        // The target indexes are not touched and keep what they held.
        LogFormat("Select_Zemt_Target: no target for %d, aiming at the site\n", static_cast<int>(type_));
        c_.targetPos = site_;
        return type_;
    }
    // Sets the first index only; a helper with three targets calls Companions as well.
    int32_t Found(int32_t index, Vec2 position) {
        c_.targetIndex[0] = index;
        c_.targetPos = position;
        return type_;
    }
    void Companions(int32_t second, int32_t third) {
        c_.targetIndex[1] = second;
        c_.targetIndex[2] = third;
    }

    static Vec2 LastRoadPoint(const MovingGroup& g) {
        // The end of the group's road is where it is bound. Without road points, entry 0 is read,
        // so the index is never negative.
        const RoadPoint& p = g.RoadPoints[g.RoadPointCount > 0 ? g.RoadPointCount - 1 : 0];
        return {p.X, p.Y};
    }

    // The lookup is passed as a WarDB member pointer, so columns, trains and armor share the same
    // draw and the same fallback.
    int32_t GroupTarget(int32_t count, int32_t (WarDB::*near)(int32_t, int32_t, double, double, double) const) {
        const int32_t g = (w_.*near)(Draw(count), s_.side, s_.x, s_.y, kNearRadius);
        return g < 0 ? AtSite() : Found(g, LastRoadPoint(w_.MovingGroups[g]));
    }
    int32_t AirfieldTarget() {
        const int32_t a = w_.AirfieldNear(Draw(s_.airfields), s_.side, s_.x, s_.y, kNearRadius);
        return a < 0 ? AtSite() : Found(a, w_.Airfields[a].Points[0]);
    }
    int32_t ClusterTarget(int32_t count, int32_t kind, double radius) {
        const int32_t k = w_.ClusterNear(Draw(count), s_.side, s_.x, s_.y, radius, kind);
        return k < 0 ? AtSite() : Found(k, {w_.Clusters[k].X, w_.Clusters[k].Y});
    }
    // Reconnaissance of a cluster close to the site: the cluster is the
    // second point, the site the objective point.
    int32_t CloseCluster(int32_t count, int32_t kind) {
        const int32_t k = w_.ClusterNear(Draw(count), s_.side, s_.x, s_.y, kCloseRadius, kind);
        if (k < 0) {
            // Without a cluster both points end up on the site, so the second point never keeps an
            // earlier value.
            c_.secondPoint = site_;
            return AtSite();
        }
        c_.secondPoint = {w_.Clusters[k].X, w_.Clusters[k].Y};
        return Found(k, site_);
    }
    // A sea point near the site and the ship put there.
    template <class AddShip>
    int32_t SeaPoint(AddShip addShip) {
        // Tested before the random pick, which needs at least one sea point to choose from.
        if (w_.SeaPointCount == 0) {
            c_.secondPoint = site_;
            return AtSite();
        }
        const int32_t p = w_.RandomSeaPointNear(s_.x, s_.y, kSeaRadius);
        // The sea point has to be stored first, because addShip is handed targetPos and its answer
        // becomes the second point.
        Found(p, {w_.SeaPoints[p].X, w_.SeaPoints[p].Y});
        c_.secondPoint = addShip(c_.targetPos);
        // Below rank 2 the objective moves from the sea point onto the ship itself; from rank 2 on
        // the two points stay apart.
        if (c_.rank < 2) c_.targetPos = c_.secondPoint;
        return type_;
    }
    // A convoy or landing group bound for the site: its first three ships,
    // all its ships marked for the mission.
    int32_t FleetTarget(int32_t count, int32_t kind) {
        const FrontMarkers markers = FrontMarkers::Of(c_);
        const int32_t f = w_.FleetOnRoute(Draw(count), s_.side, s_.x, s_.y, markers, kind);
        if (f < 0) return AtSite();
        const Fleet& fleet = w_.Fleets[f];
        const MovingGroup& first = w_.MovingGroups[fleet.Members[0]];
        Vec2 at = LastRoadPoint(first);
        // Ships are aimed at halfway along their last leg: with last points (0, 0) and (10000,
        // 4000) that is (5000, 2000). Landing groups, and ships with a single road point, keep the
        // end point.
        if (kind == FleetKind::Ships && first.RoadPointCount >= 2) {
            const RoadPoint& before = first.RoadPoints[first.RoadPointCount - 2];
            at = Midpoint({before.X, before.Y}, at);
        }
        Found(fleet.Members[0], at);
        // A small fleet repeats its first ship: two members give the targets 0, 1, 0 and a single
        // one gives 0, 0, 0.
        Companions(fleet.Members[fleet.MemberCount > 1 ? 1 : 0], fleet.Members[fleet.MemberCount > 2 ? 2 : 0]);
        for (int32_t m = 0; m < fleet.MemberCount; ++m) w_.MovingGroups[fleet.Members[m]].Marked = 1;
        return type_;
    }
    // One carrier of the side drawn for all three target indexes.
    int32_t RandomCarrier(int32_t side) {
        // Returns the ordinal among the side's carriers, not the group index, so that a caller can
        // pass it to CarrierOf again. With no carrier it returns -1 and leaves the indexes alone.
        const int32_t r = Draw(CarrierCountOf(w_, side));
        if (r < 0) return -1;
        const int32_t g = CarrierOf(w_, side, r).Group;
        Companions(g, g);
        c_.targetIndex[0] = g;
        return r;
    }
    // The side's first carrier, then carrier 0 or 1 and carrier 1 or 2 where
    // the side has them (two draws at most).
    void CarrierCompanions(int32_t side) {
        // targetIndex[0] must be set before this call, as it fills in for missing carriers. With
        // two carriers the second index is carrier 0 or 1 and the third is the first index; with
        // three or more the third is carrier 1 or 2, so both can name the same ship.
        const int32_t count = CarrierCountOf(w_, side);
        const int32_t first = c_.targetIndex[0];
        const int32_t second = count > 1 ? CarrierOf(w_, side, CrtRand() % 2).Group : first;
        const int32_t third = count > 2 ? CarrierOf(w_, side, 1 + CrtRand() % 2).Group : first;
        Companions(second, third);
    }
    // The point ahead of the side's first carrier on its course, a sixth of
    // the way to the other side's first carrier; a third of the way to its
    // steaming point when the other side has none.
    Vec2 AheadOf(const CarrierEntry& carrier, int32_t otherSide) const {
        const Vec2 at = CarrierPosition(carrier), steaming = CarrierSteaming(carrier);
        if (const CarrierEntry* other = FirstCarrier(w_, otherSide)) return LegPoint(at, steaming, CarrierPosition(*other));
        // A carrier at (0, 0) steaming for (30000, 0) gives (10000, 0).
        return {(2.0 * at.x + steaming.x) / 3.0, (2.0 * at.y + steaming.y) / 3.0};
    }
    // The carrier objectives of a side's carriers.
    int32_t Carriers(int32_t side, bool drawnCarrier) {
        const CarrierEntry* first = FirstCarrier(w_, side);
        if (!first) return AtSite();
        // A drawn carrier fills all three indexes, but the point below is still reckoned from the
        // side's first carrier.
        if (drawnCarrier) {
            RandomCarrier(side);
        } else {
            c_.targetIndex[0] = first->Group;
            CarrierCompanions(side);
        }
        c_.targetPos = AheadOf(*first, OppositeSide(side));
        return type_;
    }
    // The scramble objectives.
    int32_t Scramble(int32_t side) {
        // A land-based pilot defends his own field, with no target index set; a negative orgAF
        // takes airfield 0.
        if (!c_.carrierBorne) {
            c_.targetPos = AirfieldOrStop(w_, orgAF_ < 0 ? 0 : orgAF_).Points[0];
            return type_;
        }
        const CarrierEntry* first = FirstCarrier(w_, side);
        if (!first) return AtSite();
        if (side == 1) {
            RandomCarrier(side);
        } else {
            c_.targetIndex[0] = first->Group;
            CarrierCompanions(side);
        }
        c_.targetPos = CarrierPosition(*first);
        return type_;
    }
    // A reinforcement point 10 to 40 km off the player's base at a random
    // angle from its heading.
    int32_t Reinforcement(int32_t side) {
        // Gives whole degrees from 0 to 359, and below a distance from 10000 to 39999. Both are
        // drawn before the base is known, so each path uses the same two random numbers.
        const double angle = CrtRand() % 360;
        const double distance = CrtRand() % 30000 + 10000;
        // These defaults serve when no base is found: the point then lies around the site, its
        // angle counted from the x axis.
        Vec2 origin = site_, heading{1000.0, 0.0};
        const CarrierEntry* carrier = FirstCarrier(w_, side);
        if (c_.carrierBorne && carrier) {
            origin = CarrierPosition(*carrier);
            // The heading is a difference of two points, so the origin has to be set on the line
            // before.
            heading = CarrierSteaming(*carrier) - origin;
        } else if (!c_.carrierBorne && orgAF_ >= 0) {
            const Airfield& airfield = AirfieldOrStop(w_, orgAF_);
            origin = airfield.Points[0];
            heading = static_cast<Vec2>(airfield.Points[2]) - origin;
        } else {
            LogFormat("Select_Zemt_Target: no base for %d, the site is the base\n", static_cast<int>(type_));
        }
        c_.targetPos = origin + ScaleVector(RotateVector(heading, angle), distance);
        return type_;
    }

    CampaignContext& c_;
    WarDB& w_;
    const TargetStats& s_;
    const int32_t type_;
    const int32_t planeClass_;
    const int32_t orgAF_;
    const Vec2 site_;
};

// A ladder of code tests in which the first match returns, so a code listed twice would follow its
// earlier rule.
int32_t TargetChooser::Choose() {
    const int32_t t = type_;
    if (InSpans(t, {{98, 98}, {100, 100}, {102, 102}, {104, 104}, {106, 106}, {108, 108}, {110, 110}, {112, 112}})) {
        return GroupTarget(s_.columns, &WarDB::ColumnNear);
    }
    if (InSpans(t, {{97, 97}, {103, 103}, {105, 105}, {111, 111}})) return GroupTarget(s_.trains, &WarDB::TrainNear);
    if (InSpans(t, {{99, 99}, {101, 101}, {107, 107}, {109, 109}})) {
        // The one rule that looks at the plane class. These codes need side 1, an air-to-air plane
        // and a train in the statistics; otherwise the answer is -1 and not the site.
        const bool alliedTrains = s_.side == 1 && (planeClass_ & AircraftClassBit::AirToAir) && s_.trains != 0;
        return alliedTrains ? GroupTarget(s_.trains, &WarDB::TrainNear) : -1;
    }
    if (InSpans(t, {{117, 124}})) return GroupTarget(s_.armor, &WarDB::ArmorNear);
    if (InSpans(t, {{125, 132}})) return AirfieldTarget();
    if (InSpans(t, {{137, 144}})) {
        const int32_t b = w_.BridgeIndexNear(Draw(s_.bridges), s_.side, s_.x, s_.y, kNearRadius);
        return b < 0 ? AtSite() : Found(b, {w_.Bridges[b].Row->X, w_.Bridges[b].Row->Y});
    }
    if (InSpans(t, {{155, 162}})) {
        const int32_t k = w_.ShipNear(Draw(s_.ships), s_.side, s_.x, s_.y, kNearRadius);
        return k < 0 ? AtSite() : Found(k, {w_.Ships[k].X, w_.Ships[k].Y});
    }
    if (InSpans(t, {{165, 212}})) {
        // Six of each in turn: rail, ports, depots, HQ, artillery, troops.
        struct Kind {
            int32_t TargetStats::*count;
            int32_t kind;
        };
        static const Kind kKinds[6] = {
            {&TargetStats::rail, ClusterKind::Rail},           {&TargetStats::ports, ClusterKind::Port},
            {&TargetStats::depots, ClusterKind::Depot},        {&TargetStats::hq, ClusterKind::Headquarters},
            {&TargetStats::artillery, ClusterKind::Artillery}, {&TargetStats::troops, ClusterKind::Troops},
        };
        // The remainder picks the row, so the table's order must follow the codes: 165 and 171
        // give rail, 167 gives depots and 212 (47 % 6 = 5) gives troops.
        const Kind& kind = kKinds[(t - 165) % 6];
        return ClusterTarget(s_.*kind.count, kind.kind, kNearRadius);
    }
    // Objectives without an object of their own: the site is the point, and the target indexes
    // stay as they were.
    if (InSpans(t, {{113, 116}, {133, 136}, {145, 149}, {153, 153}, {163, 164}})) {
        c_.targetPos = site_;
        return t;
    }
    if (t == 150 || t == 154) {
        const CarrierEntry* first = FirstCarrier(w_, t == 150 ? 1 : 2);
        // Aims at the point the carrier steams for, not at where it is. If the pilot is not
        // carrier-borne, the statistics count no carrier fleet or the side has no carrier, the
        // site is taken without a log line.
        if (c_.carrierBorne && s_.carrierFleets != 0 && first) return Found(first->Group, CarrierSteaming(*first));
        c_.targetPos = site_;
        return t;
    }
    if (t == 151 || t == 152) {
        const int32_t r = RandomCarrier(1);
        if (r < 0) return AtSite();
        // Here the point is the drawn carrier's own position, which is why the ordinal is needed
        // and not just its group.
        c_.targetPos = CarrierPosition(CarrierOf(w_, 1, r));
        return t;
    }
    if (t == 213 || t == 215) return Scramble(1);
    if (t == 214 || t == 216) return Scramble(2);
    if (t == 217 || t == 220) return CloseCluster(s_.nearHq, ClusterKind::Headquarters);
    if (t == 218 || t == 221) return CloseCluster(s_.nearArtillery, ClusterKind::Artillery);
    if (t == 219 || t == 222) return CloseCluster(s_.nearDepots, ClusterKind::Depot);
    if (InSpans(t, {{223, 226}})) {
        const int32_t result = AirfieldTarget();
        // Copied after the call, so the second point equals the objective point, be it the
        // airfield or the site.
        c_.secondPoint = c_.targetPos;
        return result;
    }
    if (t == 227 || t == 229) return SeaPoint([this](Vec2 at) { return AddPilotBoats(c_, at); });
    if (InSpans(t, {{232, 232}, {236, 236}, {247, 247}, {251, 251}})) {
        // The submarines belong to the side opposite the context's, and are added to the world
        // only when a sea point was found.
        return SeaPoint([this](Vec2 at) { return AddRandomSubmarines(c_, OppositeSide(c_.side), at); });
    }
    if (InSpans(t, {{233, 233}, {237, 237}, {239, 239}, {243, 243}, {245, 245}, {248, 248}, {252, 252},
                    {254, 254}, {258, 258}, {261, 261}})) {
        return FleetTarget(s_.fleets, FleetKind::Ships);
    }
    if (InSpans(t, {{234, 234}, {240, 240}, {249, 249}, {255, 255}})) return FleetTarget(s_.amphibFleets, FleetKind::Landing);
    // Side 2 spreads its three indexes over its carriers, while side 1 below puts all three on a
    // single drawn one.
    if (InSpans(t, {{231, 231}, {235, 235}, {238, 238}, {256, 256}, {259, 259}})) return Carriers(2, false);
    if (InSpans(t, {{241, 241}, {244, 244}, {246, 246}, {250, 250}, {253, 253}})) return Carriers(1, true);
    if (InSpans(t, {{262, 264}})) {
        c_.targetPos = kPearlHarbor;
        return t;
    }
    if (t == 265) return Reinforcement(1);
    if (t == 266) return Reinforcement(2);
    // Any code that matched no rule above ends here, with the context unchanged.
    return -1;
}

}  // namespace

// The chooser is a temporary that lives for this call; what it found stays in the context.
int32_t Select_Zemt_Target(CampaignContext& context, int32_t type, int32_t planeClass, int32_t orgAF) {
    return TargetChooser(context, type, planeClass, orgAF).Choose();
}

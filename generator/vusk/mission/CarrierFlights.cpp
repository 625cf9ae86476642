// The carrier battle's flight builders (FlightBuilders.h).
#include "vusk/mission/FlightBuilders.h"

#include "vusk/campaign/PlanePicks.h"
#include "vusk/mission/CarrierRoutes.h"
#include "vusk/mission/DirectRoutes.h"
#include "vusk/mission/FlightGroup.h"
#include "vusk/regiments/Regiments.h"

namespace mp {
namespace {

// A fleet entry keeps both ends of its ship's road: x0, y0 is the first point and x1, y1 the last.
// The route builders below take the pair, so that a route can allow for the carrier's movement
// between them.
Vec2 FirstRoadPoint(const FleetEntry& carrier) { return Vec2{carrier.x0, carrier.y0}; }
Vec2 LastRoadPoint(const FleetEntry& carrier) { return Vec2{carrier.x1, carrier.y1}; }
// An entry without a moving group gives an empty string, so plan.homeShip never receives a null
// pointer.
const char* ShipName(const FleetEntry& carrier) { return carrier.group ? carrier.group->name : ""; }

// A plane key set in pAttC decides the pick; without one a plane of class CBomber is taken. The
// aim is the army's own target point, which is read here once, so a recipe has to set it before it
// adds this flight.
void CarrierAttackFlight(CampaignState& state, int32_t side, const FleetEntry& carrier) {
    const FlightArmy army = ArmyOfSide(state, side);
    GroupPlan plan;
    plan.loadout = army.pAttC ? PickAttackPlane(state, side, army.pAttC->c_str())
                              : PickPlaneOfClass(state, side, CBomber);
    Record(army.pAttC, plan.loadout);
    plan.planes = GroupPlanes(army.nAttC);
    plan.homeShip = ShipName(carrier);
    PlanAttackWings(plan, army, army.squadAttC);
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = army.targetPoint;
    // The lambda captures the carrier, the target and the loadout by reference. It may be called
    // only while this function is still running, which is why AddGroup comes last.
    plan.firstRoute = [&](Route& route) {
        EscortRoute(route, FirstRoadPoint(carrier), LastRoadPoint(carrier), target, plane, true, true);
    };
    AddGroup(army, plan);
}

// Uses the same route builder, road points and target as the attack flight and differs only in the
// next-to-last flag, so the fighters are routed to the point the attack planes aim at. The pick
// again prefers the configured key, here pEscC.
void CarrierEscortFlight(CampaignState& state, int32_t side, const FleetEntry& carrier) {
    const FlightArmy army = ArmyOfSide(state, side);
    GroupPlan plan;
    plan.loadout = army.pEscC ? PickEscortFighter(state, side, army.pEscC->c_str())
                              : PickCarrierEscortFighter(state, side);
    Record(army.pEscC, plan.loadout);
    plan.planes = GroupPlanes(army.nEscC);
    plan.fuel = 99;
    plan.escortFirst = true;
    plan.homeShip = ShipName(carrier);
    plan.skin = &army.squadEscC;
    plan.wingType = wFighter;
    plan.copyTarget = army.targetPoint;
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = army.targetPoint;
    plan.firstRoute = [&](Route& route) {
        EscortRoute(route, FirstRoadPoint(carrier), LastRoadPoint(carrier), target, plane, false, true);
    };
    AddGroup(army, plan);
}

// Sends fighters against the other side: target point and leader both come from the opposing army,
// not from this one. Both must be in place before the call, so recipes set the two target points
// first and add the opposing flight ahead of the patrol.
void CarrierPatrolFlight(CampaignState& state, int32_t side, const FleetEntry& carrier) {
    const FlightArmy army = ArmyOfSide(state, side);
    const FlightArmy other = ArmyOfSide(state, OtherSide(side));
    GroupPlan plan;
    plan.loadout = army.pPatC ? PickPatrolFighter(state, side, army.pPatC->c_str())
                              : PickCarrierPatrolFighter(state, side);
    plan.loadout = FindLoadoutByKey(plan.loadout);
    Record(army.pPatC, plan.loadout);
    plan.planes = GroupPlanes(army.nPatC);
    plan.fuel = 98;
    plan.homeShip = ShipName(carrier);
    plan.skin = &army.squadPatC;
    plan.wingType = wFighter;
    plan.names = TargetNames::LeaderMark;
    // Flight 0 of the other side is the one this patrol is timed and routed against. Adding
    // flights in another order changes which flight that is.
    plan.leader = &army.Mission().Flights(other.side)[0];
    plan.copyTarget = other.targetPoint;
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = other.targetPoint;
    const Flight& leader = *plan.leader;
    // A leader flight without a loadout counts as speed 0.0, so the null pointer is not followed;
    // OffsetStartRoute then has to work with that zero.
    const double leaderSpeed = leader.loadout ? leader.loadout->speed : 0.0;
    plan.firstRoute = [&](Route& route) {
        OffsetStartRoute(route, leader.route, leaderSpeed, FirstRoadPoint(carrier), LastRoadPoint(carrier), target,
                         plane, true);
    };
    AddGroup(army, plan);
}

// Four AI planes in one wing from the start point to the army's airfield.
void Run(CampaignState& state, int32_t side, Vec2 start, const LoadoutRecord* loadout) {
    // Serves transport and recon runs alike. The loadout is dereferenced at once, so the pick made
    // by the caller must not be null, and the army's first airfield must be known by then.
    const FlightArmy army = ArmyOfSide(state, side);
    const Airfield& home = army.FirstAirfield();
    // Written through the army view into longer-lived data, although the view itself is const. A
    // recon plane's key lands here too, since both kinds of run pass this line.
    army.transportPlane = loadout->planeKey;
    GroupPlan plan;
    plan.loadout = loadout;
    plan.planes = 4;
    plan.split = false;
    plan.onlyAI = true;
    plan.skin = &army.squadGen;
    const LoadoutRecord& plane = *loadout;
    // Points 2 and 3 of the home airfield take the places that the middle and the end have in
    // SeaReconRun.
    plan.firstRoute = [&](Route& route) { BuildDirectRoute(route, start, At(home, 2), At(home, 3), plane); };
    AddGroup(army, plan);
}

// A single AI plane that ends at its own carrier's last road point, where the ship is headed,
// instead of at an airfield. Unlike Run it leaves transportPlane as it was.
void SeaReconRun(CampaignState& state, int32_t side, Vec2 start, const FleetEntry& carrier) {
    const FlightArmy army = ArmyOfSide(state, side);
    GroupPlan plan;
    plan.loadout = PickCarrierRecon(state, side);
    plan.planes = 1;
    plan.split = false;
    plan.onlyAI = true;
    plan.homeShip = ShipName(carrier);
    plan.skin = &army.squadGen;
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 end = LastRoadPoint(carrier);
    // The direct route needs a point between its ends, so the halfway point is used: from (0, 0)
    // to (10000, 4000) it is (5000, 2000).
    const Vec2 middle{(start.x + end.x) / 2.0, (start.y + end.y) / 2.0};
    plan.firstRoute = [&](Route& route) { BuildDirectRoute(route, start, middle, end, plane); };
    AddGroup(army, plan);
}

}  // namespace

// The unnamed last argument is ignored, so its value has no effect on the flight.
void AddRedCarrierAttackFlight(CampaignState& state, const FleetEntry& carrier, int32_t) {
    CarrierAttackFlight(state, 1, carrier);
}
void AddBlueCarrierAttackFlight(CampaignState& state, const FleetEntry& carrier, int32_t) {
    CarrierAttackFlight(state, 2, carrier);
}
void AddRedCarrierEscortFlight(CampaignState& state, const FleetEntry& carrier) { CarrierEscortFlight(state, 1, carrier); }
void AddBlueCarrierEscortFlight(CampaignState& state, const FleetEntry& carrier) { CarrierEscortFlight(state, 2, carrier); }
void AddRedCarrierPatrolFlight(CampaignState& state, const FleetEntry& carrier) { CarrierPatrolFlight(state, 1, carrier); }
void AddBlueCarrierPatrolFlight(CampaignState& state, const FleetEntry& carrier) { CarrierPatrolFlight(state, 2, carrier); }
// The plane is picked before Run starts; the wrappers here differ in the side, 1 for Red and 2 for
// Blue, and in the pick.
void AddRedTransportRun(CampaignState& state, Vec2 start) { Run(state, 1, start, PickTransport(state, 1)); }
void AddBlueTransportRun(CampaignState& state, Vec2 start) { Run(state, 2, start, PickTransport(state, 2)); }
void AddRedReconRun(CampaignState& state, Vec2 start) { Run(state, 1, start, PickRecon(state, 1)); }
void AddBlueReconRun(CampaignState& state, Vec2 start) { Run(state, 2, start, PickRecon(state, 2)); }
void AddRedSeaReconRun(CampaignState& state, Vec2 start, const FleetEntry& carrier) { SeaReconRun(state, 1, start, carrier); }
void AddBlueSeaReconRun(CampaignState& state, Vec2 start, const FleetEntry& carrier) { SeaReconRun(state, 2, start, carrier); }

}  // namespace mp

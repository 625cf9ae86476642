// The land war's flight builders (FlightBuilders.h).
#include "vusk/mission/FlightBuilders.h"

#include "vusk/campaign/PlanePicks.h"
#include "vusk/mission/DirectRoutes.h"
#include "vusk/mission/FlightGroup.h"
#include "vusk/mission/LandRoutes.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

namespace mp {
namespace {

// The airfield counter from which supply flights fly.
constexpr int32_t kSupplyPoints = 25;

// The pick comes first because it can change the attack type, which decides both who flies the
// group and how its route is built.
void AttackFlight(CampaignState& state, int32_t side, int32_t category) {
    const FlightArmy army = ArmyOfSide(state, side);
    const Airfield& home = army.FirstAirfield();
    GroupPlan plan;
    if (army.recon) {
        plan.loadout = PickRecon(state, side);
        // Replaces the configured count in the settings too. Two planes make one wing, so the 97
        // set for the first wing covers the whole group.
        army.nAtt = 2;
        plan.firstFuel = 97;
    } else if (army.pAtt) {
        plan.loadout = PickAttackPlane(state, side, army.pAtt->c_str());
    } else {
        plan.loadout = side == 1 ? PickRedAttackPlane(state) : PickBlueAttackPlane(state);
    }
    // The key of the plane that was really picked replaces the requested one, which the pick no
    // longer needs.
    Record(army.pAtt, plan.loadout);
    plan.planes = GroupPlanes(army.nAtt);
    // Read after the pick: a fall-back to a bomber makes it 0.
    const bool plainBombers = army.attackType == 0;
    PlanAttackWings(plan, army, army.squadAtt);
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = army.targetPoint;
    // The callback holds references to locals of this function. That works because AddGroup calls
    // it before returning; the plan must not be kept for later.
    plan.firstRoute = [&](Route& route) {
        MainRouteFixedStart(route, At(home, 0), At(home, 1), At(home, 2), At(home, 3), target, plane,
                            category != kReconCategory, !plainBombers);
    };
    AddGroup(army, plan);
}

// Heads for the same target point as the attack. The attack must already be in the mission, or the
// escort itself would become the side's first flight, the one it is meant to fly with.
void EscortFlight(CampaignState& state, int32_t side) {
    const FlightArmy army = ArmyOfSide(state, side);
    const Airfield& home = army.FirstAirfield();
    GroupPlan plan;
    // Blue's land escort is always picked by weight (no conf.dat key names it).
    plan.loadout = side == 1 && army.pEsc ? PickEscortFighter(state, side, army.pEsc->c_str())
                                          : PickEscortFighterWeighted(state, side);
    Record(army.pEsc, plan.loadout);
    plan.planes = GroupPlanes(army.nEsc);
    plan.fuel = 99;
    plan.escortFirst = true;
    plan.skin = &army.squadEsc;
    plan.wingType = wFighter;
    plan.copyTarget = army.targetPoint;
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = army.targetPoint;
    plan.firstRoute = [&](Route& route) {
        MainRouteFixedStart(route, At(home, 0), At(home, 1), At(home, 2), At(home, 3), target, plane, false, true);
    };
    AddGroup(army, plan);
}

void PatrolFlight(CampaignState& state, int32_t side) {
    const FlightArmy army = ArmyOfSide(state, side);
    const FlightArmy other = ArmyOfSide(state, OtherSide(side));
    const Airfield& home = army.SecondAirfield();
    GroupPlan plan;
    plan.loadout = army.pPat ? PickPatrolFighter(state, side, army.pPat->c_str()) : PickPatrolFighterWeighted(state, side);
    // The recorded key and the route use the row found here, not the one first picked.
    plan.loadout = FindLoadoutByKey(plan.loadout);
    Record(army.pPat, plan.loadout);
    plan.planes = GroupPlanes(army.nPat);
    plan.fuel = 98;
    plan.skin = &army.squadPat;
    plan.wingType = wFighter;
    plan.names = TargetNames::LeaderMark;
    // The other army's attack has to be complete by now: its name and route mark go into the
    // target texts, and its route shapes this one.
    plan.leader = &army.Mission().Flights(other.side)[0];
    // The patrol goes to the point the other army is attacking, not to its own army's target.
    plan.copyTarget = other.targetPoint;
    const LoadoutRecord& plane = *plan.loadout;
    const Vec2 target = other.targetPoint;
    const Route& leader = plan.leader->route;
    plan.firstRoute = [&](Route& route) {
        MainRoute(route, leader, At(home, 0), At(home, 1), At(home, 2), At(home, 3), target, plane, false);
    };
    AddGroup(army, plan);
}

// A single AI plane; it keeps the initial skill.
GroupPlan LoneAIPlane(const LoadoutRecord* loadout, const std::string& skin) {
    GroupPlan plan;
    plan.loadout = loadout;
    plan.planes = 1;
    plan.split = false;
    // Without this draw the flight also leaves the random stream untouched at this step.
    plan.drawSkill = false;
    plan.onlyAI = true;
    // Only the address is kept, so the string must outlive the plan; both callers pass one from
    // the settings.
    plan.skin = &skin;
    return plan;
}

void TransportFlight(CampaignState& state, int32_t side) {
    const ServerConf& c = TheConf;
    // Either army's reconnaissance or attack type 4 opens supply flights for both sides. The types
    // are read as the attack picks left them, so the attacks have to be built first.
    if (!c.redRecon && !c.blueRecon && c.redAttackType != 4 && c.blueAttackType != 4) return;
    const FlightArmy army = ArmyOfSide(state, side);
    const Airfield& home = army.FirstAirfield();
    const int32_t points = home.points;
    if (points < kSupplyPoints) return;
    // At exactly 25 points the test stops before the draw, so no random number is used and the
    // supply flight is certain. From 26 up one draw is used, and one result in four sends the raid
    // instead.
    if (points > kSupplyPoints && CrtRand() % 4 == 1) {
        // The other army raids the airfield from its second airfield.
        const FlightArmy raider = ArmyOfSide(state, OtherSide(side));
        const Airfield& base = raider.SecondAirfield();
        GroupPlan plan = LoneAIPlane(PickBomber(state, raider.side), raider.squadAtt);
        const LoadoutRecord& plane = *plan.loadout;
        // The raider's approach and landing points close the route, and the first waypoint of the
        // airfield under attack is the target.
        plan.firstRoute = [&](Route& route) { StraightRoute(route, At(base, 2), At(base, 3), At(home, 0), plane); };
        AddGroup(raider, plan);
        return;
    }
    GroupPlan plan = LoneAIPlane(PickTransport(state, side), army.squadGen);
    // Reached only when no raid was chosen, so a raid leaves the transport count and plane as they
    // were.
    army.transportCount = 1;
    army.transportPlane = plan.loadout->planeKey;
    const LoadoutRecord& plane = *plan.loadout;
    plan.firstRoute = [&](Route& route) { StraightRouteRotated(route, At(home, 2), At(home, 3), plane); };
    AddGroup(army, plan);
}

}  // namespace

// Both attacks go before the patrols, since each patrol reads the first flight of the opposite
// side.
void AddRedAttackFlight(CampaignState& state, int32_t category) { AttackFlight(state, 1, category); }
void AddBlueAttackFlight(CampaignState& state, int32_t category) { AttackFlight(state, 2, category); }
void AddRedEscortFlight(CampaignState& state) { EscortFlight(state, 1); }
void AddBlueEscortFlight(CampaignState& state) { EscortFlight(state, 2); }
void AddRedPatrolFlight(CampaignState& state) { PatrolFlight(state, 1); }
void AddBluePatrolFlight(CampaignState& state) { PatrolFlight(state, 2); }
void AddRedTransportFlight(CampaignState& state) { TransportFlight(state, 1); }
void AddBlueTransportFlight(CampaignState& state) { TransportFlight(state, 2); }

}  // namespace mp

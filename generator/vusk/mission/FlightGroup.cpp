/*
 * Turns a group plan into one to three flights of an army. ArmyOfSide binds one side's settings
 * and mission fields by reference, so the builders can be written once for both armies and their
 * changes reach the shared state. AddGroup then splits the planes, lets the plan's callback build
 * the first route, and derives the other wings' routes from it. Skill and route draws share one
 * random stream, so moving a step changes the missions that follow from a seed.
 */
#include "vusk/mission/FlightGroup.h"

#include "vusk/mission/FlightBuilders.h"
#include "vusk/mission/WingCopy.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstdio>

namespace mp {
namespace {

const Airfield& CheckedAirfield(const CampaignState& state, int32_t index) {
    const WarDB& world = *state.world;
    // An index equal to airfieldCount is refused too; the check comes before the array is touched.
    if (index < 0 || index >= world.airfieldCount) {
        StopRun(exitcode::NoHomeAirfield, "No airfield %d in the world model\n", static_cast<int>(index));
    }
    return world.airfields[index];
}

// A null name from the registry ends the run here, before CopyText would get it.
const char* WingName(const char* name, int32_t side, const char* what, const char* which) {
    if (!name) StopRun(exitcode::NoPlane, "No free wing for side %d, %s %s\n", static_cast<int>(side), what, which);
    return name;
}

}  // namespace

const Airfield& FlightArmy::FirstAirfield() const { return CheckedAirfield(state, airfieldIndex); }

const Airfield& FlightArmy::SecondAirfield() const { return CheckedAirfield(state, secondAirfieldIndex); }

MissionRecord& FlightArmy::Mission() const { return *state.mission; }

FlightArmy ArmyOfSide(CampaignState& state, int32_t side) {
    ServerConf& c = TheConf;
    if (side == 1) {
        // The values are matched to FlightArmy's members by position. Many neighbours have the
        // same type, so a swapped pair would still compile; keep both lists and the struct in the
        // same order.
        return FlightArmy{1, state, c.nAttRed, c.nEscRed, c.nPatRed, c.nAttRedC, c.nEscRedC, c.nPatRedC,
                          c.pAttRed, c.pEscRed, c.pPatRed, c.pAttRedC, c.pEscRedC, c.pPatRedC,
                          c.RedSquadAtt, c.RedSquadEsc, c.RedSquadPat, c.RedSquadGen, c.RedSquadAttC,
                          c.RedSquadEscC, c.RedSquadPatC, c.redAttackType, c.redRecon, c.redTransportCount,
                          c.redTransportPlane, state.redAirfieldIndex, state.redSecondAirfieldIndex,
                          state.redTargetPoint, state.redTargetTexts};
    }
    return FlightArmy{2, state, c.nAttBlue, c.nEscBlue, c.nPatBlue, c.nAttBlueC, c.nEscBlueC, c.nPatBlueC,
                      c.pAttBlue, c.pEscBlue, c.pPatBlue, c.pAttBlueC, c.pEscBlueC, c.pPatBlueC,
                      c.BlueSquadAtt, c.BlueSquadEsc, c.BlueSquadPat, c.BlueSquadGen, c.BlueSquadAttC,
                      c.BlueSquadEscC, c.BlueSquadPatC, c.blueAttackType, c.blueRecon, c.blueTransportCount,
                      c.blueTransportPlane, state.blueAirfieldIndex, state.blueSecondAirfieldIndex,
                      state.blueTargetPoint, state.blueTargetTexts};
}

// Only the upper end is held: 12 becomes 9 in the settings as well, while a negative count passes
// through and SplitIntoWings makes no planes of it.
int32_t GroupPlanes(int32_t& count) {
    // Deliberately: the wing split leaves counts above 9 open, and a group
    // held at 9 keeps a mission within the 64 aircraft that its debriefing
    // reads (at most 29 a side: attack, escort and patrol groups, a supply
    // flight and the other side's raid; 54 in a carrier battle).
    if (count > kMaxGroupPlanes) count = kMaxGroupPlanes;
    return count;
}

void AddGroup(const FlightArmy& army, const GroupPlan& plan) {
    int32_t wings[3] = {plan.planes, 0, 0};
    if (plan.split) SplitIntoWings(wings[0], wings[1], wings[2], plan.planes, *plan.loadout);
    MissionRecord& mission = army.Mission();
    // Points at the first wing while later ones are requested, so NextFlight must not move flights
    // already handed out.
    const Flight* first = nullptr;
    for (int32_t w = 0; w < 3; ++w) {
        // The first wing is added even with 0 planes. It still takes a name and its draws, and it
        // gives the patrol a leader to read.
        if (w > 0 && wings[w] == 0) break;
        Flight& flight = mission.NextFlight(army.side);
        flight.fuel = w == 0 && plan.firstFuel != -1 ? plan.firstFuel : plan.fuel;
        if (w == 0 && plan.escortFirst) flight.escort = 1;
        flight.loadout = plan.loadout;
        if (plan.names == TargetNames::LeaderMark) {
            // This overwrites the army's own target texts, so an attack group that needs them has
            // to be added before the patrol. Flights already filled keep their copies.
            std::snprintf(army.targetTexts[w], sizeof army.targetTexts[w], "%s %d", plan.leader->name,
                          static_cast<int>(plan.leader->route.targetMark));
        }
        if (plan.drawSkill) flight.skill = FlightSkill();
        if (w == 0) {
            plan.firstRoute(flight.route);
            first = &flight;
        } else {
            CopyRouteWithOffset(flight.route, *first, w, plan.copyTarget);
        }
        if (plan.homeShip) CopyText(flight.homeShipName, plan.homeShip);
        flight.planes = wings[w];
        if (plan.onlyAI) flight.onlyAI = 1;
        if (w == 0) {
            CopyText(flight.name, WingName(GetSquadWing(army.side, plan.skin->c_str()), army.side, "squad",
                                           plan.skin->c_str()));
        } else {
            char type[16];
            std::snprintf(type, sizeof type, "%d", static_cast<int>(plan.wingType));
            CopyText(flight.name, WingName(GetOldWing(army.side, plan.wingType), army.side, "wing type", type));
        }
        if (plan.names != TargetNames::None) CopyText(flight.targetName, army.targetTexts[w]);
        // Counted last, when the wing is completely filled.
        mission.CountFlight(army.side);
    }
}

void PlanAttackWings(GroupPlan& plan, const FlightArmy& army, const std::string& skin) {
    plan.onlyAI = army.attackType == 0;
    plan.skin = &skin;
    plan.wingType = wBomber;
    plan.names = TargetNames::ArmyTexts;
    plan.copyTarget = army.targetPoint;
}

int32_t FlightSkill() {
    if (TheConf.AIskill != -1) return TheConf.AIskill;
    return CrtRand() % 4;
}

void SplitIntoWings(int32_t& w1, int32_t& w2, int32_t& w3, int32_t planes, const LoadoutRecord& loadout) {
    // Clearing all three lets AddGroup stop at the first empty wing. The plane count is passed by
    // value, so clearing w1 cannot disturb it.
    w1 = w2 = w3 = 0;
    if (planes <= 0) return;
    if (planes <= 4) {
        w1 = planes;
        return;
    }
    switch (planes) {
    case 5: w1 = 3, w2 = 2; return;
    case 6: {
        const bool fighter = loadout.classCode == Fighter || loadout.classCode == HFighter;
        if (fighter && (loadout.side == 2 || loadout.fromDate > 20101)) {
            w1 = 4, w2 = 2;
        } else {
            w1 = 3, w2 = 3;
        }
        return;
    }
    case 7: w1 = 4, w2 = 3; return;
    case 8: w1 = 4, w2 = 4; return;
    case 9: w1 = 3, w2 = 3, w3 = 3; return;
    // 10 planes give 4 + 4 + 2; from 12 up the result stays 4 + 4 + 4.
    default: w1 = 4, w2 = 4, w3 = std::min(planes - 8, 4); return;
    }
}

}  // namespace mp

// The flight builders: each adds one army's flight for one task to the
// mission (CampaignState::mission), in up to three wings.
//
// A builder picks the plane (PlanePicks.h) and records its key where the
// briefings read it, splits the planes into wings, and per wing sets fuel
// and marks, draws the skill, builds the route (the first wing's by the
// task's route builder, the others as shifted copies), and takes the wing
// name from the registry (the first wing from the squad the conf.dat skin
// names, the others from the squad of the last wing given). The order of
// these steps is the order of the run's random draws.
//
// Red builders add side 1 flights, Blue builders side 2 flights; a raid on
// an army's airfield is a flight of the other army. A side with 20 flights
// stops the run ("Maximum 20 flights per side allowed", code -8); so does a
// wing the registry cannot name ("No free wing for side %d, ...", code
// -1000), and an airfield index outside the world model's airfields ("No
// airfield %d in the world model", code -1001).
#pragma once

#include "vusk/campaign/CampaignState.h"

#include <cstdint>

namespace mp {

// AIskill of conf.dat; when it is -1, one draw rand() % 4.
int32_t FlightSkill();

// Wing sizes for a number of planes: up to 4 planes one wing; 5: 3 + 2;
// 6: 4 + 2 for a fighter (Fighter, HFighter) of side 2 or in service after
// 1 January 1942, else 3 + 3; 7: 4 + 3; 8: 4 + 4; 9: 3 + 3 + 3. Above 9
// (the builders hold a group at 9, GroupPlanes), wings of 4, 4 and the rest
// up to 4; below 0 no planes.
void SplitIntoWings(int32_t& w1, int32_t& w2, int32_t& w3, int32_t planes, const LoadoutRecord& loadout);

// Target categories of the attack builders; only reconnaissance (6)
// changes what they build.
constexpr int32_t kReconCategory = 6;

// ---- The land war, from the army's airfields ----

// The attack (or, with the army's recon set, a two-plane reconnaissance with
// 97 % fuel) against the army's target point; a plain bomber force (attack
// type 0) is flown by the AI. The wings' target names are the army's target
// texts 0 to 2.
void AddRedAttackFlight(CampaignState& state, int32_t category);
void AddBlueAttackFlight(CampaignState& state, int32_t category);
// The escort of the attack: 99 % fuel, the first wing flying with the
// side's flight 0.
void AddRedEscortFlight(CampaignState& state);
void AddBlueEscortFlight(CampaignState& state);
// The patrol against the other army's flight 0 (which must be in the
// mission): 98 % fuel; every wing's target name is that flight's name and
// route mark ("%s %d", kept in the army's target texts).
void AddRedPatrolFlight(CampaignState& state);
void AddBluePatrolFlight(CampaignState& state);
// The supply flight to the army's airfield, or a raid by the other army on
// it, when a reconnaissance or an attack type 4 is in the mission and the
// airfield's counter has reached 25.
void AddRedTransportFlight(CampaignState& state);
void AddBlueTransportFlight(CampaignState& state);

// ---- The carrier battle, from a carrier (its group's first and last road
// point) or an airfield ----

// The number is not used.
void AddRedCarrierAttackFlight(CampaignState& state, const FleetEntry& carrier, int32_t unused);
void AddBlueCarrierAttackFlight(CampaignState& state, const FleetEntry& carrier, int32_t unused);
void AddRedCarrierEscortFlight(CampaignState& state, const FleetEntry& carrier);
void AddBlueCarrierEscortFlight(CampaignState& state, const FleetEntry& carrier);
void AddRedCarrierPatrolFlight(CampaignState& state, const FleetEntry& carrier);
void AddBlueCarrierPatrolFlight(CampaignState& state, const FleetEntry& carrier);
// Four AI planes from the start point to the army's airfield.
void AddRedTransportRun(CampaignState& state, Vec2 start);
void AddBlueTransportRun(CampaignState& state, Vec2 start);
void AddRedReconRun(CampaignState& state, Vec2 start);
void AddBlueReconRun(CampaignState& state, Vec2 start);
// One AI reconnaissance plane from the start point to the carrier.
void AddRedSeaReconRun(CampaignState& state, Vec2 start, const FleetEntry& carrier);
void AddBlueSeaReconRun(CampaignState& state, Vec2 start, const FleetEntry& carrier);

}  // namespace mp

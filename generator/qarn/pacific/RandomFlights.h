// The random flights of a Pacific mission: after the task force, small AI
// flights of both sides with nothing to do with the objective (seaplanes,
// carrier and airfield fighters and bombers, patrols and interceptors), each
// aimed at something of the other side near the mission's site; on the
// Hawaii map one Allied flight arriving to land instead. Also the special
// plane, wing and free carrier choices that the task force shares.
//
// A random flight flies a loadout the task force flew in the same mission:
// the remembered loadouts below, cleared by the builder before the task force
// and set by its elements.
#pragma once

#include <cstdint>

struct CampaignContext;
struct CarrierEntry;
struct LoadoutRecord;

// The loadouts the task force flew last, per side ([side - 1]); null for a
// role it did not fly.
extern const LoadoutRecord* LastSeaplaneLoadout[2];
extern const LoadoutRecord* LastCarrierFighterLoadout[2];
extern const LoadoutRecord* LastCarrierBomberLoadout[2];
extern const LoadoutRecord* LastFighterLoadout[2];
extern const LoadoutRecord* LastBomberLoadout[2];
void ClearLastLoadouts();

// Nothing on 1941-12-07 or for a player who is no fighter pilot. On the
// Hawaii map AddArrivingFlight alone. Otherwise, while the mission holds
// fewer flights than the AirIntensity allows (Low 6, Medium 9, High 12,
// counting the task force's), one AddRandomFlight for the side with fewer
// aircraft in the mission (side 2 when even), until an attempt is refused.
int32_t AddRandomFlights(CampaignContext& context);

// One attempt at a random flight of the side; 0 once the run's 20 attempts
// are spent, else 1 whether or not a flight was placed. Draws, in order: the
// side's seaplane and entry/exit points (one each where it has them), the
// target (a kept stationary unit of the other side; else a ship of the other
// side put at a sea point within 40 km of the site; else the site, and no
// target), the kind v (0 to 7, the flight's start delay v + 5 minutes). From
// kind v on, the first kind whose carrier, airfield, entry/exit point,
// remembered loadout and target it has is built: skill, route, wing name.
// The side's airfield indexes are rewritten where the side has none.
int32_t AddRandomFlight(CampaignContext& context, int32_t side);

// Hawaii: four special aircraft of side 1 arriving from 30 km out at a random
// angle to land at the Allied home airfield. 0 once the run's 20 attempts are
// spent, without Allied airfields, or with no home airfield (its four
// indexes are then 0).
int32_t AddArrivingFlight(CampaignContext& context);

// A plane of the side's nation (-1: the player's Nation on his side, the
// enemyNation on the other) with one of the loadout codes (c2 and c3 where
// not 0), drawn from the campaign's plane stock by weight; without such
// stock "Pacific special not found" and PickPlane.
const LoadoutRecord* PacificSpecialPlane(const CampaignContext& context, int32_t side, int32_t nation, int32_t c1,
                                         int32_t c2, int32_t c3);

// The wing name of a generated flight of the loadout: a squad flying its
// plane other than the player's unit (one draw), else a wing of the side,
// unit kind and nation, else one of the player's unit. The registry's text.
const char* PickRandomFlightWing(const CampaignContext& context, const LoadoutRecord& loadout, int32_t unitKind);

// The first carrier of the side whose planes the task force has not used,
// searched from the second carrier on for the player's side; null when none.
CarrierEntry* FindFreeCarrier(CampaignContext& context, int32_t side);

// Starts the run's attempt counts afresh (a run starts with both at 0).
void ResetRandomFlightBudgets();

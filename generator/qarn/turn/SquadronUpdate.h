// What a flown mission does to the campaign beside its text: the squadron
// runs short of aircraft and is resupplied, the damage database learns the
// losses, the mission balance moves, in the Pacific the war points grow and
// the loss of the last carrier or airfield ends a campaign; and in a turn
// the roster's personnel update.
//
// The debrief runs use these for their text only and save nothing; the
// turns save everything afterwards (Progression.h).
#pragma once

#include "qarn/turn/Debriefing.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

struct CampaignContext;
struct DamageDB;
struct Roster;

// Squadron supply: the shortage counter grows by the squadron's pilots down
// less one (never below 0: a mission without losses gives one aircraft
// back). In a turn the counter stops at 12 and the resupply countdown runs:
// 1 brings the squadron back to full strength, above 1 counts down.
void SquadronSupply(DamageDB& damage, int32_t ownDown, bool turn);

// The mission's weight for the balance: side 2's ground kills and side 1's
// losses (crews and planes) less side 1's ground kills and side 2's losses;
// positive when the mission went better for side 2.
int32_t MissionWeight(const CrewTallies& tallies);
// Moves the balance by one towards the side the mission favoured.
void MoveBalance(int32_t& balance, const CrewTallies& tallies);
// The Pacific debriefing's rule: carriers sunk against carriers lost first,
// then warships, then MoveBalance.
void MovePacificBalance(int32_t& balance, const CrewTallies& tallies, const ShipTally& ships);

// A side's losses over the campaign, weighted: 100 a carrier, 20 a ship, 5 a
// plane, 3 a tank, 1 a gun, car, train or crew.
int32_t LossScore(const DamageDB& damage, int32_t side);
// The enemy's score less the player's side's.
int32_t OperationPoints(const DamageDB& damage, int32_t playerSide);

// The turn's damage steps after the pass: the crews lost added to the
// campaign's pair, the candidates turned into losses, the losses carried into
// the context (plane stock, world model). Pacific: the carriers noted before
// and the free carriers made destroyers after, and a campaign whose side
// lost its last carrier, or whose carrier pilot has none left, ends.
void TurnDamage(CampaignContext& context, DamageDB& damage, const CrewTallies& tallies, bool carrierPlane);

// The Pacific debriefing run's damage steps (after FinalizePlanes and the
// points): the same carrier rules on the context.
void PacificCarrierSteps(CampaignContext& context, DamageDB& damage, bool carrierPlane);

// The debrief runs' end-of-campaign test: a player wounded (not killed or
// captured) ends his career in hospital; otherwise the campaign goes on
// while the war database can be read at the next date. 'database' is the
// path "Qarn\<name>.DB". Pacific: also over when the player's side has no
// airfield left for a land-based fighter pilot (outside the Japan raids), or
// no seaplane point for a floatplane pilot.
struct EndTest {
    std::string database;
    std::string campaignDir;
    CampaignDate nextDate = 0;
    int32_t balance = 0;
    bool wounded = false;  // and neither killed nor captured
    // Pacific.
    bool japan = false;  // the campaign name holds "Japan"
    bool carrierPlane = false;
    bool fighter = false;
    bool floatPlane = false;
    int32_t side = 0;
};
// The next date, or 0 when the campaign ends with this mission.
CampaignDate CampaignEndTest(const EndTest& test);

// The turn's personnel update: "Debriefing begins", the roster's update
// (which writes "Squadron.dat", "Archive.dat" and the documents), then
// "Debriefing done".
void TurnPersonnel(Roster& roster, CampaignContext& context, const char* campaignDir, CampaignDate missionDate);

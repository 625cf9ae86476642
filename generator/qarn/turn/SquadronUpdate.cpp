/*
 * Turns the crew and ship tallies of a flown mission into changes of the campaign's state. The
 * damage database holds the squadron's shortage, its resupply countdown and each side's loss
 * pairs; the context holds the world those losses are applied to. In a turn the supply step runs
 * first, then the damage steps, the balance and the personnel update. A next date of 0 is the
 * signal that the campaign is over.
 */
#include "qarn/turn/SquadronUpdate.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/PacificDatabase.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/SquadronSkins.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/records/DamageDB.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

namespace {

constexpr int32_t kMostMissing = 12;

// Weights of a side's losses.
constexpr int32_t kCarrierWeight = 100;
constexpr int32_t kShipWeight = 20;
constexpr int32_t kPlaneWeight = 5;
constexpr int32_t kTankWeight = 3;

// Any side other than 1 reads side 2's half, so callers must pass 1 or 2.
int32_t Half(const LossPair& pair, int32_t side) { return side == 1 ? pair.side1 : pair.side2; }

int32_t Compare(int32_t a, int32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

}  // namespace

// With 11 aircraft missing and 4 pilots down, the counter goes to 14 and a turn cuts it to 12; a
// debrief run returns before the cap and leaves the countdown alone.
void SquadronSupply(DamageDB& damage, int32_t ownDown, bool turn) {
    damage.squadLosses += ownDown - 1;
    if (damage.squadLosses < 0) damage.squadLosses = 0;
    if (!turn) return;
    if (damage.squadLosses > kMostMissing) damage.squadLosses = kMostMissing;
    // The arriving resupply also wipes out the losses this mission has just added. A countdown of
    // 0 means none is under way and stays 0.
    if (damage.resupply == 1) {
        damage.resupply = 0;
        damage.squadLosses = 0;
    } else if (damage.resupply > 1) {
        --damage.resupply;
    }
}

int32_t MissionWeight(const CrewTallies& t) {
    return t.groundKills[2] - t.groundKills[1] - t.crewsLost[2] - t.planesDown[2] + t.crewsLost[1] +
           t.planesDown[1];
}

// Only the sign of the weight counts: a weight of 6 moves the balance by one, just as a weight of
// 1 does, and 0 leaves it.
void MoveBalance(int32_t& balance, const CrewTallies& tallies) { balance += Compare(MissionWeight(tallies), 0); }

void MovePacificBalance(int32_t& balance, const CrewTallies& tallies, const ShipTally& ships) {
    const int32_t carriers = Compare(ships.enemyCarriersSunk, ships.ownCarriersLost);
    const int32_t warships = Compare(ships.enemyWarshipsSunk, ships.ownWarshipsLost);
    // Equal carrier losses, such as one each, cancel out and let the warships decide.
    const int32_t ruling = carriers != 0 ? carriers : warships;
    if (ruling > 0) {
        ++balance;
        return;
    }
    if (ruling < 0) return;
    MoveBalance(balance, tallies);
}

int32_t LossScore(const DamageDB& d, int32_t side) {
    return kCarrierWeight * Half(d.carrierLosses, side) + kShipWeight * Half(d.ships, side) +
           kPlaneWeight * Half(d.aircraft, side) + kTankWeight * Half(d.armour, side) + Half(d.artillery, side) +
           Half(d.vehicles, side) + Half(d.rail, side) + Half(d.crews, side);
}

int32_t OperationPoints(const DamageDB& damage, int32_t playerSide) {
    return LossScore(damage, OppositeSide(playerSide)) - LossScore(damage, playerSide);
}

void PacificCarrierSteps(CampaignContext& context, DamageDB& damage, bool carrierPlane) {
    WarDB* world = context.world;
    if (!world) {
        ApplySquadLosses(context, damage);
        return;
    }
    // Counted before the losses are applied, since the test below needs to tell a side that lost
    // its last carrier from one that had none.
    const int32_t before[2] = {CarrierCountOf(*world, 1), CarrierCountOf(*world, 2)};
    ApplySquadLosses(context, damage);
    for (int32_t g = 0; g < world->MovingGroupCount && g < WarDB::kMaxMovingGroups; ++g) {
        if (world->CarrierFree(g)) world->SetDestroyerClass(g);
    }
    for (int32_t side = 1; side <= 2; ++side) {
        if (before[side - 1] > 0 && CarrierCountOf(*world, side) == 0) context.nextDate = 0;
    }
    // Unlike the loop above, this ends the campaign even if the player's side had no carrier
    // before the mission.
    if (carrierPlane && CarrierCountOf(*world, context.side) == 0) context.nextDate = 0;
}

void TurnDamage(CampaignContext& context, DamageDB& damage, const CrewTallies& tallies, bool carrierPlane) {
    damage.crews.side2 += tallies.crewsLost[2];
    damage.crews.side1 += tallies.crewsLost[1];
    // Must come before the losses are applied, which would otherwise miss this mission's planes.
    damage.FinalizePlanes();
    if (PacificTheatre) {
        PacificCarrierSteps(context, damage, carrierPlane);
    } else {
        ApplySquadLosses(context, damage);
    }
}

CampaignDate CampaignEndTest(const EndTest& test) {
    if (test.wounded || test.nextDate == 0) return 0;
    // The next date is read into a context of its own, released on return, so the running
    // campaign's context stays as it is.
    ContextPtr next = NewCampaignContext();
    CopyText(next->campaignDir, test.campaignDir.c_str());
    next->side = test.side;
    if (!PacificTheatre) {
        return ReadDB(*next, test.database.c_str(), test.nextDate, test.balance) ? test.nextDate : 0;
    }
    if (!ReadPacificDB(*next, test.database.c_str(), test.nextDate, test.balance, test.japan, test.carrierPlane,
                       test.fighter)) {
        return 0;
    }
    const WarDB& world = *next->world;
    if (world.CountAirfields(test.side) == 0 && test.fighter && !test.carrierPlane && !test.japan) return 0;
    if (test.floatPlane && SeaplanePointCount(world, test.side) == 0) return 0;
    return test.nextDate;
}

void TurnPersonnel(Roster& roster, CampaignContext& context, const char* campaignDir, CampaignDate missionDate) {
    LogText("Debriefing begins\n");
    roster.UpdatePersonnel(MissionCrew, CrewCount, UnitName, context, campaignDir, missionDate);
    LogText("Debriefing done\n");
}

/*
 * Carries a European career from a debriefed turn to its next mission, and holds the
 * campaign-leaving and resupply steps that the Pacific turn shares. EuropeProgression chooses a
 * target on the present map, then reads the war at the next date to see whether the campaign goes
 * on and whether the base must move. If it doesn't go on, the career ends or SwitchCampaign
 * replaces the context, base, date and target. One transfer, target or linked mission is then
 * built, and its results go into the state files.
 */
#include "qarn/turn/Progression.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/Sitrep.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/LinkedMission.h"
#include "qarn/europe/TargetChoice.h"
#include "qarn/europe/TargetMission.h"
#include "qarn/europe/TransferMission.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/InfoProperties.h"
#include "qarn/run/Nations.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/StatusFile.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/CampaignStart.h"
#include "qarn/turn/TurnSteps.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"

#include <cstdio>
#include <string>

void LeaveCampaign(TurnState& turn) {
    // Reset before the write, so the file on disk is emptied too and the old campaign's losses
    // don't follow the player.
    turn.damage->Reset();
    turn.damage->Write(turn.campaignDir.c_str());
    LogText("Switching to next campaign\n");
    // Frees the context that callers may still point into; they must take the pointer again once a
    // new one is set.
    turn.context.reset();
    Wings.ResetUsage();
    Wings.Clear();
}

namespace {

constexpr double kShortestTransfer = 50000.0;
// A base changed this many missions back or fewer stays.
constexpr int32_t kMissionsAtABase = 3;
constexpr int32_t kDaysOfALink = 5;
constexpr int32_t kSquadronAircraft = 16;
constexpr int32_t kResupplyMissions = 5;
constexpr int32_t kQuickResupply = 4;
constexpr int32_t kSlowResupply = 6;
constexpr int32_t kFewCarAndTrainLosses = 15;
constexpr int32_t kManyCarAndTrainLosses = 51;

std::string DatabasePath(const std::string& campaign) { return "Qarn\\" + campaign + ".DB"; }

// Any side other than 1 reads the second half.
int32_t Half(const LossPair& pair, int32_t side) { return side == 1 ? pair.side1 : pair.side2; }

bool ValidAirfield(const WarDB& world, int32_t index) { return index >= 0 && index < world.AirfieldCount; }

// The player's fields of the context, as the builders read them.
void PlayerFields(CampaignContext& c, const TurnState& turn) {
    // Pilots and groupCut are not set here, unlike in the Pacific version; EuropeProgression sets
    // them just before the build.
    CopyText(c.planeKey, turn.status.planeKey.c_str());
    CopyText(c.unitName, UnitName);
    CopyText(c.campaignDir, turn.campaignDir.c_str());
    c.side = turn.side;
    c.fighter = turn.fighter;
    c.rank = turn.roster->rows[0].rank;
}

// The next mission's target town: from the player's special start (who then
// has no base), else at the preferred distance from the base, the other
// flights' special start given to the context where asked.
const char* ChooseTarget(CampaignContext& c, int32_t& base, bool otherStart) {
    const char* town;
    if (SpecialStart) {
        c.inXYPoint = SpecialStart->first;
        c.inXYPoint2 = SpecialStart->second;
        // Written to the caller's variable: a special start means flying without an airfield, and
        // the -1 goes into the status as well.
        base = -1;
        town = InXY(c, c.planeKey);
    } else {
        // Asked for on an ordinary turn, but not on the first mission of a new campaign.
        if (otherStart && SpecialStartOther) {
            c.inXYPoint = SpecialStartOther->first;
            c.inXYPoint2 = SpecialStartOther->second;
        }
        town = prefDistance(c, base, c.planeKey);
    }
    if (!town) {
        LogText("Cannot pick up target randomly\n");
        FatalError();
    }
    return town;
}

// The switch to the career's next campaign: its war database from its first
// day, a base on its map, the player back from captivity or hospital, and
// the briefing's opening. Returns the target town.
const char* SwitchCampaign(TurnState& turn, int32_t& base, CampaignDate& date) {
    LeaveCampaign(turn);
    const char* dir = turn.campaignDir.c_str();

    const std::string campaign = turn.conf.nextCampaign;
    const std::string path = DatabasePath(campaign);
    turn.context = NewCampaignContext();
    CampaignContext& c = *turn.context;
    CopyText(c.campaignDir, dir);
    LogText("Next campaign:\n");
    LogLine(path.c_str());
    RequireContainedName(path.c_str());
    if (!ReadDB(c, path.c_str(), 0, 0)) {
        LogText("War DB not found or bad");
        FatalError();
    }
    LogText("DB read\n");

    turn.status.planeKey = turn.conf.nextPlane;
    turn.status.campaign = campaign;
    // Deliberately re-derived from the next campaign's plane, which may fly
    // another role: its missions and scoring follow that plane. The
    // career's side stays the nation's.
    int32_t planeSide = 0;
    ClassifyEuropePlane(turn.status.planeKey.c_str(), planeSide, turn.fighter);
    turn.roster->victoryScoring = turn.fighter ? 1 : 0;
    // Copies the plane and role into the context, so it has to follow their change above and
    // precede the choice of start and base.
    PlayerFields(c, turn);
    // Must run before ChooseTarget, which takes a different path when SpecialStart is set.
    ChooseSpecialStart(c);
    base = PickNextCampaignBase(c);
    date = c.date;

    Roster& roster = *turn.roster;
    if (roster.PlayerAway) {
        // A copy: the event's date text comes from the same raw lookup.
        const std::string back = TheMessages.GetRaw(turn.side == 1 ? "rstReunitedRu" : "rstReunitedDe");
        roster.rows[0].AddEvent(c.date, back.c_str());
        BriefingNews += TheMessages.Get("YouAreBack");
        // Matches part of the name, so a longer campaign name containing either word also goes
        // without this text.
        roster.WriteSquadron(dir);
    } else if (campaign.find("Stalingrad2") == std::string::npos && campaign.find("Barbarossa") == std::string::npos) {
        BriefingNews += TheMessages.Get("Retrn");
    }
    BriefingNews += " \\n";
    BriefingNews += FormatText(TheMessages.Get(CampaignIntroKey(campaign.c_str())), campaign);
    BriefingNews += "\\n \\n";
    // Restarts the count of missions at a base, so TransferDestination proposes no voluntary move
    // right after the switch.
    turn.status.lastBaseChange = turn.missionNumber;
    return ChooseTarget(c, base, false);
}

}  // namespace

int32_t TransferDestination(const CampaignContext& now, const CampaignContext& ahead, int32_t base,
                            int32_t missionsSinceBaseChange) {
    // Two reasons to move are weighed: following an advancing front, which needs a stay and a
    // distance, and losing the base, which needs neither and overrides the first.
    const int32_t side = now.side;
    const WarDB& world = *now.world;
    int32_t destination = -1;
    const bool gained =
        side == 1 ? ahead.redTownCount > now.redTownCount : ahead.blueTownCount > now.blueTownCount;
    // The side's frontier town at the next date: side 2's towns lead the list.
    const int32_t frontier = side == 1 ? ahead.blueTownCount : ahead.blueTownCount - 1;
    // A base taken at mission 10 is kept through mission 13; at 14 the difference is 4 and a move
    // is allowed. The range tests guard the town lookup, and a town may lack a position.
    if (gained && missionsSinceBaseChange > kMissionsAtABase && ValidAirfield(world, base) && frontier >= 0 &&
        frontier < ahead.townCount && ahead.towns[frontier].position) {
        const Vec2 town = *ahead.towns[frontier].position;
        // Searched on the present map, since the transfer is flown now and the field must already
        // be the side's own.
        const int32_t nearest = world.NearestAirfield(town.x, town.y, side);
        if (ValidAirfield(world, nearest) &&
            PointDistance(world.Airfields[nearest].Points[0], world.Airfields[base].Points[0]) >= kShortestTransfer) {
            destination = nearest;
        }
    }
    const WarDB& next = *ahead.world;
    if (ValidAirfield(next, base) && next.Airfields[base].Side != side) {
        const Vec2 at = next.Airfields[base].Points[1];
        // Searched on the next date's map, so that the new field is one the side still holds then.
        destination = next.NearestAirfield(at.x, at.y, side);
    }
    return destination;
}

void ScheduleResupply(DamageDB& damage, bool groupCut, int32_t side) {
    // A resupply already under way is left alone; further cuts neither restart nor lengthen it.
    if (!groupCut || damage.resupply != 0) return;
    damage.resupply = kResupplyMissions;
    // Vehicle and rail losses of the player's side count together: 14 give a resupply of 4
    // missions, 15 to 50 keep the default of 5, and 51 or more give 6.
    const int32_t losses = Half(damage.vehicles, side) + Half(damage.rail, side);
    if (losses < kFewCarAndTrainLosses) {
        damage.resupply = kQuickResupply;
    } else if (losses >= kManyCarAndTrainLosses) {
        damage.resupply = kSlowResupply;
    }
}

NextMission ChooseNextMission(int32_t base, int32_t destination, CampaignDate missionDate, CampaignDate date) {
    // A move comes before any target. Without one, a gap of 4 days still links to the last
    // objective, while 5 days call for a fresh target.
    if (destination != -1 && destination != base) return NextMission::Transfer;
    return DaysBetween(missionDate, date) >= kDaysOfALink ? NextMission::Target : NextMission::Linked;
}

void EuropeProgression(TurnState& turn) {
    CampaignStatus& status = turn.status;
    const char* dir = turn.campaignDir.c_str();
    if (turn.eventLog) {
        std::fclose(turn.eventLog);
        turn.eventLog = nullptr;
    }
    CampaignContext* c = turn.context.get();
    PlayerFields(*c, turn);
    // A player away can't fly the next date, so the campaign is treated as finished and the next
    // one, if named, brings him back.
    if (turn.roster->PlayerAway) c->nextDate = 0;

    if (status.date != 0 && c->nextDate != 0) {
        const char* report = Sitrep(DatabasePath(status.campaign).c_str(), turn.side, status.missionDate,
                                    MissionBalance, status.date, MissionBalance);
        // Added before a switch can append its own text; a null report leaves the news unchanged.
        if (report) BriefingNews += "\\n" + std::string(report) + "\\n";
    }

    int32_t base = status.base;
    int32_t destination = -1;
    CampaignDate date = c->date;
    const char* town = nullptr;
    bool goesOn = false;
    if (c->nextDate != 0) {
        const WarDB& world = *c->world;
        // A base lost by the present date is replaced first, because the target's distance is
        // measured from it.
        if (ValidAirfield(world, base) && world.Airfields[base].Side != turn.side) {
            const Vec2 at = world.Airfields[base].Points[1];
            base = world.NearestAirfield(at.x, at.y, turn.side);
        }
        // A base lost, or one of a special start that no longer applies: a
        // base as a new campaign finds one.
        if (base < 0 && !SpecialStart) base = PickStartingBase(*c);
        // Holds for this campaign only: if the read below fails, SwitchCampaign supplies another
        // town, base and date.
        town = ChooseTarget(*c, base, true);

        ContextPtr ahead = NewCampaignContext();
        CopyText(ahead->campaignDir, dir);
        ahead->side = turn.side;
        if (ReadDB(*ahead, DatabasePath(status.campaign).c_str(), c->nextDate, MissionBalance)) {
            goesOn = true;
            // A special start has no airfield to move from, so the destination stays -1.
            if (!SpecialStart) {
                destination = TransferDestination(*c, *ahead, base, turn.missionNumber - status.lastBaseChange);
            }
        }
    }
    if (!goesOn) {
        if (turn.conf.nextCampaign.empty()) {
            LogText("It was the last mission\n");
            DropLastCampaignLine(dir);
            CommitCareerEnd(QarnExit::Done);
            turn.context.reset();
            FreeMessageTables();
            // Ends the process, so the switch below runs only when a next campaign is named.
            EndTurn(QarnExit::Done);
        }
        town = SwitchCampaign(turn, base, date);
        // The switch freed the old context; the earlier pointer must not be used any more.
        c = turn.context.get();
        destination = -1;
    }

    PlayerFields(*c, turn);
    c->availablePilots = kSquadronAircraft - turn.damage->squadLosses;
    // Cleared here so that ScheduleResupply sees only what the mission built below sets.
    c->groupCut = false;
    switch (ChooseNextMission(base, destination, status.missionDate, date)) {
    case NextMission::Transfer:
        TransferMission(*c, base, destination);
        // Set in the status before 'next' is copied from it, so the new count is saved.
        status.lastBaseChange = turn.missionNumber;
        break;
    case NextMission::Target: TargetMission(*c, base, town); break;
    case NextMission::Linked:
        LinkedMission(*c, base, town, status.target, status.objective.c_str(), MissionSuccess);
        break;
    }
    ScheduleResupply(*turn.damage, c->groupCut, turn.side);

    turn.damage->Write(dir);
    turn.kills->Write(dir);
    ClearPlaneClassCache();
    CampaignStatus next = status;
    next.date = c->nextDate;
    next.missionDate = c->date;
    const char* objective = GetOpName(c->opCode);
    next.objective = objective ? objective : "";
    next.target = c->targetPos;
    // After a transfer the player starts from the field he flew to; in the other cases the base
    // stays.
    next.base = destination != -1 && destination != base ? destination : base;
    next.squadron = SquadronNumber;
    next.balance = MissionBalance;
    WriteStatus(dir, next, StatusWrite::EuropeTurn);
    AddCampaignMission(dir, MissionFileName(c->date, 0, false).c_str());
    WriteInfoProperties(dir, InfoForm::AfterTurn, false, turn.side, turn.fighter, c->mapName, c->planeKey, c->date);
    FreeMessageTables();
}

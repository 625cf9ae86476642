/*
 * Carries a Pacific career from a debriefed turn to its next mission or to its end.
 * PacificProgression reads the war at the next date to learn whether the campaign goes on; if not,
 * it settles the war points and either closes the career in EndWar or replaces the turn's context
 * in SwitchCampaign. It then follows an operation link or picks a fresh site, in the main or the
 * second war database, and hands that context to the builder. What the builder leaves in the
 * context goes into the state files, so these are written after the build. WarPoints, SortieOfDay,
 * SortiesPerDay and BriefingNews are shared with the rest of the run.
 */
#include "qarn/turn/PacificProgression.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/PacificDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/loadout/AircraftRoles.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/OpLinks.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/SiteChoice.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/Documents.h"
#include "qarn/records/HallOfFame.h"
#include "qarn/records/KillSummary.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/InfoProperties.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/run/StatusFile.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/Progression.h"
#include "qarn/turn/SquadronUpdate.h"
#include "qarn/turn/TurnSteps.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <string>

namespace {

// Compared with the date of the mission just flown: 50228 can still end the war early, 50301 no
// longer can.
constexpr CampaignDate kLastWarEndTest = 50301;  // from March 1945 the war goes on to its end
constexpr int32_t kSquadronAircraft = 16;
// An index counted from 0, so the map must hold at least nine airfields for it to pass
// ValidAirfield.
constexpr int32_t kNewGuineaField = 8;
const char kDebriefingFile[] = "Qarn\\debrifing.txt";

// The special bases -1 (none) and -2 (carrier) fail this test too, so callers need no separate
// check before indexing Airfields.
bool ValidAirfield(const WarDB& world, int32_t index) { return index >= 0 && index < world.AirfieldCount; }

bool UsNavy() { return Nation == NationNo::UnitedStates && Service == ServiceNo::Navy; }

// The player's fields of a context, as the Pacific builder reads them.
void PlayerFields(CampaignContext& c, const TurnState& turn) {
    CopyText(c.planeKey, turn.status.planeKey.c_str());
    CopyText(c.unitName, UnitName);
    CopyText(c.campaignDir, turn.campaignDir.c_str());
    c.side = turn.side;
    // With 5 aircraft lost, 11 of the 16 pilots remain for the next mission.
    c.availablePilots = kSquadronAircraft - turn.damage->squadLosses;
    // Cleared before each build, because ScheduleResupply reads it afterwards from the context
    // that was built.
    c.groupCut = false;
    c.rank = turn.roster->rows[0].rank;
    c.fighter = turn.fighter;
    c.carrierBorne = turn.carrierBorne;
}

// The player's plane decides his side and role anew (a switch of campaign).
void ClassifyPlane(TurnState& turn) {
    // Reads the plane and campaign from the status, so both must already name the next campaign
    // when this runs.
    const char* plane = turn.status.planeKey.c_str();
    turn.side = GetPlaneSide(plane);
    turn.fighter = IsFighterPlane(plane);
    turn.carrierBorne = IsCarrierPlane(plane, turn.status.campaign.c_str(), CareerId, Service);
    turn.roster->victoryScoring = turn.fighter ? 1 : 0;
}

// The macros of the player's record, for the hall of fame.
void RecordMacros(const Roster& roster) {
    const PilotRecord& player = roster.rows[0];
    // From here on the placeholder holds the sorties of the player's own record, in place of the
    // mission number that LoadPacificTurnMessages put there.
    TheMessages.SetMacro("{SORTIES}", std::to_string(player.sorties).c_str());
    TheMessages.SetMacro("{AKILLS}", std::to_string(player.kills).c_str());
    TheMessages.SetMacro("{GKILLS}", std::to_string(player.ground).c_str());
}

// "Qarn\debrifing.txt": the text of the war's end or of the last turn; the
// campaign's war diary takes it after every turn.
void WriteDebriefingText(const char* text) {
    StateFile file;
    if (!file.Open(kDebriefingFile)) {
        LogText("Can't open ");
        LogLine(kDebriefingFile);
        FatalError();
    }
    file.Write(text);
    if (!file.Commit()) {
        LogText("Can't write ");
        LogLine(kDebriefingFile);
        FatalError();
    }
}

[[noreturn]] void EndWar(TurnState& turn) {
    HoldDataFolder();
    const char* dir = turn.campaignDir.c_str();
    // Picks the files by the final WarPoints, which the caller has already raised by the last
    // operation's points.
    const WarEndFiles files = WarEndFilesOf(WarPoints, turn.side, Nation);
    bool copied = false;
    // A nation without end files has a null name here; it then takes the same path as a failed
    // copy.
    if (files.mis) {
        copied = CopyTextFile(files.mis, (turn.campaignDir + "last.mis").c_str());
        if (copied) {
            char properties[64];
            // The name from the table is itself the format, with one %s for the language:
            // "Qarn\US(V)%s.properties" becomes "Qarn\US(V)_de.properties" in German. That is 24
            // characters, well within the buffer.
            std::snprintf(properties, sizeof properties, files.properties, WarEndSuffix(UiLanguage));
            CopyTextFileExpanding(properties, (turn.campaignDir + "last.properties").c_str());
            EndCampaignList(dir);
        }
    }
    // The campaign list is closed with EndCampaignList if the end mission was copied; otherwise
    // its last line is dropped, so that one of the two runs in either case.
    if (!copied) DropLastCampaignLine(dir);
    WriteDebriefingText(TheMessages.GetExpanded("WarIsOver"));

    CampaignStatus status = turn.status;
    // Zero stands for "no further day", as it does for nextDate in PacificProgression.
    status.date = 0;
    status.base = turn.status.base;
    status.squadron = SquadronNumber;
    // Taken from the global, since the points of the last operation were added there and not to
    // the status.
    status.warPoints = WarPoints;
    WriteStatus(dir, status, StatusWrite::PacificWarEnd);

    // The macros must be set before "recHall" is expanded for the hall of fame entry below.
    RecordMacros(*turn.roster);
    HallOfFame hall;
    hall.Read();
    hall.Insert(turn.points, TheMessages.GetExpanded("recHall"));
    ClearPlaneClassCache();
    // The last message text has been used by now; a lookup added below this line would come too
    // late.
    FreeMessageTables();
    CommitCareerEnd(QarnExit::Done);
    LogLine("\nLast Mission OK\n");
    EndTurn(QarnExit::Done);
}

// The switch to the career's next campaign; returns its base.
int32_t SwitchCampaign(TurnState& turn) {
    // Destroys the old context, so a pointer the caller took from turn.context is dead from here
    // on and must be fetched again.
    LeaveCampaign(turn);
    const char* dir = turn.campaignDir.c_str();

    const std::string campaign = turn.conf.nextCampaign;
    turn.status.campaign = campaign;
    // An empty name makes the caller treat the objective just flown as one of the main database
    // when it looks for a link.
    turn.status.secondDb.clear();
    turn.status.planeKey = turn.conf.nextPlane;
    // Must precede the database read, which takes the side, the carrier flag and the fighter flag
    // of the new plane.
    ClassifyPlane(turn);
    turn.context = NewCampaignContext();
    CampaignContext& c = *turn.context;
    CopyText(c.campaignDir, dir);
    c.side = turn.side;
    const std::string path = "Qarn\\" + campaign + ".DB";
    LogText("Next campaign:\n");
    LogLine(path.c_str());
    LogLine("32");
    // The campaign's name comes from the career's settings and becomes part of a path, so it is
    // checked before the file is read.
    RequireContainedName(path.c_str());
    if (!ReadPacificDB(c, path.c_str(), 0, 0, JapanRaid(turn), turn.carrierBorne, turn.fighter)) {
        LogText("War DB not found or bad");
        FatalError();
    }
    if (UsNavy()) c.world->UpgradeCarriers();
    LogText("DB read\n");
    SortiesPerDay = c.sorties;
    const int32_t base = PacificStartingBase(c, turn.side, turn.carrierBorne, JapanRaid(turn));

    Roster& roster = *turn.roster;
    // A player away reaches this point because PacificProgression sets nextDate to 0 for him,
    // which forces the switch.
    if (roster.PlayerAway) {
        // A copy: the event's date text comes from the same raw lookup.
        const std::string back = TheMessages.GetExpanded("rstReunited");
        roster.rows[0].AddEvent(c.date, back.c_str());
        BriefingNews += TheMessages.Get("YouAreBack");
        roster.WriteSquadron(dir);
    } else {
        BriefingNews += TheMessages.Get("Retrn");
    }
    // A backslash and the letter n, two characters in the text and not a line break.
    BriefingNews += " \\n";
    BriefingNews += TheMessages.GetExpanded((campaign + "Br").c_str());
    BriefingNews += "\\n \\n";
    turn.status.lastBaseChange = turn.missionNumber;
    PlayerFields(c, turn);
    c.opCode = -1;
    // The chosen site is not passed on. Only a negative result counts here: it stops the run
    // before a mission is tried in a campaign without a target.
    if (PickNextSite(c, false) < 0) {
        LogText("Cannot pick up target randomly\n");
        FatalError();
    }
    return base;
}

}  // namespace

WarEndFiles WarEndFilesOf(int32_t points, int32_t side, int32_t nation) {
    // Both comparisons are strict, so points equal to either limit give the historical end 'H'.
    const char outcome = points > Settings.WarVictory ? 'V' : points < Settings.WarDefeat ? 'D' : 'H';
    // Indexed by player (side 2, United States, Britain with Australia), then by outcome in the
    // order V, D, H, then by mission and properties. The numbers set in 'who' and 'kind' below
    // must keep this order.
    static const char* const kFiles[3][3][2] = {
        {{"Qarn\\Ja(V).mis", "Qarn\\Ja(V)%s.properties"},
         {"Qarn\\Ja(D).mis", "Qarn\\Ja(D)%s.properties"},
         {"Qarn\\Ja(H).mis", "Qarn\\Ja(H)%s.properties"}},
        {{"Qarn\\US(V).mis", "Qarn\\US(V)%s.properties"},
         {"Qarn\\US(D).mis", "Qarn\\US(D)%s.properties"},
         {"Qarn\\US(H).mis", "Qarn\\US(H)%s.properties"}},
        {{"Qarn\\UK(V).mis", "Qarn\\UK(V)%s.properties"},
         {"Qarn\\UK(D).mis", "Qarn\\UK(D)%s.properties"},
         {"Qarn\\UK(H).mis", "Qarn\\UK(H)%s.properties"}},
    };
    int who;
    // Side 2 is tested first, so the nation matters only for the other side.
    if (side == 2) {
        who = 0;
    } else if (nation == NationNo::UnitedStates) {
        who = 1;
    } else if (nation == NationNo::GreatBritain || nation == NationNo::Australia) {
        who = 2;
    } else {
        return WarEndFiles{nullptr, nullptr};
    }
    const int kind = outcome == 'V' ? 0 : outcome == 'D' ? 1 : 2;
    return WarEndFiles{kFiles[who][kind][0], kFiles[who][kind][1]};
}

const char* WarEndSuffix(int32_t language) {
    switch (language) {
    case LanguageNo::German: return "_de";
    case LanguageNo::French: return "_fr";
    case LanguageNo::Russian: return "_ru";
    // The empty suffix leaves the plain name, such as "Qarn\Ja(H).properties".
    default: return "";
    }
}

int32_t PacificStartingBase(const CampaignContext& c, int32_t side, bool carrierBorne, bool japanRaid) {
    // The carrier test comes first and so wins over a Japan raid.
    if (carrierBorne) {
        c.world->NoCarriers(side);
        return -2;
    }
    if (japanRaid) return -1;
    const WarDB& world = *c.world;
    int32_t base = world.PickAirfield(side);
    // A US player on this map gets the fixed field whatever PickAirfield returned, even -1.
    if (Nation == NationNo::UnitedStates && std::string(c.mapName) == "NewGuinea") {
        if (!ValidAirfield(world, kNewGuineaField)) {
            LogFormat("No airfield %d on the map %s\n", static_cast<int>(kNewGuineaField), c.mapName);
            FatalError();
        }
        base = kNewGuineaField;
    }
    if (base == -1) {
        LogText("Qarn: can't pickup starting base\n");
        FatalError();
    }
    return base;
}

int32_t PacificBase(const CampaignContext& context, int32_t base, bool carrierBorne) {
    if (carrierBorne) return -2;
    const WarDB& world = *context.world;
    // Also catches a stored -2 or -1 when the player's present plane is not carrier borne.
    if (base < 0) return world.PickAirfield(context.side);
    // Ownership is judged on the context's own date. An index past the end of the list is returned
    // as it came.
    if (ValidAirfield(world, base) && world.Airfields[base].Side != context.side) {
        const Vec2 at = world.Airfields[base].Points[1];
        return world.NearestAirfield(at.x, at.y, context.side);
    }
    return base;
}

void PacificProgression(TurnState& turn, PacificBuilder build) {
    if (!build) {
        LogText("Qarn: no Pacific mission builder\n");
        FatalError();
    }
    CampaignStatus& status = turn.status;
    const char* dir = turn.campaignDir.c_str();
    // The pointer is cleared with the close, so later code can't close or write the log again.
    if (turn.eventLog) {
        std::fclose(turn.eventLog);
        turn.eventLog = nullptr;
    }
    CampaignContext* c = turn.context.get();
    PlayerFields(*c, turn);
    // Without a next date the block below is skipped and goesOn stays false, which leads to the
    // next campaign or, if none is named, to the war's end.
    if (turn.roster->PlayerAway) c->nextDate = 0;

    int32_t base = status.base;
    int32_t destination = -1;
    bool goesOn = false;
    if (c->nextDate != 0) {
        base = PacificBase(*c, base, turn.carrierBorne);
        // A scratch context that holds the same campaign at its next date. It dies with this
        // block, so only goesOn and an airfield index are taken out of it.
        ContextPtr ahead = NewCampaignContext();
        CopyText(ahead->campaignDir, dir);
        ahead->side = turn.side;
        const bool raid = JapanRaid(turn);
        if (ReadPacificDB(*ahead, PacificDatabase(turn).c_str(), c->nextDate, MissionBalance, raid,
                          turn.carrierBorne, turn.fighter)) {
            const WarDB& next = *ahead->world;
            // Only a land-based fighter outside the raids needs an airfield of its side; bombers,
            // carrier planes and raids pass without one.
            const bool airfields =
                next.CountAirfields(turn.side) > 0 || !turn.fighter || turn.carrierBorne || raid;
            // A float plane needs at least one seaplane point of its side at the next date; other
            // planes pass.
            const bool seaplanes =
                !IsFloatPlane(status.planeKey.c_str()) || SeaplanePointCount(next, turn.side) > 0;
            goesOn = airfields && seaplanes;
            // Looks at the next date, where PacificBase looked at the present one. If field 5
            // falls to the other side by then and field 3 is nearest, the coming mission still
            // flies from 5 and the status stores 3 for the one after.
            if (!raid && ValidAirfield(next, base) && next.Airfields[base].Side != turn.side) {
                const Vec2 at = next.Airfields[base].Points[1];
                destination = next.NearestAirfield(at.x, at.y, turn.side);
            }
        }
        LogLine("33");
    }
    if (!goesOn) {
        // Operation points are added only when a campaign ends, and before the tests below, so
        // that they count towards the outcome.
        WarPoints += OperationPoints(*turn.damage, turn.side);
        if (turn.conf.nextCampaign.empty()) {
            LogText("It was last mission of last campaign\n");
            // EndWar does not return, so the code below can rely on a next campaign being named.
            EndWar(turn);
        }
        LogLine("36");
        // Points exactly on a limit do not end the war; the career then moves to the next
        // campaign.
        if (status.missionDate < kLastWarEndTest &&
            (WarPoints > Settings.WarVictory || WarPoints < Settings.WarDefeat)) {
            EndWar(turn);
        }
        base = SwitchCampaign(turn);
        c = turn.context.get();
        // An airfield found above is an index into the old campaign's map and means nothing on the
        // new one.
        destination = -1;
    }

    LogLine("38");
    PlayerFields(*c, turn);
    if (UsNavy() && c->world) c->world->UpgradeCarriers();
    ContextPtr second;
    if (c->secondDbName[0]) {
        second = NewCampaignContext();
        CopyText(second->campaignDir, dir);
        second->side = turn.side;
        const std::string path = std::string("Qarn\\") + c->secondDbName + ".DB";
        RequireContainedName(path.c_str());
        ReadPacificDB(*second, path.c_str(), c->date, MissionBalance, JapanRaid(turn), turn.carrierBorne,
                      turn.fighter);
        PlayerFields(*second, turn);
    }

    // Tells FollowOpLink which of the two databases the last objective belongs to.
    const bool flownInSecond = !status.secondDb.empty();
    int32_t mode = LinkMode::None;
    // A link lasts four days: after a gap of five or more the last objective is dropped and the
    // mode stays None, which means a fresh choice.
    if (DaysBetween(status.missionDate, c->date) >= 5) {
        c->opCode = -1;
    } else {
        mode = FollowOpLink(*c, status.objective.c_str(), MissionSuccess, flownInSecond);
    }
    LogLine("40");
    CampaignContext* built = c;
    // Without a second context the link is built in the main one; the SecondDatabase case would
    // otherwise use a null pointer.
    if (mode == LinkMode::SecondDatabase && !second) mode = LinkMode::Linked;
    switch (mode) {
    case LinkMode::None: {
        c->opCode = -1;
        CampaignContext* first = c;
        CampaignContext* fallback = second.get();
        if (second) {
            second->opCode = -1;
            second->lastOpCode = c->lastOpCode;
            // One time in three the second database is tried first: a draw of 7 leaves 1 and
            // swaps, while 6 and 8 do not. The other context becomes the fallback.
            if (CrtRand() % 3 == 1) std::swap(first, fallback);
        }
        // The flag is false just when a fallback exists, since a negative site is then handled
        // below by trying the other context.
        int32_t site = PickNextSite(*first, !fallback);
        built = first;
        if (site < 0 && fallback) {
            site = PickNextSite(*fallback, true);
            built = fallback;
        }
        LogLine("41");
        // 'base' is an index into the main database's airfields, so a mission built in the second
        // one gets -1, no airfield. No objective is linked, hence the empty name.
        build(*built, built == c ? base : -1, site, status.target.x, status.target.y, "", true, true);
        break;
    }
    // Both modes build the same way and differ only in the link flag passed at the end.
    case LinkMode::Linked:
    case LinkMode::LinkedUnflagged: {
        const int32_t site = PickNextSite(*c, true);
        build(*c, base, site, status.target.x, status.target.y, status.objective.c_str(), MissionSuccess,
              mode == LinkMode::Linked);
        break;
    }
    case LinkMode::SecondDatabase: {
        // The link was found through the main context, so its operation code must be copied before
        // a site is picked in the second one.
        second->opCode = c->opCode;
        second->lastOpCode = c->lastOpCode;
        const int32_t site = PickNextSite(*second, true);
        built = second.get();
        build(*second, -1, site, status.target.x, status.target.y, status.objective.c_str(), MissionSuccess, true);
        break;
    }
    }
    // Must come before the damage file is written, or a newly scheduled resupply would be lost
    // with the process.
    ScheduleResupply(*turn.damage, built->groupCut, turn.side);

    turn.damage->Write(dir);
    turn.kills->Write(dir);
    HoldDataFolder();
    AppendDiaryFile((turn.campaignDir + "WarDiary.txt").c_str(), kDebriefingFile);
    ClearPlaneClassCache();
    LogFormat("flown:%d sorties:%d\n", static_cast<int>(SortieOfDay), static_cast<int>(SortiesPerDay));

    // Starts as a copy, so fields not set below carry over, among them the plane and campaign that
    // a switch changed.
    CampaignStatus next = status;
    NextPacificSortie(built->date, c->nextDate, SortieOfDay, SortiesPerDay, next.date, next.sortie);
    // Comes back on the next turn as flownInSecond, so it must name the second database only if
    // the mission was built there.
    next.secondDb = built == c ? std::string() : std::string(c->secondDbName);
    next.missionDate = built->date;
    next.missionSortie = SortieOfDay;
    const char* objective = GetPacificOpName(built->opCode);
    // An operation without a name yields null, which a string can't be made from.
    next.objective = objective ? objective : "";
    next.target = built->targetPos;
    for (int i = 0; i < 3; ++i) next.flightSizes[i] = PlayerFlightSizes[i];
    next.crewMark = CrewMark;
    // The next mission flies from the airfield the player's side keeps.
    next.base = destination >= 0 ? destination : base;
    next.squadron = SquadronNumber;
    next.balance = MissionBalance;
    next.warPoints = WarPoints;
    WriteStatus(dir, next, StatusWrite::PacificTurn);
    AddCampaignMission(dir, MissionFileName(built->date, SortieOfDay, true).c_str());
    WriteInfoProperties(dir, InfoForm::AfterTurn, true, turn.side, turn.fighter, c->mapName, c->planeKey,
                        built->date);
    RecordMacros(*turn.roster);
    HallOfFame hall;
    hall.Read();
    hall.WriteCampaignCopy(dir);
    // Takes the hall's 'unreadable' result, so the hall must have been read first.
    WriteDocumentsList(dir, hall.unreadable);
    // 'c' and 'built' point into these contexts, so their last use has to stay above.
    second.reset();
    turn.context.reset();
    FreeMessageTables();
    CommitTurn(QarnExit::Done);
    LogLine("\nNext Mission OK\n");
    EndTurn(QarnExit::Done);
}

/*
 * Turns a flown mission's crew list and damage records into the text the player reads, either the
 * European debriefing or the Pacific report. Each writer first counts the crew's fates, writes its
 * sections in order, moves the balance by those counts and then asks CampaignEndTest whether the
 * campaign is over. The closing text depends on that answer and on the moved values.
 * MissionBalance, WarPoints and the message macros are shared state, so the order of the steps
 * matters and a second call in the same process would add the points again. The remaining
 * functions store the player's victories and log the tallies.
 */
#include "qarn/turn/Debriefing.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/CountWords.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/Documents.h"
#include "qarn/records/KillSummary.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/turn/SquadronUpdate.h"
#include "qarn/world/WorldRecords.h"

#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include <cstring>
#include <string>

namespace {

// A squadron of 16 runs out of aircraft at 12 missing, short above 6.
constexpr int32_t kSquadronAircraft = 16;
// With these limits, 6 missing aircraft bring no remark, 7 to 11 the shortage text and 12 or more
// the text for having run out.
constexpr int32_t kOutOfAircraft = 12;
constexpr int32_t kShortOfAircraft = 6;
constexpr int32_t kManyOwnLosses = 5;
const char kSixBlanks[] = "      ";

// A null file drops the text, so callers need no check of their own.
void Put(std::FILE* file, const std::string& text) {
    if (file) WriteText(file, text.c_str());
}

// A text of the message file written as its own format (a "%%" prints one
// percent sign), or with its number.
void PutRaw(std::FILE* file, const char* key) { Put(file, FormatText(TheMessages.GetRaw(key))); }
void PutRaw(std::FILE* file, const char* key, int32_t n) { Put(file, FormatText(TheMessages.GetRaw(key), n)); }
void PutExpanded(std::FILE* file, const char* key) { Put(file, TheMessages.GetExpanded(key)); }

bool IsNone(const char* name) { return std::strcmp(name, "None") == 0; }

// Sides other than 1 and 2 become 0, which keeps the value usable as an array index and lets
// callers leave such entries out.
int32_t SideIndex(int32_t side) { return side == 1 || side == 2 ? side : 0; }

// A side other than 1 reads the second half, so the caller has to pass a real side.
int32_t Half(const LossPair& pair, int32_t side) { return side == 1 ? pair.side1 : pair.side2; }

// "<campaign>RuDb" and its kin by nation; none for a nation without one.
std::string ClosingKey(const std::string& campaign) {
    // The position in the list is the nation's number, so the null entry has to stay to keep the
    // later ones in place. A null or a number outside the range gives an empty key, and the caller
    // then writes no closing text.
    static const char* const kParts[] = {"Ru", "De", "Fi", "Hu", "Us", "Fr", nullptr, "Ro", "Pl", "Gb", "Sk"};
    if (Nation < 0 || Nation > NationNo::Slovakia || !kParts[Nation]) return std::string();
    return campaign + kParts[Nation] + "Db";
}

// The campaign's end in the European text: the squadron's rating by the
// moved balance, the enemy's and our losses of the campaign, the closing text.
void WriteCampaignEnd(std::FILE* file, const DebriefInput& in) {
    // The balance runs in opposite directions: low values favour side 1 and high ones the other
    // side. A balance of -12 rates GOOD for side 1 and BAD for the other, and 0 is BAD for both.
    const bool red = in.side == 1;
    const int32_t b = MissionBalance;
    const char* rating;
    if (red) {
        rating = b < -15 ? "dbrRuSqEXCELLENT" : b < -10 ? "dbrRuSqGOOD" : b < 0 ? "dbrRuSqOK" : "dbrRuSqBAD";
    } else {
        rating = b > 15 ? "dbrDeSqEXCELLENT" : b > 10 ? "dbrDeSqGOOD" : b > 0 ? "dbrDeSqOK" : "dbrDeSqBAD";
    }
    PutRaw(file, rating);

    const DamageDB& d = *in.damage;
    const int32_t enemy = OppositeSide(in.side);
    const struct {
        const char* key;
        int32_t n;
    } losses[] = {
        {"dbrNplanes", Half(d.aircraft, enemy)}, {"dbrNships", Half(d.ships, enemy)},
        {"dbrNtanks", Half(d.armour, enemy)},    {"dbrNguns", Half(d.artillery, enemy)},
        {"dbrNwagons", Half(d.rail, enemy)},     {"dbrNcars", Half(d.vehicles, enemy)},
    };
    // The heading is written only when at least one loss is not zero, so it never stands without a
    // line below it.
    bool any = false;
    for (const auto& loss : losses) any = any || loss.n != 0;
    if (any) {
        PutRaw(file, red ? "dbrRuEnemyLost" : "dbrDeEnemyLost");
        for (const auto& loss : losses) {
            if (loss.n != 0) PutRaw(file, loss.key, loss.n);
        }
    }
    const int32_t ownPlanes = Half(d.aircraft, in.side);
    // Own losses are mentioned from 5 aircraft on; 4 or fewer are passed over.
    if (ownPlanes >= kManyOwnLosses) PutRaw(file, red ? "dbrRuWeLost" : "dbrDeWeLost", ownPlanes);

    const std::string key = ClosingKey(in.campaign);
    if (!key.empty()) Put(file, "\n \n" + std::string(TheMessages.GetRaw(key.c_str())) + "\n");
}

// The named pilots of the Pacific forces, in groups of the player's three
// flights.
void WritePilots(std::FILE* file, const DebriefInput& in) {
    const int32_t a = in.flightSizes[0], b = in.flightSizes[1], c = in.flightSizes[2];
    int32_t k = 0;
    for (int32_t i = 0; i < in.crewCount && i < kMaxCrew; ++i) {
        const CrewEntry& e = in.crew[i];
        if (IsNone(e.firstName) || IsNone(e.lastName)) continue;
        Put(file, std::string(e.lastName) + " ");
        ++k;
        if ((k == a && b + c == 0) || (k == a + b && c == 0) || k == a + b + c) {
            Put(file, " \n");
        } else if (k == a || k == a + b) {
            Put(file, std::string("\n") + kSixBlanks);
        }
    }
}

// The Pacific closing text of a campaign that ends: the war's, else the
// operation's by its points.
void WritePacificClosing(std::FILE* file, const DebriefInput& in, int32_t operationPoints) {
    const std::string& name = in.campaign;
    if (WarPoints > Settings.WarVictory) {
        Put(file, TheMessages.GetExpanded(("WarVictoryDb:" + name).c_str(), "WarVictoryDb"));
    } else if (WarPoints < Settings.WarDefeat) {
        Put(file, TheMessages.GetExpanded(("WarDefeatDb:" + name).c_str(), "WarDefeatDb"));
    } else {
        const char* word = operationPoints > Settings.OperationVictory   ? "Victory"
                           : operationPoints < Settings.OperationDefeat ? "Defeat"
                                                                         : "";
        Put(file, TheMessages.GetExpanded((name + "Db" + word).c_str(), (name + "Db").c_str()));
    }
}

}  // namespace

// Keeps two sets of counts. Those by side cover every crew of sides 1 and 2, while the own counts
// take only pilots found in the squadron's roster. A roster pilot who went down, bailed out and
// was captured adds to ownDown and ownCaptured but not to ownKilled.
CrewTallies CountCrewTallies(const CrewEntry* crew, int32_t count, const Roster& roster) {
    CrewTallies t;
    for (int32_t i = 0; i < count && i < kMaxCrew; ++i) {
        const CrewEntry& e = crew[i];
        const int32_t s = SideIndex(e.side);
        if (s) {
            t.groundKills[s] += e.groundKills;
            if (e.down) {
                ++t.planesDown[s];
                if (!e.bailedOut) ++t.crewsLost[s];
            }
        }
        // From here on only crews that went down matter, so a capture is counted only together
        // with a lost aircraft.
        if (!e.down) continue;
        if (!roster.IsSquadronPilot(e.firstName, e.lastName)) continue;
        ++t.ownDown;
        if (!e.bailedOut) ++t.ownKilled;
        if (e.captured) ++t.ownCaptured;
    }
    return t;
}

// The first test that holds decides, so the order is part of the rule. Two killed and one captured
// make 3 and give "(L)" whatever the other counts are. The empty suffix remains for one or two
// killed or captured when no earlier test held.
const char* VerdictSuffix(const CrewTallies& t, int32_t playerSide) {
    const int32_t own = SideIndex(playerSide);
    const int32_t other = SideIndex(OppositeSide(playerSide));
    if (t.ownKilled + t.ownCaptured > 2) return "(L)";
    if (t.planesDown[own] - t.planesDown[other] > 3) return "(V)";
    if (t.ownDown == 0) return "(Q)";
    if (t.ownKilled == 0 && t.ownCaptured == 0) return "(A)";
    return "";
}

bool WriteEuropeDebriefing(std::FILE* file, DebriefInput& in) {
    const CrewTallies t = CountCrewTallies(in.crew, in.crewCount, *in.roster);
    const char* suffix = VerdictSuffix(t, in.side);
    const std::string nation = in.side == 1 ? "Ru" : "De";
    const int32_t own = SideIndex(in.side);
    const int32_t other = SideIndex(OppositeSide(in.side));

    in.roster->AceEvents(in.crew, in.crewCount, UnitName, *in.context, file);
    Put(file, "\n");

    // Roster row 0 is the player. Being absent is tested before a wound, so a player who is both
    // gets the text for his absence, and the score counts only when neither applies.
    const PilotRecord& player = in.roster->rows[0];
    if (player.absent == 1) {
        PutRaw(file, ("dbr" + nation + "DEAD").c_str());
    } else if (player.absent == 2) {
        PutRaw(file, ("dbr" + nation + "CAPTURED").c_str());
    } else if (player.wounded) {
        PutRaw(file, ("dbr" + nation + "WOUNDED").c_str());
    } else {
        // The limits belong to the lower grade: 500 is still GOOD, 150 still OK and 0 is OK, while
        // -1 is BAD. The verdict's suffix is used only in this branch.
        const char* word = in.score < 0 ? "BAD" : in.score > 500 ? "EXCELLENT" : in.score > 150 ? "GOOD" : "OK";
        Put(file, FormatText(TheMessages.GetRawWithSuffix(("dbr" + nation + word).c_str(), suffix)));
    }
    Put(file, "\n \n");

    // One aircraft has a text of its own without a number; from two on the count is put into the
    // text.
    if (t.planesDown[own] == 1) {
        PutRaw(file, "dbrLOST1");
    } else if (t.planesDown[own] > 1) {
        PutRaw(file, "dbrLOST", t.planesDown[own]);
    }
    if (t.planesDown[own] > 0) Put(file, "\n");
    if (t.planesDown[other] == 1) {
        PutRaw(file, "dbrKILL1");
    } else if (t.planesDown[other] > 1) {
        PutRaw(file, "dbrKILL", t.planesDown[other]);
    }
    if (t.planesDown[other] > 0) Put(file, "\n");

    DamageDB& damage = *in.damage;
    // This has to run before the tests below, which read the resupply mark and the losses from the
    // same record. A resupply hides any shortage text.
    SquadronSupply(damage, t.ownDown, false);
    if (damage.resupply == 1) {
        PutRaw(file, "RESUPPLIED");
    } else if (damage.squadLosses >= kOutOfAircraft) {
        PutRaw(file, (nation + "OUT").c_str());
    } else if (damage.squadLosses > kShortOfAircraft) {
        // The text gets the aircraft left, not those missing: 9 missing of 16 print 7.
        PutRaw(file, (nation + "SHORTAGE").c_str(), kSquadronAircraft - damage.squadLosses);
    }

    EndTest test;
    test.database = in.database;
    test.campaignDir = in.campaignDir;
    test.nextDate = in.context->nextDate;
    // A wound counts for the end test only while the player is still with the squadron.
    test.wounded = player.wounded && player.absent == 0;
    // The balance is moved before it is copied into the test, and WriteCampaignEnd rates the
    // squadron by the same moved value.
    MoveBalance(MissionBalance, t);
    test.balance = MissionBalance;
    // CampaignEndTest answers 0 when the campaign ends; the function returns the reverse sense,
    // true for an end.
    const bool ends = CampaignEndTest(test) == 0;

    if (ends) {
        WriteCampaignEnd(file, in);
    } else {
        // The kill summary appears only while the campaign goes on; at its end the closing text
        // takes its place.
        in.kills->PrintKills(file);
    }
    Put(file, "\n \n");
    return ends;
}

bool WritePacificReport(std::FILE* file, DebriefInput& in) {
    const CrewTallies t = CountCrewTallies(in.crew, in.crewCount, *in.roster);
    AfterActionRecord& r = *in.report;

    Put(file, Service == ServiceNo::Navy
                  ? "SOUND samples/sounds/CarrierJAPAN1.wav\n"
                  : "SOUND samples/sounds/Airbase1.wav samples/sounds/Airbase2.wav samples/sounds/Airbase3.wav\n");
    PutExpanded(file, "repHeader");
    Calendar calendar;
    calendar.SetDate(r.date);
    calendar.SetDateMacros();
    // The date and time macros must be set before the texts that follow, because PutExpanded fills
    // in whatever values stand at that moment.
    SetTimeMacros(r.times);

    PutExpanded(file, "repDate");
    PutExpanded(file, "repTimeTO");
    // Contact, target and return lines appear only for recorded times; the take-off line is
    // written without that test.
    if (r.Recorded(AfterActionRecord::Contact)) PutExpanded(file, "repTimeContact");
    if (r.Recorded(AfterActionRecord::Target)) PutExpanded(file, "repTimeTarget");
    if (r.Recorded(AfterActionRecord::Return)) PutExpanded(file, "repTimeBack");
    Put(file, "\n");

    PutExpanded(file, "repMission");
    PutExpanded(file, r.objectiveKey.c_str());
    Put(file, "\n");

    PutExpanded(file, "repForces");
    // Plane and count macros are overwritten for each type, so each pair has to be set directly
    // before its text.
    SetPlaneMacro(r.own[0].name.c_str());
    SetExactCountMacros(r.own[0].count);
    PutExpanded(file, "repOwn");
    Put(file, kSixBlanks);
    WritePilots(file, in);
    // Entry 0 was written above with the pilots' names, so the other own types start at 1.
    for (int32_t i = 1; i < r.ownCount && i < AfterActionRecord::kMaxTypes; ++i) {
        SetPlaneMacro(r.own[i].name.c_str());
        SetExactCountMacros(r.own[i].count);
        PutExpanded(file, "repOtherFriendly");
    }
    // Enemy types come from the crew list whether or not they were met, so without a recorded
    // contact they stay out of the report.
    if (r.enemyCount > 0 && r.Recorded(AfterActionRecord::Contact)) {
        for (int32_t i = 0; i < r.enemyCount && i < AfterActionRecord::kMaxTypes; ++i) {
            SetPlaneMacro(r.enemy[i].name.c_str());
            SetExactCountMacros(r.enemy[i].count);
            SetApproxCountMacro(r.enemy[i].count);
            if (i == 0) {
                Put(file, "\n");
                PutExpanded(file, "repFirstEnemy");
            } else {
                PutExpanded(file, "repOtherEnemy");
            }
        }
        Put(file, "\n");
    }

    PutExpanded(file, "repResults");
    in.roster->ReportEnemyLosses(in.crew, in.crewCount, UnitName, file);
    in.roster->ReportOwnLosses(in.crew, in.crewCount, UnitName, file);

    const ShipTally& ships = in.ships;
    if (ships.Any()) Put(file, "\n");
    // Only the first matching text is written, and carriers come before warships: one carrier and
    // three warships sunk give the single carrier text alone.
    if (ships.enemyCarriersSunk == 1) {
        PutExpanded(file, "repCVkill");
    } else if (ships.enemyCarriersSunk > 1) {
        SetExactCountMacros(ships.enemyCarriersSunk);
        PutExpanded(file, "repCVkills");
    } else if (ships.enemyWarshipsSunk == 1) {
        PutExpanded(file, "repCAkill");
    } else if (ships.enemyWarshipsSunk > 1) {
        SetExactCountMacros(ships.enemyWarshipsSunk);
        PutExpanded(file, "repCAkills");
    }
    if (ships.ownCarriersLost + ships.ownWarshipsLost != 0) PutExpanded(file, "repFleetLosses");
    // The count placeholders past the own types' loop: the closing texts
    // find 0 there.
    SetExactCountMacros(0);
    Put(file, "\n \n");

    // End of the campaign and the points.
    const PilotRecord& player = in.roster->rows[0];
    EndTest test;
    test.database = in.database;
    test.campaignDir = in.campaignDir;
    test.nextDate = in.context->nextDate;
    test.wounded = player.wounded && player.absent == 0;
    MovePacificBalance(MissionBalance, t, ships);
    DamageDB& damage = *in.damage;
    damage.FinalizePlanes();
    // The points are taken after the planes are finalized in the same record, and they join
    // WarPoints before the closing text compares that total with the war's limits.
    const int32_t points = OperationPoints(damage, in.side);
    WarPoints += points;
    PacificCarrierSteps(*in.context, damage, in.carrierPlane);
    // The test copied the next date before the carrier steps ran, so a date that stands at 0 after
    // them has to be carried over here.
    if (in.context->nextDate == 0) test.nextDate = 0;
    test.balance = MissionBalance;
    test.japan = in.campaign.find("Japan") != std::string::npos;
    test.carrierPlane = in.carrierPlane;
    test.fighter = in.fighter;
    test.floatPlane = in.floatPlane;
    test.side = in.side;
    const bool ends = CampaignEndTest(test) == 0;
    if (ends) WritePacificClosing(file, in, points);

    // Unlike the European text, the Pacific kill summary goes to a file of its own, whether the
    // campaign ends or not. A failure here stops the run before RunDebrief commits the report, so
    // no report is left either.
    StateFile summary;
    if (!summary.Open((in.campaignDir + "Summary.txt").c_str())) {
        LogText("Can't open ");
        LogLine((in.campaignDir + "Summary.txt").c_str());
        FatalError();
    }
    in.kills->PrintKills(summary.Stream());
    if (!summary.Commit()) {
        LogText("Can't write ");
        LogLine((in.campaignDir + "Summary.txt").c_str());
        FatalError();
    }
    return ends;
}

// Without a victory nothing is touched. A Pacific turn appends the text as a document, and every
// other pass adds it to the list in "kills.dat".
void WriteKillRecord(const char* campaignDir, const EventLogPass& pass) {
    if (pass.playerKills <= 0) return;
    const std::string dir = campaignDir ? campaignDir : "";
    if (pass.pass == EventPass::PacificTurn) {
        AppendDocument(dir.c_str(), "AirKills", pass.killText.c_str());
        return;
    }
    // No line (a victory past the text's capacity): no empty list made.
    if (pass.killText.empty()) return;
    LogText("reporting a kill\n");
    const std::string path = dir + "kills.dat";
    RequireContainedName(path.c_str());
    // A last line without its line end (a copy cut short) is ended first, so
    // the victory starts a line of its own.
    StateFile out;
    if (!out.OpenAppendingLines(path.c_str())) {
        LogText("Can't open ");
        LogLine(path.c_str());
        FatalError();
    }
    out.Write(pass.killText.c_str());
    if (!out.Commit()) {
        LogText("Can't write ");
        LogLine(path.c_str());
        FatalError();
    }
}

void LogTallies(const CrewTallies& t) {
    // The parameters take side 2 first to match the printed order, so the calls below pass index 2
    // before index 1. Crews of other sides are not in these figures.
    const auto line = [](int32_t side2, int32_t side1) {
        if (PacificTheatre) {
            LogFormat("Axis: %d  Allies: %d\n", side2, side1);
        } else {
            LogFormat("German: %d  Russian: %d\n", side2, side1);
        }
    };
    LogText("Plane losses. \n");
    line(t.planesDown[2], t.planesDown[1]);
    LogText("Crew losses. \n");
    line(t.crewsLost[2], t.crewsLost[1]);
    LogText("Ground kills. \n");
    line(t.groundKills[2], t.groundKills[1]);
}

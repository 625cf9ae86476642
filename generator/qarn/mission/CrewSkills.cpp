/*
 * Decides how well the aircraft of a flight fly and who sits in them. The mission writer calls it
 * flight by flight: DrawSkills fills four slots by chance, SeatCrew appends the aircraft to
 * MissionCrew and returns roster rows, SkillFromScore replaces the draw for seated roster pilots,
 * and CorrectForDifficulty shifts the result last. CrewCount, the crew table and the random
 * sequence carry over from one flight to the next, so the order of flights changes who is seated
 * and what is drawn.
 */
#include "qarn/mission/CrewSkills.h"

#include "qarn/campaign/Flight.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/NameClassTables.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int32_t Held(int32_t skill) { return skill < 0 ? 0 : skill > 3 ? 3 : skill; }

// A roster row for an aircraft of the squadron: the player in his own place,
// else the senior officer leads, the deputy flies third of four, juniors
// the rest. -1 when the roster has no free pilot.
bool leaderSeated = false;

bool OwnPacificFlight(const MissionRecord& mission, int32_t f) {
    return f >= 0 && (f == mission.playerGroup || f == mission.ownGroup2 || f == mission.ownGroup3);
}

// The player's place is tested first, so with playerNum 0 he leads in place of the senior officer.
// In another flight of four the slots ask for senior, junior, deputy, junior; in a flight of three
// slot 2 is a junior too. The finders receive the crew seated so far.
int FindPilot(const MissionRecord& mission, int32_t flightIndex, int32_t k) {
    const Roster* roster = TheRoster;
    const int32_t planes = mission.flights[flightIndex].Planes;
    if (flightIndex == mission.playerGroup + mission.playerFlightOffset && k == mission.playerNum) {
        LogText("It is your place\n");
        return roster ? 0 : -1;
    }
    if (!roster) return -1;
    if (k == 0) {
        LogText("Senior officer found\n");
        return roster->FindSenior(MissionCrew, CrewCount);
    }
    if (k == 2 && planes == 4) {
        LogText("Deputy commander found\n");
        return roster->FindLeader(MissionCrew, CrewCount);
    }
    LogText("Junior pilot found\n");
    return roster->FindJunior(MissionCrew, CrewCount);
}

}  // namespace

// The number of draws depends on the base skill: one for 0, two for 1 and 2, three for 3, none
// otherwise. Adding or dropping a draw shifts the random results of whatever is drawn later.
void DrawSkills(const Flight& flight, int32_t (&slots)[4], bool uncapped) {
    for (int32_t& slot : slots) slot = flight.Skill;
    switch (flight.Skill) {
    case 0:
        if (CrtRand() % 2 == 1) slots[0] = 1;
        break;
    case 1:
        if (CrtRand() % 4 == 1) slots[0] = 2;
        CrtRand();  // drawn and not used: its place in the sequence counts
        break;
    case 2:
        if (CrtRand() % 4 == 1) slots[1] = 1;
        if (CrtRand() % 3 == 1) slots[3] = 1;
        break;
    case 3:
        // A flight of base skill 3 keeps its leader at 3, while the wingmen usually drop: slot 1
        // in about two of three draws, slot 2 in three of four, slot 3 to 2 or 1 with even chance.
        if (CrtRand() % 3 != 1) slots[1] = 2;
        if (CrtRand() % 4 != 1) slots[2] = 2;
        slots[3] = CrtRand() % 2 == 1 ? 2 : 1;
        break;
    default: break;
    }
    if (!uncapped && flight.Plane && IsBomberSkillPlane(flight.Plane->plane)) {
        for (int32_t& slot : slots) {
            if (slot > Settings.MaxBomberSkill) slot = Settings.MaxBomberSkill;
        }
    }
}

int32_t SkillFromScore(int32_t sorties, int32_t airKills, int32_t groundKills, const char** word) {
    // The sum is taken in 64 bits so that large counts cannot overflow. Three sorties with one air
    // and one ground victory give 5 + 2 + 3 = 10, the first Veteran score.
    const int64_t score = 5 * static_cast<int64_t>(airKills) + 2 * static_cast<int64_t>(groundKills) + sorties;
    static const char* const kWords[4] = {"Rookie", "Novice", "Veteran", "Ace"};
    const int32_t skill = score < 3 ? 0 : score < 10 ? 1 : score < 31 ? 2 : 3;
    if (word) *word = kWords[skill];
    return skill;
}

void CorrectForDifficulty(int32_t flightSide, int32_t playerSide, int32_t (&slots)[4]) {
    int32_t change = 0;
    if (Settings.CampaignAI == 0) change = flightSide == playerSide ? 1 : -1;
    if (Settings.CampaignAI == 2) change = flightSide == playerSide ? -1 : 1;
    // On Easy the player's side turns 3 2 2 1 into 3 3 3 2 and the other side's becomes 2 1 1 0.
    // With no change the slots are still held to 0 to 3.
    for (int32_t& slot : slots) slot = Held(slot + change);
}

bool IsOwnSquadronWing(const char* wingName) {
    const std::size_t length = std::strlen(wingName);
    return length >= 2 && std::string(wingName, length - 2) == UnitName;
}

void SeatCrew(const MissionRecord& mission, int32_t flightIndex, int32_t (&rows)[4]) {
    const Flight& flight = mission.flights[flightIndex];
    const char* planeKey = flight.Plane ? flight.Plane->plane : "";
    const int32_t side = GetPlaneSide(planeKey) == 1 ? 1 : 2;
    const bool ownSquadron =
        PacificTheatre ? OwnPacificFlight(mission, flightIndex) : IsOwnSquadronWing(flight.Name);
    const bool playerFlight = flightIndex == mission.playerGroup + mission.playerFlightOffset;
    for (int32_t& row : rows) row = -1;
    for (int32_t k = 0; k < flight.Planes && k < 4; ++k) {
        if (CrewCount >= kMaxCrew) {
            LogFormat("Maximum %d aircraft allowed in a mission\n", static_cast<int>(kMaxCrew));
            FatalError();
        }
        CrewEntry& entry = MissionCrew[CrewCount];
        std::snprintf(entry.aircraftName, sizeof entry.aircraftName, "%s%d", flight.Name, static_cast<int>(k));
        CopyText(entry.planeKey, planeKey);
        entry.side = side;
        // A lone aircraft in the ace's flight goes to the ace before the squadron test, and its
        // row stays -1, so no roster score replaces its drawn skill.
        if (flight.Planes == 1 && flightIndex == mission.aceFlight) {
            LogText("Ace\n");
            CopyText(entry.firstName, "Ace");
            CopyText(entry.lastName, mission.aceName.c_str());
        } else if (ownSquadron) {
            LogText("Processing our squad member: ");
            LogFormat("Group # %d, Pilot # %d\n", static_cast<int>(flightIndex), static_cast<int>(k));
            const int row = FindPilot(mission, flightIndex, k);
            // With no free pilot the entry keeps the names it had before, "None" after the mission
            // writer's reset, and the aircraft still counts.
            if (row >= 0) {
                const PilotRecord& pilot = TheRoster->rows[row];
                CopyText(entry.firstName, pilot.firstName);
                CopyText(entry.lastName, pilot.lastName);
                CopyText(entry.rankText, TheMessages.Get(RankKey(side, pilot.rank).c_str()));
                LogText(pilot.firstName);
                LogText(" ");
                LogLine(pilot.lastName);
                rows[k] = row;
                if (PacificTheatre && k == 0 && !leaderSeated) {
                    leaderSeated = true;
                    TheMessages.SetMacro("{LDR_NAME}", entry.lastName);
                    TheMessages.SetMacro("{LDR_RANK}", RankKey(side, pilot.rank).c_str());
                    TheMessages.SetMacro("{LDR_FULLRANK}", FullRankKey(side, pilot.rank).c_str());
                }
                if (PacificTheatre && playerFlight) SetWingmanMacros(k, row);
            }
        } else {
            LogText(flight.Name);
            LogText(" - Not our pilot\n");
        }
        // The count goes up last: until then the entry is outside the crew handed to the finders,
        // and SetWingmanMacros reads it at CrewCount.
        ++CrewCount;
    }
}

void ForgetSeatedLeader() { leaderSeated = false; }

void SetWingmanMacros(int32_t slot, int32_t row) {
    if (slot < 0 || slot > 3 || !TheRoster || row < 0 || row >= Roster::kRows || CrewCount >= kMaxCrew) return;
    const int32_t rank = TheRoster->rows[row].rank;
    const std::string w = "{W" + std::to_string(slot);
    TheMessages.SetMacro((w + "_NAME}").c_str(), MissionCrew[CrewCount].lastName);
    TheMessages.SetMacro((w + "_RANK}").c_str(), RankKey(1, rank).c_str());
    TheMessages.SetMacro((w + "_FULLRANK}").c_str(), FullRankKey(1, rank).c_str());
}

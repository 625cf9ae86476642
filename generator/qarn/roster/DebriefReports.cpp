// The squadron's lines of the debriefing texts, and the pilot picks for the
// flights of a new mission.
#include "qarn/roster/Roster.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/messages/CountWords.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/run/RunCodes.h"

#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include "platform/CrtRand.h"

#include <cstring>
#include <string>

namespace {

std::string Raw(const std::string& key) { return TheMessages.GetRaw(key.c_str()); }

// A null file drops the text, so AceEvents still updates the pilots' records when there is no
// debriefing to write.
void Write(std::FILE* file, const std::string& text) {
    if (file) WriteText(file, text.c_str());
}

}  // namespace

// Must run once per mission: it adds sorties and kills to the records while it writes, so a second
// call with the same crew would count them twice. An ace who went down gets a message and no
// change to a record. Any other entry of the squadron gets a sortie, and a line only when he has
// air kills or was killed, lost or wounded.
void Roster::AceEvents(const CrewEntry* crew, int crewCount, const char* squadron, const CampaignContext& context,
                       std::FILE* debriefing) {
    const bool red = context.side == 1;
    for (int i = 0; i < crewCount; ++i) {
        const CrewEntry& entry = crew[i];
        // A zero point stands for an unknown place of the fall; the tests of whose ground the
        // pilot came down on are then left out.
        const bool known = !IsZero(entry.downPoint);
        if (IsAce(entry) && entry.down) {
            Write(debriefing, " \n");
            const char* key = nullptr;
            if (!entry.bailedOut) {
                key = red ? "DeACE_KILLED" : "RuACE_KILLED";
            } else if (known) {
                // An ace who bailed out is captured when the point lies on the campaign's own
                // side. With side 1 that gives DeACE_CAPTURED there and DeACE_DOWN elsewhere.
                const bool captured = SideOfPoint(context, entry.downPoint) == context.side;
                key = captured ? (red ? "DeACE_CAPTURED" : "RuACE_CAPTURED") : (red ? "DeACE_DOWN" : "RuACE_DOWN");
            }
            // The key is still null for an ace who bailed out at an unknown point; he leaves just
            // the two spacer lines.
            if (key) {
                const std::string name = Raw(entry.lastName);
                Write(debriefing, FormatText(TheMessages.GetRaw(key), name));
            }
            Write(debriefing, " \n");
            continue;
        }
        if (!OfSquadron(entry, squadron)) continue;
        // A mate who has left since has no row: no draw of a wound for him.
        int row = 0;
        PilotRecord& pilot = PilotOf(entry, row);
        ++pilot.sorties;
        bool killed = false;
        bool lost = false;
        bool wounded = entry.wounded != 0;
        if (entry.down) {
            if (entry.bailedOut && WoundedByChance(row, i)) wounded = true;
            // No bail-out means death, whatever else the entry says. After a bail-out a mate is
            // judged by the ground he came down on, but row 0, the player, by the captured flag.
            // Both 1 and 2 in absent free the pilot's name for Roster::PickName.
            if (!entry.bailedOut) {
                killed = true;
                pilot.absent = 1;
            } else if (row != 0 && known && SideOfPoint(context, entry.downPoint) != context.side) {
                lost = true;
            } else if (row == 0 && entry.captured) {
                lost = true;
                pilot.absent = 2;
            }
        }
        const std::string rankText = Raw(RankKey(pilot.side, pilot.rank));
        const std::string name = Raw(pilot.lastName);
        if (entry.airKills > 0) {
            // One fate is shown, in the order killed, lost, wounded: a pilot with 3 air kills who
            // was wounded and then killed gets the VICTORIES text with the ",KIA" suffix.
            const char* suffixKey = killed ? ",KIA" : (lost ? ",MIA" : (wounded ? ",WIA" : nullptr));
            const std::string suffix = suffixKey ? Raw(suffixKey) : std::string();
            const char* key = entry.airKills == 1 ? "VICTORY" : "VICTORIES";
            Write(debriefing, FormatText(TheMessages.GetRaw(key), rankText, name, entry.airKills, suffix) + "\n");
        } else if (killed || lost || wounded) {
            const std::string fate = Raw(killed ? "KIA" : (lost ? "MIA" : "WIA"));
            Write(debriefing, rankText + " " + name + " " + fate + "\n");
        }
        pilot.kills += entry.airKills;
        pilot.ground += entry.groundKills;
        // The record takes the wound from the crew entry, not the local flag, which a chance draw
        // may have set for the text above.
        pilot.wounded = entry.wounded;
    }
}

void Roster::ReportEnemyLosses(const CrewEntry* crew, int crewCount, const char* squadron, std::FILE* report) {
    bool first = true;
    for (int i = 0; i < crewCount; ++i) {
        const CrewEntry& entry = crew[i];
        if (IsAce(entry) || !OfSquadron(entry, squadron) || entry.airKills <= 0) continue;
        const int row = RowOf(entry);
        // The heading waits for the first pilot with a victory, so a mission without victories
        // adds nothing to the report.
        if (first) Write(report, TheMessages.GetExpanded("repEnemyLosses"));
        first = false;
        TheMessages.SetMacro("{lastname}", rows[row].lastName);
        TheMessages.SetMacro("{rank}", RankKey(rows[row].side, rows[row].rank).c_str());
        SetExactCountMacros(entry.airKills);
        Write(report, TheMessages.GetExpanded(entry.airKills == 1 ? "repVictory" : "repVictories"));
    }
}

void Roster::ReportOwnLosses(const CrewEntry* crew, int crewCount, const char* squadron, std::FILE* report) {
    bool first = true;
    for (int i = 0; i < crewCount; ++i) {
        const CrewEntry& entry = crew[i];
        if (IsAce(entry) || !OfSquadron(entry, squadron) || !entry.down) continue;
        const int row = RowOf(entry);
        TheMessages.SetMacro("{rank}", RankKey(rows[row].side, rows[row].rank).c_str());
        TheMessages.SetMacro("{lastname}", rows[row].lastName);
        // A wound is tested before capture, so a captured pilot who is also wounded is reported
        // with repWIA.
        const char* key = nullptr;
        if (!entry.bailedOut) {
            key = "repKIA";
        } else if (WoundedByChance(row, i) || entry.wounded) {
            key = "repWIA";
        } else if (entry.captured) {
            key = "repMIA";
        }
        // A pilot who bailed out unhurt and free has no line. Leaving before the heading keeps it
        // from standing alone.
        if (!key) continue;
        if (first) Write(report, TheMessages.GetExpanded("repOurLosses"));
        first = false;
        Write(report, TheMessages.GetExpanded(key));
    }
}

// The pointer refers to one static string that the next call overwrites, so use or copy the text
// before calling again. A row out of range gives the player's name.
const char* Roster::RankAndName(int row) const {
    static std::string text;
    if (row < 0 || row >= kRows) row = 0;
    const std::string rank = TheMessages.Get(RankKey(rows[row].side, rows[row].rank).c_str());
    const std::string name = TheMessages.Escape(rows[row].lastName);
    // This adds a backslash and the letter n, two characters, not a line break.
    text = rank + " " + name + "\\n";
    return text.c_str();
}

// Returns the first row that fits and whose pilot is not in the placed list, or -1. Placed pilots
// are recognised by first and last name, and a null test accepts every rank. One random draw is
// used per call.
int Roster::Walk(const CrewEntry* placed, int placedCount, bool (*fits)(int32_t rank)) const {
    const int a = CrtRand();
    for (int k = 0; k < kRows - 1; ++k) {
        // The search starts at a random row, wraps round and never returns row 0. With 16 rows and
        // a = 22, 22 % 15 is 7, so it tries rows 8 to 15 and then 1 to 7.
        const int row = (a % (kRows - 1) + k) % (kRows - 1) + 1;
        if (fits && !fits(rows[row].rank)) continue;
        bool isPlaced = false;
        for (int i = 0; i < placedCount && !isPlaced; ++i) {
            isPlaced = std::strcmp(placed[i].firstName, rows[row].firstName) == 0 &&
                       std::strcmp(placed[i].lastName, rows[row].lastName) == 0;
        }
        if (!isPlaced) return row;
    }
    return -1;
}

// The last resort of the other Find methods: it ignores rank, and callers must be ready for -1
// when everyone is placed.
int Roster::FindAny(const CrewEntry* placed, int placedCount) const {
    const int row = Walk(placed, placedCount, nullptr);
    if (row < 0) LogText("Can't FindAny() pilot\n");
    return row;
}

int Roster::FindLeader(const CrewEntry* placed, int placedCount) const {
    const int row =
        Walk(placed, placedCount, [](int32_t rank) { return PacificTheatre ? rank == 1 : rank == 2 || rank == 3; });
    return row >= 0 ? row : FindAny(placed, placedCount);
}

int Roster::FindJunior(const CrewEntry* placed, int placedCount) const {
    const int row =
        Walk(placed, placedCount, [](int32_t rank) { return PacificTheatre ? rank == 0 : rank == 0 || rank == 1; });
    return row >= 0 ? row : FindAny(placed, placedCount);
}

// Falls back in steps, to FindLeader and from there to FindAny. Each step is a new Walk with its
// own draw, so a failed search also moves the random sequence on.
int Roster::FindSenior(const CrewEntry* placed, int placedCount) const {
    const int row = Walk(placed, placedCount, [](int32_t rank) { return rank >= (PacificTheatre ? 2 : 4); });
    return row >= 0 ? row : FindLeader(placed, placedCount);
}

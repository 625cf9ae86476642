#include "qarn/records/Logbook.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/records/Documents.h"
#include "qarn/roster/PilotRecord.h"
#include "qarn/world/NameClassTables.h"

#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/PathKey.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextSearch.h"

#include "platform/PathResolve.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An object this near an airfield counts as an attack on the airfield.
const double kAirfieldAttackRange = 2000.0;
// A flight without a recorded end counts this many minutes.
const int32_t kDefaultFlightTime = 30;

// The lines of a logbook left out wait in this state file of the campaign
// folder (ours, never read by the simulator) until a logbook can be written:
// so they are not lost, and no mission's events go under the header of the
// mission before.
const char kPendingName[] = "logbook.pending";

// The logbook (resolved) whose new version takes the waiting lines, while the
// run's commit has yet to put it in place: said once it has
// (Logbook::SayPendingPutIn).
std::string pendingPutIn;

// The waiting lines as the run sees them, byte for byte ("" when there is
// no file, or a folder stands in its place). False when the file is there but
// cannot be read whole now ('named' then as a message names it, ReadStateFile).
bool ReadPendingLines(const std::string& name, std::string& bytes, bool& existed, std::string& named) {
    const StateRead read = ReadStateFile(name.c_str(), bytes, &named);
    existed = read != StateRead::kMissing;
    return read != StateRead::kUnreadable;
}

// The logbook grows by appends. Each append writes the old bytes and the new
// lines to a new version that replaces the file in one step, so a run stopped
// half-way leaves the logbook as it was before or after the append. Lines
// left out before go in first, in the same append, and their file goes. A
// logbook that cannot be written (read, written or put in place) is left out,
// and said; its lines wait with those left out before (in a turn, one the
// commit cannot put in place leaves them in a stand-in, MakeStandIn of
// FileCommit.h, and CommitTurn says it). The waiting file is a
// state file, committed with the turn: in a turn, one that cannot be read
// stops the run ("Can't read", StateFileRead.h), one that cannot be written
// makes the turn's commit refuse, as any other would, changing nothing;
// outside one it is said, and the lines are left out. At a career's end
// ('careerEnds') no later turn would put waiting lines in: the logbook is
// left out only when it cannot be written at all (StateFile::
// SetOptionalWhenDenied); a write that fails, or a logbook there but
// unreadable, fails the turn, nothing changed, and its retry writes it.
void WriteToLogbook(const std::string& campaignDir, const std::string& lines, bool careerEnds) {
    const std::string name = campaignDir + "logbook.dat";
    const std::string pendingName = campaignDir + kPendingName;
    std::string pending;
    bool pendingThere = false;
    std::string unread;
    if (!ReadPendingLines(pendingName, pending, pendingThere, unread)) {
        if (FileCommitOpen()) StopUnreadable(unread);
        LogFormat("Can't read %s\n", unread.c_str());
        LogText("Logbook left out\n");
        return;
    }
    // Cut short (CutShort.h): the lines after it would run on from a cut
    // one.
    CutLine cut;
    if (pendingThere && CutShort(pending, cut)) StopCutShort(pendingName.c_str(), cut);
    StateFile file;
    if (careerEnds) {
        file.SetOptionalWhenDenied();
    } else {
        file.SetOptional();
    }
    // A last line without its line end (a copy cut short, an editor's) is
    // ended first, so the lines after it start lines of their own.
    if (file.OpenAppendingLines(name.c_str())) {
        file.WriteBytes(pending);
        file.Write(lines.c_str());
        if (file.Commit()) {
            // The commit may still leave the logbook out (it cannot be put
            // in place): the lines then wait as they would now.
            if (FileCommitOpen()) {
                StateFile waiting;
                if (waiting.Open(pendingName.c_str())) {
                    waiting.WriteBytes(pending);
                    waiting.Write(lines.c_str());
                    if (waiting.Commit()) MakeStandIn(pendingName.c_str(), name.c_str());
                }
            } else if (pendingThere) {
                DeleteStateFile(pendingName.c_str());
            }
            if (pendingThere && FileCommitOpen()) {
                pendingPutIn = platform::ResolveName("", name);
            } else if (pendingThere) {
                LogText("Left-out logbook lines put in\n");
            }
            return;
        }
    }
    // Not left out: the commit refuses ("Can't write").
    if (!file.LeftOut()) return;
    LogAppendLeftOut(file, name);
    // Deliberately kept, not dropped: the next header went with them.
    StateFile waiting;
    if (waiting.Open(pendingName.c_str())) {
        waiting.WriteBytes(pending);
        waiting.Write(lines.c_str());
        if (waiting.Commit()) return;
    }
    if (!FileCommitOpen()) LogFormat("Can't write %s\n", pendingName.c_str());
}

// While a turn's commit is open, its lines (the flown mission's events, then
// the next mission's header) wait here and go into the logbook as one
// append: all of them or none, so that no mission's events are lost while
// the next header stands, and no events go under the wrong header.
struct TurnLines {
    std::string campaignDir;
    std::string lines;
};
TurnLines turnLines;

void AppendToLogbook(const char* campaignDir, const std::string& lines) {
    RequireContainedName(campaignDir);
    if (!FileCommitOpen()) {
        WriteToLogbook(campaignDir, lines, false);
        return;
    }
    if (!turnLines.lines.empty() && turnLines.campaignDir != campaignDir) Logbook::StageTurnLines(false);
    turnLines.campaignDir = campaignDir;
    turnLines.lines += lines;
}

}  // namespace

void Logbook::Clear() {
    eventCount = 0;
    flightTime = 0;
    airfieldAttacks = bridgeAttacks = trainAttacks = columnAttacks = artilleryAttacks = troopAttacks = 0;
    flightTimed = false;
}

void Logbook::WriteHeader(const char* campaignDir, CampaignDate day, const char* planeKey, const char* description) {
    const std::string date = RawDateText(day);
    const std::string plane = TheMessages.GetRaw(planeKey ? planeKey : "");
    AppendToLogbook(campaignDir, "DATE: " + date + "\nPLANE: " + plane + "\nMISSION: " +
                                     (description ? description : "") + "\n");
}

void Logbook::AddEvent(int32_t hour, int32_t minute, int32_t second, Vec2 position, const char* text) {
    if (eventCount >= kMaxEvents) {
        LogFormat("Logbook: Maximum %d events allowed\n", kMaxEvents);
        return;
    }
    LogbookEvent& event = events[eventCount++];
    event.hour = hour;
    event.minute = minute;
    event.second = second;
    // The event log's times are not checked: out of any day's range they
    // saturate instead of overflowing.
    const int64_t minutes = static_cast<int64_t>(hour) * 60 + minute;
    event.minuteOfDay =
        static_cast<int32_t>(minutes > INT32_MAX ? INT32_MAX : minutes < INT32_MIN ? INT32_MIN : minutes);
    event.position = position;
    CopyText(event.text, text);
}

void Logbook::LogAttack(int32_t hour, int32_t minute, int32_t second, const char* className, Vec2 position,
                        const CampaignContext& context) {
    className = className ? className : "";
    if (AirfieldWithin(context, position, kAirfieldAttackRange)) {
        if (airfieldAttacks) return;
        const char* name = AirfieldNameAt(context, position);
        if (!name) return;
        const std::string airfield = name;
        AddEvent(hour, minute, second, position, FormatText(TheMessages.GetRaw("logAttackAF"), airfield).c_str());
        ++airfieldAttacks;
        return;
    }
    // Tanks and ships are reported every time, the others once a mission.
    struct Kind {
        const char* word;
        const char* key;
        int32_t Logbook::*once;
    };
    static const Kind kKinds[] = {
        {"Armor", "logTank", nullptr},
        {"Ship", "logShip", nullptr},
        {"Artillery", "logArtillery", &Logbook::artilleryAttacks},
        {"Vehicle", "logColumn", &Logbook::columnAttacks},
        {"Train", "logTrain", &Logbook::trainAttacks},
        {"Bridge", "logBridge", &Logbook::bridgeAttacks},
        {"", "logTroops", &Logbook::troopAttacks},  // anything else
    };
    const Kind* kind = &kKinds[0];
    if (!IsTank(className)) {
        while (*kind->word && !Has(className, kind->word)) ++kind;
    }
    const char* key = kind->key;
    int32_t* once = kind->once ? &(this->*kind->once) : nullptr;
    if (once && *once) return;
    const std::string phrase = DirectionPhraseIn(context, position);
    AddEvent(hour, minute, second, position, FormatText(TheMessages.GetRaw(key), phrase).c_str());
    if (once) ++*once;
}

void Logbook::FlightTime(int32_t hour, int32_t minute, int32_t /*second*/, int32_t startMinutes) {
    if (flightTimed) {
        LogText("FlightTime call ignored - not the first\n");
        return;
    }
    flightTimed = true;
    // In 64 bits: times out of any day's range saturate instead of wrapping.
    auto saturate = [](int64_t v) {
        return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    const int32_t end = saturate(static_cast<int64_t>(hour) * 60 + minute);
    flightTime = saturate(static_cast<int64_t>(end) - startMinutes);
    LogFormat("start: %d end: %d flight: %d\n", startMinutes, end, flightTime);
}

void Logbook::WriteEvents(const char* campaignDir) const {
    std::string lines;
    for (int i = 0; i < eventCount && i < kMaxEvents; ++i) {
        char head[64];
        std::snprintf(head, sizeof head, "EVENT: %d:%02d ", events[i].hour, events[i].minute);
        lines += std::string(head) + events[i].text + "\n";
    }
    const int32_t minutes = flightTime > 0 ? flightTime : kDefaultFlightTime;
    char line[64];
    std::snprintf(line, sizeof line, "FLIGHT TIME: %d:%02d\n", minutes / 60, minutes % 60);
    AppendToLogbook(campaignDir, lines + line);
}

void Logbook::StageTurnLines(bool careerEnds) {
    if (turnLines.lines.empty()) return;
    const TurnLines staged = turnLines;
    turnLines = TurnLines();
    WriteToLogbook(staged.campaignDir, staged.lines, careerEnds);
}

void Logbook::DropTurnLines() {
    turnLines = TurnLines();
    pendingPutIn.clear();
}

void Logbook::SayPendingPutIn() {
    const std::vector<std::string> leftOut = LeftOutFiles();
    const auto named = [](const std::string& file) { return PathKey(file) == PathKey(pendingPutIn); };
    if (!pendingPutIn.empty() && std::find_if(leftOut.begin(), leftOut.end(), named) == leftOut.end()) {
        LogText("Left-out logbook lines put in\n");
    }
    pendingPutIn.clear();
}

#include "qarn/records/Logbook.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/roster/PilotRecord.h"
#include "qarn/world/NameClassTables.h"

#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextSearch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An object this near an airfield counts as an attack on the airfield.
const double kAirfieldAttackRange = 2000.0;
// A flight without a recorded end counts this many minutes.
const int32_t kDefaultFlightTime = 30;

// The logbook grows by appends. Each append writes the old bytes and the new
// lines to a new version that replaces the file in one step, so a run stopped
// half-way leaves the logbook as it was before or after the append. One that
// cannot be written (read, written or put in place) is left out, and said.
void WriteToLogbook(const std::string& campaignDir, const std::string& lines) {
    const std::string name = campaignDir + "logbook.dat";
    StateFile file;
    file.SetOptional();
    if (file.OpenAppending(name.c_str())) {
        file.Write(lines.c_str());
        if (file.Commit()) return;
    }
    LogFormat("Can't write %s\n", name.c_str());
    LogText("Logbook left out\n");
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
        WriteToLogbook(campaignDir, lines);
        return;
    }
    if (!turnLines.lines.empty() && turnLines.campaignDir != campaignDir) Logbook::StageTurnLines();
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

void Logbook::StageTurnLines() {
    if (turnLines.lines.empty()) return;
    const TurnLines staged = turnLines;
    turnLines = TurnLines();
    WriteToLogbook(staged.campaignDir, staged.lines);
}

void Logbook::DropTurnLines() { turnLines = TurnLines(); }

#include "qarn/turn/TurnDebriefing.h"

#include "qarn/records/Logbook.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/Debriefing.h"
#include "qarn/turn/EventLog.h"
#include "qarn/turn/SquadronUpdate.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The mission file of a session's first line ("... Mission: <path> is
// Playing"): its folder, with its separator, and its name.
bool SessionMission(const std::string& line, std::string& folder, std::string& name) {
    static const char kMission[] = "Mission: ";
    const std::size_t start = line.find(kMission);
    if (start == std::string::npos) return false;
    const std::size_t from = start + sizeof kMission - 1;
    const std::size_t end = line.find("is Playing", from);
    if (end == std::string::npos) return false;
    const std::string path = line.substr(from, end - from);
    const std::size_t last = path.find_last_not_of(" \t");
    const std::size_t slash = path.find_last_of("/\\");
    if (last == std::string::npos || slash == std::string::npos || slash >= last) return false;
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1, last - slash);
    return true;
}

// One folder, whatever the case of its letters and its slashes.
bool SameFolder(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '\\' ? '/' : ascii::Lower(a[i]);
        const char y = b[i] == '\\' ? '/' : ascii::Lower(b[i]);
        if (x != y) return false;
    }
    return true;
}

// Deliberately no phantom mission: a turn run again on the event log it has
// debriefed already (killed after its last act, or started twice) finds the
// log's last session naming a mission of this campaign's list before the
// one status.dat awaits; debriefed as an uneventful mission, it would count
// a sortie and skip a mission. Such a log changes nothing.
void RefuseDebriefedLog(const TurnState& turn, const EventLogPass& pass) {
    std::string folder, name;
    if (pass.enteredOurs || !SessionMission(pass.lastSession, folder, name)) return;
    if (!SameFolder(folder, turn.campaignDir)) return;
    if (!CampaignListHasBefore(turn.campaignDir.c_str(), turn.status.missionName, name)) return;
    LogText("The event log reports ");
    LogText(name.c_str());
    LogText(", debriefed already: nothing changed\n");
    EndTurn(QarnExit::Done);
}

}  // namespace

void TurnDebriefing(TurnState& turn) {
    const CampaignStatus& status = turn.status;
    const std::string flown = turn.campaignDir + status.missionName;
    // About a hundred kilobytes: on the heap.
    const auto logbook = std::make_unique<Logbook>();

    EventLogPass pass;
    pass.pass = PacificTheatre ? EventPass::PacificTurn : EventPass::EuropeTurn;
    pass.lastMission = status.missionName;
    pass.crew = MissionCrew;
    pass.crewCount = CrewCount;
    pass.context = turn.context.get();
    pass.damage = turn.damage.get();
    pass.kills = turn.kills.get();
    pass.logbook = logbook.get();
    pass.planeDate = status.date != 0 ? status.date : status.missionDate;
    pass.missionDate = status.missionDate;
    pass.missionStart = ReadMissionTime(flown.c_str());
    {
        EventLogReader reader(pass);
        reader.Read(turn.eventLog);
    }
    RefuseDebriefedLog(turn, pass);

    const char* dir = turn.campaignDir.c_str();
    WriteKillRecord(dir, pass);
    const CrewTallies tallies = CountCrewTallies(MissionCrew, CrewCount, *turn.roster);
    SquadronSupply(*turn.damage, tallies.ownDown, true);
    TurnDamage(*turn.context, *turn.damage, tallies, turn.carrierBorne);
    logbook->WriteEvents(dir);
    LogTallies(tallies);
    MoveBalance(MissionBalance, tallies);
    TurnPersonnel(*turn.roster, *turn.context, dir, status.missionDate);
    if (turn.eventLog) {
        std::fclose(turn.eventLog);
        turn.eventLog = nullptr;
    }
}

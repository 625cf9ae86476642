#include "qarn/turn/TurnDebriefing.h"

#include "qarn/records/Logbook.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/Debriefing.h"
#include "qarn/turn/EventLog.h"
#include "qarn/turn/SquadronUpdate.h"
#include "qarn/turn/TurnSteps.h"

#include <cstdio>
#include <memory>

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

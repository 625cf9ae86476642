#include "qarn/turn/DebriefRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/loadout/AircraftRoles.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/ObjectiveTexts.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/turn/CampaignStart.h"
#include "qarn/turn/Debriefing.h"
#include "qarn/turn/EventLog.h"
#include "qarn/turn/TurnSteps.h"

#include "common/files/StateFile.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <memory>
#include <string>
#include <vector>

namespace {

int32_t AtoI(const char* text) {
    TextScanner s(text);
    int32_t value = 0;
    return s.Int(value) ? value : 0;
}

// The report of the Pacific run: its date, objective, take-off and the
// aircraft types of the crew read from "status.dat".
void PrepareReport(const TurnState& turn, AfterActionRecord& report) {
    const CampaignStatus& status = turn.status;
    report.date = status.missionDate;
    const char* key = GetPacificOpLogKey(GetPacificOpCode(status.objective.c_str()));
    report.objectiveKey = key ? key : "";
    report.SetTakeOff(ReadMissionTime((turn.campaignDir + status.missionName).c_str()));
    report.SetOwnType(status.planeKey.c_str());
    for (int32_t i = 0; i < CrewCount && i < kMaxCrew; ++i) {
        const CrewEntry& e = MissionCrew[i];
        report.CountCrew(i, e.side, turn.side, e.firstName, e.lastName, e.planeKey, status.crewMark);
    }
}

// A European debriefing of the mission whose turn is done already: only a
// career's last turn leaves status.dat naming the mission it debriefed, and
// its list then no longer ends with "end.mis" (as a turn reads it), whether
// the debriefing's start finished that turn's journal, found its record, or
// the turn ended. That turn took the mission's mates who were killed, went
// missing, were wounded or transferred off the roster, and may have put a
// namesake in the place of one: their lines come from the archive. Whom it
// took off is told from 'asTurned', the crew as the turn read the same log
// (its grammar, down points and mission end; the turn's own status.dat,
// date and front, which that turn left as they were), not from the
// debriefing's own reading, whose fates the lines still tell. Looked at
// only when a mate of the mission has no row (which else stops the run),
// or has one though the turn's reading took him off (before the turn, as
// in every debriefing of a mission that lost a mate: the list is read only
// when the archive holds a pilot of his names); whether the debriefing's
// own reading found the mission in the log does not count, as that turn
// did not ask it.
void TakeMatesWhoLeft(const TurnState& turn, const EventLogPass& asTurned) {
    Roster& roster = *turn.roster;
    const CampaignContext& context = *turn.context;
    const CrewEntry* crew = asTurned.crew;
    if (!roster.MissesMates(crew, asTurned.crewCount, UnitName, context)) return;
    roster.ReadMatesWhoLeft(turn.campaignDir.c_str(), crew, asTurned.crewCount, UnitName, context);
    if (roster.matesWhoLeft.empty()) return;
    if (!CampaignListEnded(turn.campaignDir.c_str())) {
        roster.matesWhoLeft.clear();
        return;
    }
    LogText("The mission's turn is done already: mates who left read from the archive\n");
}

}  // namespace

void RunDebrief(CommandVector& argv) {
    TurnState turn;
    OpenEventLog(turn, true);
    TakeCampaignFolder(turn, argv[2]);
    turn.word4 = AtoI(argv[3]);
    turn.points = AtoI(argv[4]);
    PlayerRank = AtoI(argv[5]);
    const std::string output = argv[6];
    LogFormat("DEBRIEF: %s %d %d %d %s\n", turn.campaignDir.c_str(), static_cast<int>(turn.word4),
              static_cast<int>(turn.points), static_cast<int>(PlayerRank), output.c_str());

    ReadTurnStatus(turn, argv[3], StatusRun::Debrief);
    if (PacificTheatre && turn.status.missionDate == 0) {
        // After the war's end there is nothing to report.
        LogLine("\nCampaign Ended OK\n");
        EndTurn(QarnExit::Done);
    }
    ClassifyPlayerPlane(turn);
    ReadTurnConf(turn, ConfRun::Debrief);
    ReadTurnRoster(turn);
    CreateTurnRecords(turn);

    std::unique_ptr<AfterActionRecord> report;
    if (PacificTheatre) {
        report = std::make_unique<AfterActionRecord>();
        PrepareReport(turn, *report);
        ReadPacificCampaign(turn, StatusRun::Debrief);
        TheMessages.LoadPacific(UiLanguage);
    } else {
        ReadEuropeCampaign(turn, StatusRun::Debrief);
        LoadCampaignMessages(*turn.context, UiLanguage);
    }

    EventLogPass pass;
    pass.pass = PacificTheatre ? EventPass::PacificDebrief : EventPass::EuropeDebrief;
    pass.lastMission = turn.status.missionName;
    pass.crew = MissionCrew;
    pass.crewCount = CrewCount;
    pass.context = turn.context.get();
    pass.damage = turn.damage.get();
    pass.kills = turn.kills.get();
    pass.report = report.get();
    pass.planeDate = turn.status.date != 0 ? turn.status.date : turn.status.missionDate;
    pass.missionDate = turn.status.missionDate;
    // The crew as the mission's turn read the log, read with it: fates only.
    std::vector<CrewEntry> crewAsTurned(MissionCrew, MissionCrew + CrewCount);
    EventLogPass asTurned;
    asTurned.pass = EventPass::EuropeTurn;
    asTurned.fatesOnly = true;
    asTurned.lastMission = pass.lastMission;
    asTurned.crew = crewAsTurned.data();
    asTurned.crewCount = CrewCount;
    asTurned.context = pass.context;
    {
        EventLogReader reader(pass);
        if (PacificTheatre) {
            reader.Read(turn.eventLog);
        } else {
            EventLogReader turnReader(asTurned);
            reader.Read(turn.eventLog, &turnReader);
        }
    }
    if (!PacificTheatre) TakeMatesWhoLeft(turn, asTurned);

    DebriefInput in;
    in.crew = MissionCrew;
    in.crewCount = CrewCount;
    in.roster = turn.roster.get();
    in.context = turn.context.get();
    in.damage = turn.damage.get();
    in.kills = turn.kills.get();
    in.side = turn.side;
    in.score = turn.points;
    in.campaign = turn.status.campaign;
    in.campaignDir = turn.campaignDir;
    in.report = report.get();
    in.ships = pass.ships;
    for (int i = 0; i < 3; ++i) in.flightSizes[i] = turn.status.flightSizes[i];
    in.carrierPlane = turn.carrierBorne;
    in.fighter = turn.fighter;
    in.floatPlane = IsFloatPlane(turn.status.planeKey.c_str());
    in.database = PacificTheatre ? PacificDatabase(turn) : "Qarn\\" + turn.status.campaign + ".DB";

    // The text goes whole to the output file or not at all.
    StateFile file;
    if (!file.Open(output.c_str())) {
        LogText("Can't open debriefing file ");
        LogLine(output.c_str());
        FatalError();
    }
    if (PacificTheatre) {
        WritePacificReport(file.Stream(), in);
    } else {
        WriteEuropeDebriefing(file.Stream(), in);
    }
    if (!file.Commit()) {
        LogText("Can't write debriefing file ");
        LogLine(output.c_str());
        FatalError();
    }
    FreeMessageTables();
    if (PacificTheatre) LogLine("\nDebrief OK\n");
    EndTurn(QarnExit::Done);
}

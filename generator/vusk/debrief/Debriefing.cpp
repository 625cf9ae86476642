#include "vusk/debrief/Debriefing.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/debrief/DebriefRecord.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/Briefing.h"
#include "vusk/run/RunExit.h"
#include "vusk/run/RunFolders.h"

#include "common/run/RunLog.h"

#include <memory>

namespace mp {
namespace {

void LogNotOpened(const char* path) {
    LogText("Can't open ");
    LogLine(path);
}

void Raise(double& value, double by) {
    value += by;
    if (value > 100.0) value = 100.0;
}

// The mission just played supplied a convoy: its cargo arrives.
void AddConvoyBonus(CarrierStatus& status) {
    const bool blueRaid = TheConf.carrierMode == 2;
    if (TheConf.missionKind == MissionKind::AttackConvoy) Raise(blueRaid ? status.redBase : status.blueBase, 20.0);
    if (TheConf.missionKind == MissionKind::ProtectConvoy) Raise(blueRaid ? status.blueFuel : status.redFuel, 20.0);
}

int32_t Debrief(CampaignState& state, DebriefRecord& record, const char* eventLogPath, const char* playedMissionPath) {
    const bool carrier = TheConf.carrierBattle;
    Airfield* airfields = state.world ? state.world->airfields : nullptr;
    const int32_t airfieldCount = state.world ? state.world->airfieldCount : 0;
    if (carrier) {
        ReadFleet(state);
    } else {
        ReadLosses(state);
    }
    record.ReadWarriors();
    // A played mission that is not there (missing, a folder in its place)
    // leaves the flight unscored: the run stops as for one it cannot read,
    // nothing changed, so that the server does not go on as if it were
    // scored and the debriefing run again, once the file is back, scores it.
    if (record.ReadPlayedMission(playedMissionPath) < 0) {
        LogNotOpened(playedMissionPath);
        EndRun(exitcode::BadPlayedMission);
    }

    int32_t parsed = 0;
    if (carrier) {
        CarrierStatus& s = state.carrierStatus;
        AddConvoyBonus(s);
        parsed = record.ParseEventLogCarrier(eventLogPath, playedMissionPath, state.towns, state.ships, state.planes,
                                             state.planeCount, s.redFuel, s.blueFuel, s.redBase, s.blueBase);
        WriteStatus(state);
    } else {
        parsed = record.ParseEventLog(eventLogPath, playedMissionPath, state.towns, airfields, airfieldCount);
    }
    if (parsed < 0) {
        LogNotOpened(eventLogPath);
        return -1;
    }

    // Parsed.dat lies in the working folder.
    HoldWorkingFolder();
    record.WriteParsedResults(state.towns, airfields, airfieldCount);
    record.SortPilots();
    record.WriteWarriors();
    for (const LanguagePass& pass : kLanguagePasses) {
        Messages.Load(pass.language);
        record.WriteReportPage(pass.reportPage);
    }
    if (carrier) {
        WriteFleet(state);
        WritePlaneStates(state);
    } else {
        WriteLosses(state);
        WriteAirfields(state);
    }
    return 0;
}

}  // namespace

int32_t DebriefServerLog(CampaignState& state, const char* eventLogPath, const char* playedMissionPath,
                         EventLogSession* session) {
    auto record = std::make_unique<DebriefRecord>();
    state.debrief = record.get();
    const int32_t result = Debrief(state, *record, eventLogPath, playedMissionPath);
    state.debrief = nullptr;
    if (session) *session = record->session;
    return result;
}

}  // namespace mp

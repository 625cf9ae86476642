// The simulator's event log of a flown mission, read by each of the four
// passes (European and Pacific debriefing and turn) against a crew table of
// both sides, the player among them, and a small world of ground targets;
// then the damage candidates finalized, the damage database and the
// logbook written, and the turn's kill record.
#include "QarnRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/turn/Debriefing.h"
#include "qarn/turn/EventLog.h"
#include "qarn/world/WarDB.h"

#include "common/text/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

void Crew(int32_t i, int32_t side, const char* aircraft, const char* first, const char* last, const char* plane) {
    CrewEntry& e = MissionCrew[i];
    e = CrewEntry();
    e.side = side;
    CopyText(e.aircraftName, aircraft);
    CopyText(e.firstName, first);
    CopyText(e.lastName, last);
    CopyText(e.planeKey, plane);
}

// The world model is far too large to make for every input: one, with two
// columns and two units of each side.
WarDB* World() {
    static WarDB* world = [] {
        WarDB* w = new WarDB;
        const char* classes[2] = {"Vehicles.ColumnSupply", "Ships.IJNShokakuCV"};
        for (int32_t i = 0; i < 2; ++i) {
            MovingGroup& g = w->MovingGroups[w->MovingGroupCount++];
            std::snprintf(g.Name, sizeof g.Name, "%d_Chief", static_cast<int>(i));
            CopyText(g.Class, classes[i]);
            g.Side = i + 1;
        }
        const char* units[4] = {"vehicles.artillery.Artillery$ML20", "vehicles.planes.Plane$LA_5",
                                "vehicles.stationary.Stationary$OpelBlitz", "Armor.ArmorTiger"};
        for (int32_t i = 0; i < 4; ++i) {
            StaticObject& s = w->Statics[w->StaticCount++];
            std::snprintf(s.Name, sizeof s.Name, "%d_RedStatic", static_cast<int>(i));
            CopyText(s.Class, units[i]);
            s.Side = i < 2 ? 1 : 2;
        }
        return w;
    }();
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("eventlog.lst", data, size);
    fuzz::WriteFile("Camp/.folder", "", 0);
    static const EventPass kPasses[] = {EventPass::EuropeDebrief, EventPass::EuropeTurn, EventPass::PacificDebrief,
                                        EventPass::PacificTurn};
    for (EventPass kind : kPasses) {
        fuzz::StartQarnRun();
        PacificTheatre = kind == EventPass::PacificDebrief || kind == EventPass::PacificTurn;
        PlayerFirstName = "Hans";
        PlayerLastName = "Schmidt";
        CrewCount = 5;
        Crew(0, 2, "III_JG5_2000", "Erich", "Klein", "BF_109G6");
        Crew(1, 2, "III_JG5_2001", "Hans", "Schmidt", "BF_109G6");
        Crew(2, 2, "I_JG5_2000", "None", "None", "FW_190A5");
        Crew(3, 1, "5GvIAP000", "None", "None", "LA_5");
        Crew(4, 1, "5GvIAP001", "Ace", "Lavrov", "LA_5");
        auto context = std::make_unique<CampaignContext>();
        context->world = World();
        context->side = 2;
        CopyText(context->campaignDir, "Camp\\");
        auto damage = std::make_unique<DamageDB>();
        auto kills = std::make_unique<KillSummary>();
        auto logbook = std::make_unique<Logbook>();
        AfterActionRecord report;
        EventLogPass pass;
        pass.pass = kind;
        pass.lastMission = PacificTheatre ? "30705-1.mis" : "30705.mis";
        pass.crew = MissionCrew;
        pass.crewCount = CrewCount;
        pass.context = context.get();
        pass.damage = damage.get();
        pass.kills = kills.get();
        pass.logbook = logbook.get();
        pass.report = &report;
        pass.planeDate = 30706;
        pass.missionDate = 30705;
        pass.missionStart = 12 * 60;
        fuzz::RunToStop([&] {
            std::FILE* log = std::fopen("eventlog.lst", "rb");
            if (!log) return;
            EventLogReader reader(pass);
            reader.Read(log);
            std::fclose(log);
            damage->FinalizePlanes();
            damage->Write("Camp\\");
            logbook->WriteEvents("Camp\\");
            WriteKillRecord("Camp\\", pass);
        });
        context->world = nullptr;
        fuzz::RemoveFile("Camp/Damage.dat");
        fuzz::RemoveFile("Camp/logbook.dat");
        fuzz::RemoveFile("Camp/kills.dat");
        fuzz::RemoveFile("Camp/AirKills.txt");
    }
    PacificTheatre = false;
    return 0;
}

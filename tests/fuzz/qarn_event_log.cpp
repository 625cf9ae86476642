// The simulator's event log of a flown mission, read by each of the four
// passes (European and Pacific debriefing and turn) against a crew table of
// both sides, the player among them, and a small world of ground targets;
// then the damage candidates finalized, the damage database and the
// logbook written, and the turn's kill record. The European debriefing
// reads a fates-only turn pass alongside, as the debrief run does, on a copy
// of the crew: the pair keeps MissionSuccess and draws no number, and the
// fates it tells are those the European turn pass reads from the same log.
#include "Property.h"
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
#include "platform/CrtRand.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

// Whether two crew tables tell the same fates: down, wounded, captured,
// baled out, and where each came down (its bytes, a NaN read from the log
// included).
bool SameFates(const CrewEntry* a, const CrewEntry* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (a[i].down != b[i].down || a[i].wounded != b[i].wounded || a[i].captured != b[i].captured ||
            a[i].bailedOut != b[i].bailedOut || std::memcmp(&a[i].downPoint, &b[i].downPoint, sizeof(Vec2)) != 0) {
            return false;
        }
    }
    return true;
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
    // The crew as the fates-only pass told them, once it read the whole log.
    std::vector<CrewEntry> asTurned;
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
        // Beside the European debriefing's: the crew as the mission's turn
        // read the log, on a copy of the table, with no records of its own.
        const bool alongside = kind == EventPass::EuropeDebrief;
        std::vector<CrewEntry> fatesCrew(MissionCrew, MissionCrew + CrewCount);
        EventLogPass fates;
        fates.pass = EventPass::EuropeTurn;
        fates.fatesOnly = true;
        fates.lastMission = pass.lastMission;
        fates.crew = fatesCrew.data();
        fates.crewCount = CrewCount;
        fates.context = context.get();
        // Either value, by the input: the pair leaves it as it stands.
        const bool success = size % 2 == 1;
        MissionSuccess = success;
        bool readWhole = false;
        fuzz::RunToStop([&] {
            std::FILE* log = std::fopen("eventlog.lst", "rb");
            if (!log) return;
            EventLogReader reader(pass);
            if (alongside) {
                EventLogReader turnReader(fates);
                reader.Read(log, &turnReader);
            } else {
                reader.Read(log);
            }
            std::fclose(log);
            readWhole = true;
        });
        if (readWhole && alongside) {
            fuzz::Expect(MissionSuccess == success, "a debriefing and its fates-only pass leave MissionSuccess");
            // The run's seed was set at its start (StartQarnRun).
            const int next = CrtRand();
            CrtSrand(1);
            fuzz::Expect(next == CrtRand(), "a debriefing and its fates-only pass draw no number");
            CrtSrand(1);
            asTurned = fatesCrew;
        }
        if (readWhole && kind == EventPass::EuropeTurn && !asTurned.empty()) {
            fuzz::Expect(SameFates(asTurned.data(), MissionCrew, CrewCount),
                         "the fates-only pass tells the fates the European turn pass reads");
        }
        if (readWhole) {
            fuzz::RunToStop([&] {
                damage->FinalizePlanes();
                damage->Write("Camp\\");
                logbook->WriteEvents("Camp\\");
                WriteKillRecord("Camp\\", pass);
            });
        }
        context->world = nullptr;
        fuzz::RemoveFile("Camp/Damage.dat");
        fuzz::RemoveFile("Camp/logbook.dat");
        fuzz::RemoveFile("Camp/kills.dat");
        fuzz::RemoveFile("Camp/AirKills.txt");
    }
    PacificTheatre = false;
    return 0;
}

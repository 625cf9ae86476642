// The European war database "Qarn\<name>.DB": read as it is and through its
// condensed copy (a campaign length chosen by the first byte), into a fresh
// campaign context over a small Ardennes world of our own (places of every
// map the seeds name, airfields, map missions) and a few planes of our own.
#include "QarnRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/maps/MapSite.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/MapTables.h"
#include "qarn/world/WarDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The planes of the seeds: a few of each side, as the database tests know them.
constexpr LoadoutForm E = LoadoutForm::European;
constexpr LoadoutForm N = LoadoutForm::Nation;
// The E rows and the N row differ in form as well as in values, so the table holds both
// LoadoutForm kinds side by side.
const LoadoutRow kPlaneRows[] = {
    {E, 1, 0, 11, "YAK_1B", 450, 2000, 2000, 4106, 4506, "default", 1},
    {E, 1, 0, 9, "IL_2M", 300, 800, 800, 4106, 4506, "default", 1},
    {N, 1, 4, 11, "P_51D", 500, 4000, 4000, 4106, 4506, "default", 1},
    {E, 2, 1, 11, "BF_109F4", 450, 2500, 2500, 4106, 4506, "default", 1},
    {E, 2, 1, 6, "JU_87D3", 300, 2000, 2000, 4106, 4506, "1xSC500", 1},
};

// Built on the first call and kept until the program ends, so one table serves every input.
LoadoutTable& Planes() {
    static LoadoutTable table(kPlaneRows, sizeof kPlaneRows / sizeof kPlaneRows[0]);
    return table;
}

const LoadoutRecord* FindPlane(const char* key, bool ignoreCase) {
    return FindPlaneIn(Planes().Records(), key, ignoreCase);
}

// Reads the record with no null check, so it is only for a record that a lookup has found.
const char* PlaneKey(const LoadoutRecord* record) { return record->plane; }

// Called once, at start-up: the inputs share these files, and each input itself writes only
// Qarn/Test.DB.
void WriteWorld() {
    const std::string mission = "[MAIN]\n  MAP Ardennes/load.ini\n  TIME 12.0\n[Chiefs]\n[NStationary]\n";
    fuzz::WriteFile("Qarn/TestRed.mis", mission);
    fuzz::WriteFile("Qarn/TestBlue.mis", mission);
    // Some names repeat on purpose of coverage: Kamenka stands twice in Kursk at different points,
    // and Kerch is in both Crimea and Kuban.
    const struct {
        const char* map;
        const char* rows;
    } places[] = {
        {"Ardennes", "Bastogne 10000 50000 1\nHouffalize 20000 50000 1\nSt_Vith 30000 50000 1\n"
                     "Gouvy 40000 50000 1\nClervaux 60000 50000 0\n"},
        {"Kursk", "Kamenka 10000 50000 0\nKursk 20000 50000 2\nOrel 40000 50000 2\nKamenka 30000 60000 0\n"},
        {"Normandy", "Carpiquet 10000 50000 1\nCaen 20000 50000 2\n"},
        {"Crimea", "Sudak 10000 50000 1\nFeodosiya 40000 50000 1\nKerch 1 1 1\n"},
        {"Kuban", "Kerch 5 5 1\nTaman 7000 9000 0\n"},
        {"Balaton", "Tata 10000 50000 2\n"},
        {"Berlin", "Berlin 10000 50000 2\n"},
    };
    for (const auto& p : places) fuzz::WriteFile(std::string("Qarn/Places/") + p.map + ".dat", p.rows);
    // The row's counts set how many lines each section gets; with no row, both loops end at once
    // and the sections stay empty.
    const MapTableRow* row = FindMapRow("Ardennes");
    std::string data = "[Airfields]\n";
    for (int32_t i = 0; row && i < row->airfieldCount; ++i) {
        // Even indexes get the line from 9000 to 11000, odd ones the line from 39000 to 41000, so
        // airfields beyond the second repeat these two.
        data += i % 2 ? "39000 40000 41000 40000\n" : "9000 40000 11000 40000\n";
    }
    data += "[Bridges]\n";
    for (int32_t i = 0; row && i < row->bridgeCount; ++i) data += "Bridge" + std::to_string(i) + " 500000 500000\n";
    fuzz::WriteFile("Qarn/Maps/Ardennes.dat", data);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    // An empty file is enough to put the folder Camp in place, which campaignDir names for each
    // run.
    fuzz::WriteFile("Camp/.keep", "");
    WriteWorld();
    SetPlaneLookup(PlaneLookup{FindPlane, PlaneKey});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CampaignContext> context;
    fuzz::WriteFile("Qarn/Test.DB", data, size);
    // The first pass always uses 0. The second takes a digit by the first byte: 65 % 4 is 1, which
    // picks '2' and gives 2; an empty input gives 1.
    const int32_t lengths[] = {0, size ? static_cast<int32_t>("1259"[data[0] % 4] - '0') : 1};
    for (int32_t length : lengths) {
        fuzz::StartQarnRun();
        Settings.CondensingFactor = length;
        // Wings, like the unit's globals below, outlives a pass, so it is emptied before each
        // read.
        Wings.ResetUsage();
        Wings.Clear();
        std::snprintf(UnitName, sizeof UnitName, "I_JG54");
        SquadronNumber = 0;
        Nation = NationNo::Germany;
        // The context is stored outside the lambda before ReadDB starts, so the clean-up below can
        // still reach it if the read stops early.
        fuzz::RunToStop([&] {
            context = std::make_unique<CampaignContext>();
            std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
            // The reader makes the condensed copy itself.
            ReadDB(*context, "Qarn\\Test.DB", 0, 0);
        });
        // Null when the run stopped before the context was made. The world and the target
        // statistics are deleted first, since they are reached through the context.
        if (context) {
            delete context->world;
            delete context->targetStats;
            context.reset();
        }
    }
    return 0;
}

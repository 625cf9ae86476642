// The European war database "Qarn\<name>.DB": read with its condensed copy
// for every campaign length, into a fresh campaign context over a small
// Ardennes world of our own (places, airfields, map missions).
#include "QarnRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/database/WarDatabase.h"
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

void WriteWorld() {
    const std::string mission = "[MAIN]\n  MAP Ardennes/load.ini\n  TIME 12.0\n[Chiefs]\n[NStationary]\n";
    fuzz::WriteFile("Qarn/TestRed.mis", mission);
    fuzz::WriteFile("Qarn/TestBlue.mis", mission);
    fuzz::WriteFile("Qarn/Places/Ardennes.dat", "Bastogne 10000 50000 1\nHouffalize 20000 50000 1\n"
                                                "St_Vith 30000 50000 1\nGouvy 40000 50000 1\nClervaux 60000 50000 0\n");
    const MapTableRow* row = FindMapRow("Ardennes");
    std::string data = "[Airfields]\n";
    for (int32_t i = 0; row && i < row->airfieldCount; ++i) {
        data += i % 2 ? "39000 40000 41000 40000\n" : "9000 40000 11000 40000\n";
    }
    data += "[Bridges]\n";
    for (int32_t i = 0; row && i < row->bridgeCount; ++i) data += "Bridge" + std::to_string(i) + " 500000 500000\n";
    fuzz::WriteFile("Qarn/Maps/Ardennes.dat", data);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    fuzz::WriteFile("Camp/.keep", "");
    WriteWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CampaignContext> context;
    fuzz::WriteFile("Qarn/Test.DB", data, size);
    const int32_t lengths[] = {0, size ? static_cast<int32_t>("1259"[data[0] % 4] - '0') : 1};
    for (int32_t length : lengths) {
        fuzz::StartQarnRun();
        Settings.CondensingFactor = length;
        Wings.ResetUsage();
        Wings.Clear();
        std::snprintf(UnitName, sizeof UnitName, "I_JG54");
        SquadronNumber = 0;
        Nation = NationNo::Germany;
        fuzz::RunToStop([&] {
            context = std::make_unique<CampaignContext>();
            std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
            const char* path = CondenseDB("Qarn\\Test.DB");
            ReadDB(*context, path, 0, 0);
        });
        if (context) {
            delete context->world;
            delete context->targetStats;
            context.reset();
        }
    }
    return 0;
}

// The Pacific war database "Qarn\<name>.DB" (its sites, schedule, order of
// battle, squadrons, planes, skill, aces, links, macros and operations):
// read for a US navy player of the squadron USN_VF_3A on side 1 into a fresh
// campaign context over a Midway world of our own, on the database's first
// day and on a later one (by the first byte) for each kind of player; then
// the links of a few objectives followed and an operation line with a macro
// expanded. The input is the database, "\n====\n", the file its
// "[Operations] <<" line may inherit operations and macros from
// ("Qarn\Ops.DB").
#include "QarnRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/PacificDatabase.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/pacific/DbMacros.h"
#include "qarn/pacific/OpLinks.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/MapTables.h"
#include "qarn/world/WarDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The Midway world: template missions on its map, its airfields at one
// point, its bridges far away; and the same under the name of a parent
// database "TestBase".
void WriteWorld() {
    const std::string mission = "[MAIN]\n  MAP Midway/load.ini\n  TIME 12.0\n[Chiefs]\n[NStationary]\n";
    for (const char* base : {"Test", "TestBase"}) {
        fuzz::WriteFile(std::string("Qarn/") + base + "Red.mis", mission);
        fuzz::WriteFile(std::string("Qarn/") + base + "Blue.mis", mission);
    }
    const MapTableRow* row = FindMapRow("Midway");
    std::string data = "[Airfields]\n";
    for (int32_t i = 0; row && i < row->airfieldCount; ++i) data += "119000 40000 121000 40000\n";
    data += "[Bridges]\n";
    for (int32_t i = 0; row && i < row->bridgeCount; ++i) data += "Bridge" + std::to_string(i) + " 500000 500000\n";
    fuzz::WriteFile("Qarn/Maps/Midway.dat", data);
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
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("Qarn/Test.DB", parts[0]);
    fuzz::WriteFile("Qarn/Ops.DB", parts[1]);
    const CampaignDate dates[] = {0, size ? 20604 + (data[0] % 8) : 20605};
    for (CampaignDate date : dates) {
        for (bool carrier : {false, true}) {
            fuzz::StartQarnRun();
            PacificTheatre = true;
            SelectLoadoutTable(true);
            SetPlaneLookup(PlaneLookup{nullptr, nullptr});
            Wings.ResetUsage();
            Wings.Clear();
            ForgetMapTownTables();
            Nation = NationNo::UnitedStates;
            std::snprintf(UnitName, sizeof UnitName, "USN_VF_3A");
            SquadronNumber = 0;
            fuzz::RunToStop([&] {
                context = std::make_unique<CampaignContext>();
                context->side = 1;
                std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
                ReadPacificDB(*context, "Qarn\\Test.DB", date, date ? 3 : 0, false, carrier, !carrier);
                for (const char* objective : {"oUsAttackCarrier", "oJpPatrol", "oUsDefendCarrier", "oNoSuch"}) {
                    FollowOpLink(*context, objective, carrier, !carrier);
                }
                ExpandDBMacro(*context, "oUsDefendCarrier {Strike}", carrier);
                ExpandDBMacro(*context, "{Strike", carrier);
            });
            if (context) {
                delete context->world;
                delete context->targetStats;
                context.reset();
            }
        }
    }
    SelectLoadoutTable(false);
    PacificTheatre = false;
    return 0;
}

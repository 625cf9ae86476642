// A new European campaign on a map as full as the world model allows, next
// to merely reading its input files in the same run.
//
// The installation is the sample's (sample/sim) with the two map missions
// replaced: 19,955 stationary units on each side (a lattice of lone units
// 720 m apart spreading up to 100 km beyond the map's towns, sites of twelve units that form
// clusters, anti-aircraft guns, a campfire now and then), which with the
// airfields' dressing fill the 40,000 places of the list, and 500 moving
// groups of 20 road points a side.
//
//   BM_ReadBytes      the input files' bytes, nothing parsed
//   BM_ReadInputs     the reading floor: the settings, the nation file, the
//                     war database with both map missions and the map's
//                     tables, the message table and the name files
//   BM_NewCampaign    "Qarn De 2" in the process: everything above, then
//                     the squadron, the target, the task force, encounters,
//                     the selection of the mission's objects and the files
//
// Goal: BM_NewCampaign within three times BM_ReadInputs.
#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/europe/RandomEncounters.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/NationFile.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/turn/CampaignStart.h"
#include "qarn/turn/NewCampaign.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int kUnitsPerSide = 19955;
const int kGroupsPerSide = 500;

struct Town {
    double x, y;
    int side;
};

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The sample's towns: its place table lists them in the war database's
// order, the five German ones first.
std::vector<Town> ReadTowns(const fs::path& places) {
    std::vector<Town> towns;
    std::ifstream file(places);
    std::string name;
    double x, y;
    int size;
    while (file >> name >> x >> y >> size) towns.push_back({x, y, towns.size() < 5 ? 2 : 1});
    return towns;
}

int SideAt(const std::vector<Town>& towns, double x, double y) {
    double best = 1e300;
    int side = 2;
    for (const Town& t : towns) {
        const double d = std::hypot(t.x - x, t.y - y);
        if (d < best) best = d, side = t.side;
    }
    return side;
}

// One side's map mission with its groups and units, every one on the side's
// own ground.
std::string SideFile(int side, const std::vector<Town>& towns, std::mt19937& random) {
    std::uniform_real_distribution<double> x(1000.0, 129000.0), y(1000.0, 119000.0), near(-300.0, 300.0);
    auto own = [&](double px, double py) { return SideAt(towns, px, py) == side; };
    std::string text = "[MAIN]\n  MAP Prokhorovka/load.ini\n  TIME 12.0\n[Chiefs]\n";
    std::string roads;
    const char* kinds[] = {"Armor.Armor", "Trains.TrainCargo", "Vehicles.ColumnSupply"};
    for (int g = 0; g < kGroupsPerSide; ++g) {
        double gx, gy;
        do gx = x(random), gy = y(random);
        while (!own(gx, gy) || !own(gx, gy + 1000.0));
        const std::string name = "g" + std::to_string(g);
        text += "  " + name + " " + kinds[g % 3] + " " + std::to_string(side) + "\n";
        roads += "[" + name + "_Road]\n";
        for (int p = 0; p < 20; ++p) roads += "  " + Number(gx) + " " + Number(gy + 50.0 * p) + " 120.00 0 2 5.00\n";
    }
    text += roads + "[NStationary]\n";
    const char* units[] = {"vehicles.artillery.Artillery$Gun", "vehicles.stationary.Stationary$Tent",
                           "vehicles.stationary.Wagon$Freight", "vehicles.stationary.Stationary$Truck",
                           side == 1 ? "vehicles.artillery.Artillery$Zenit85mm_1939"
                                     : "vehicles.artillery.Artillery$Flak18_88mm"};
    int n = 0;
    auto add = [&](const char* c, double ux, double uy) {
        text += "  s " + std::string(c) + " " + std::to_string(side) + " " + Number(ux) + " " + Number(uy) +
                " 90.00 0.0\n";
        ++n;
    };
    // Sites of twelve units (clusters), then a lattice of lone units.
    for (int k = 0; k < 120; ++k) {
        double sx, sy;
        do sx = x(random), sy = y(random);
        while (!own(sx, sy));
        for (int m = 0; m < 12; ++m) add(units[k % 5], sx + near(random), sy + near(random));
    }
    // 720 m apart, a lone unit has four neighbours within 1 km: no cluster.
    for (double lx = -100000.0; lx < 250000.0 && n < kUnitsPerSide; lx += 720.0) {
        for (double ly = -100000.0; ly < 250000.0 && n < kUnitsPerSide; ly += 720.0) {
            if (own(lx, ly)) add(n % 400 == 0 ? "vehicles.stationary.Campfire$Camp" : units[n % 4], lx, ly);
        }
    }
    return text;
}

std::string& LogTail() {
    static std::string tail;
    return tail;
}

// The installation, made once in a folder of its own that becomes the
// working folder.
struct Installation {
    std::string folder;
    std::vector<fs::path> inputs;

    Installation() {
        char name[] = "/tmp/qarn_campaign_bench_XXXXXX";
        folder = mkdtemp(name);
        fs::copy(fs::path(UX7_SOURCE_DIR) / "sample" / "sim", folder, fs::copy_options::recursive);
        if (chdir(folder.c_str()) != 0) std::abort();
        SetFatalHandler([] {
            std::fprintf(stderr, "The benchmark's campaign stopped the run:\n%s\n", LogTail().c_str());
            std::exit(1);
        });
        SetLogWriter([](const char* text) {
            LogTail() += text;
            if (LogTail().size() > 8192) LogTail().erase(0, LogTail().size() - 4096);
        });
        const std::vector<Town> towns = ReadTowns("Qarn/Places/Prokhorovka.dat");
        std::mt19937 random(3);
        std::ofstream("Qarn/Prokhorovka1Red.mis") << SideFile(1, towns, random);
        std::ofstream("Qarn/Prokhorovka1Blue.mis") << SideFile(2, towns, random);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
    }
    ~Installation() { fs::remove_all(folder); }
};

const Installation& Sample() {
    static Installation installation;
    return installation;
}

// What every run starts from: the run's counters at their start.
void FreshRun() {
    CrtSrand(5);
    Encounters = EncounterCounters();
    ForgetSkillLog();
    ClearPlaneClassCache();
    Settings = GeneratorSettings();
}

void BM_ReadBytes(benchmark::State& state) {
    const Installation& sample = Sample();
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::vector<char> buffer(1 << 16);
        for (const fs::path& path : sample.inputs) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) bytes += n;
            std::fclose(file);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ReadInputs(benchmark::State& state) {
    Sample();
    for (auto _ : state) {
        FreshRun();
        ReadSettings();
        const NationCode& code = *FindNationCode("De", false);
        const NationFile nation = ReadNationFile(code, OpenNationFile(code));
        Nation = code.nation;
        CopyText(UnitName, nation.unitName.c_str());
        ContextPtr context = NewCampaignContext();
        CopyText(context->campaignDir, nation.campaignDir.c_str());
        ReadDB(*context, ("Qarn\\" + nation.campaign + ".DB").c_str(), 0, 0);
        LoadCampaignMessages(*context, nation.language);
        Roster roster(nation.language, code.side);
        benchmark::DoNotOptimize(context->world->StaticCount);
        state.counters["statics"] = context->world->StaticCount;
        state.counters["groups"] = context->world->MovingGroupCount;
        Wings.ResetUsage();
        Wings.Clear();
        FreeMessageTables();
    }
}

void BM_NewCampaign(benchmark::State& state) {
    Sample();
    static char program[] = "Qarn.exe", code[] = "De", rank[] = "2";
    for (auto _ : state) {
        FreshRun();
        CommandVector argv = {};
        argv[0] = program, argv[1] = code, argv[2] = rank;
        NewEuropeCampaign(argv);
    }
    std::ifstream mis("Missions/campaign/de/qarn_b_Sample/30705.mis");
    std::stringstream text;
    text << mis.rdbuf();
    state.counters["misBytes"] = static_cast<double>(text.str().size());
}

}  // namespace

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInputs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCampaign)->Unit(benchmark::kMillisecond);

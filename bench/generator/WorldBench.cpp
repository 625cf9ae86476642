// Qarn's world model on a synthetic map as large as the lists allow: 40,000
// stationary units (19,900 in each side's map file: sites of a dozen units
// near the front and lone units and campfires behind it; and the airfields'
// dressing), 1,000 moving groups with 20 road points,
// 20 airfields and 202 bridges, on the Smolensk map's tables.
//
//   BM_NewWorld         construction of an empty world model (about 160 MB)
//   BM_BuildWorld       the whole map read: both files, the front filter,
//                       airfields, bridges and every derived feature
//   BM_DerivedFeatures  ships, zones, clusters, fleets and dangerous areas
//                       of the read map, again
//   BM_StaticNear       10,000 radius picks among the 40,000 units
//   BM_CountQueries     10,000 count queries over groups, clusters,
//                       airfields, ships and zones
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const double kSize = 200000.0;  // the map is 200 km square; the front runs along x = 100 km
const int kQueries = 10000;
// With the 200 objects that dress the 20 airfields, the list is full.
const int kUnitsPerSide = 19900;

void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string Number(double v) { return std::to_string(static_cast<long long>(v)); }

// One side's map file: west of the front for side 1, east for side 2.
std::string SideFile(int side, std::mt19937& random) {
    const double x0 = side == 1 ? 2000.0 : kSize / 2 + 8000.0;
    std::uniform_real_distribution<double> x(x0, x0 + kSize / 2 - 10000.0), y(2000.0, kSize - 2000.0),
        near(-600.0, 600.0);
    std::string text = "[MAIN]\n  MAP Smolensk/load.ini\n[Chiefs]\n";
    std::string roads;
    for (int g = 0; g < 500; ++g) {
        const char* kinds[] = {"Armor.1-PzVA", "Trains.Wagon", "Column.Truck"};
        const std::string name = "g" + std::to_string(g);
        text += "  " + name + " " + (g % 25 == 0 ? "Ships.Destroyer" : kinds[g % 3]) + " " + std::to_string(side) + "\n";
        roads += "[" + name + "_Road]\n";
        const double gx = x(random), gy = y(random);
        for (int p = 0; p < 20; ++p) roads += "  " + Number(gx + near(random)) + " " + Number(gy + 50.0 * p) + " 120.00 0 2\n";
    }
    text += roads + "[NStationary]\n";
    // Sites of 12 units within 400 m in a band along the front (some of them
    // flak sites, a few with a ship), then a lattice of lone units 800 m
    // apart behind it, among them campfires.
    const char* units[] = {"vehicles.artillery.Artillery$Gun", "vehicles.stationary.Stationary$Tent",
                           "vehicles.stationary.Wagon$Freight", "vehicles.artillery.Artillery$Zenit85mm_1939",
                           "vehicles.stationary.Stationary$radio_HQ"};
    const double front = kSize / 2, toward = side == 1 ? -1.0 : 1.0;
    std::uniform_real_distribution<double> band(8000.0, 28000.0), jitter(-30.0, 30.0), site(-200.0, 200.0);
    auto add = [&](const char* c, double ux, double uy) {
        text += "  s " + std::string(c) + " " + std::to_string(side) + " " + Number(ux) + " " + Number(uy) +
                " 90.00 0.0 0 2\n";
    };
    int n = 0;
    for (int k = 0; k < 150; ++k) {
        const double sx = front + toward * band(random), sy = y(random);
        const char* unit = units[random() % 5];
        for (int m = 0; m < 12; ++m, ++n) add(m == 0 && k % 30 == 0 ? "ships.Ship$Transport" : unit, sx + site(random), sy + site(random));
    }
    for (double lx = front + toward * 30000.0; n < kUnitsPerSide; lx += toward * 800.0) {
        for (double ly = 1000.0; ly < kSize - 1000.0 && n < kUnitsPerSide; ly += 800.0, ++n) {
            add(n % 50 == 0 ? "vehicles.stationary.Campfire$Camp" : units[n % 5], lx + jitter(random), ly + jitter(random));
        }
    }
    return text;
}

std::string& LogTail() {
    static std::string tail;
    return tail;
}

// A working folder with the map's files, made once.
struct SyntheticMap {
    std::string folder;
    std::vector<Vec2> places;
    std::vector<TownEntry> towns;

    SyntheticMap() {
        char name[] = "/tmp/qarn_world_bench_XXXXXX";
        folder = mkdtemp(name);
        if (chdir(folder.c_str()) != 0) std::abort();
        // The run's log is kept in memory; a fatal stop shows its end.
        SetLogWriter([](const char* text) {
            LogTail() += text;
            if (LogTail().size() > 4096) LogTail().erase(0, LogTail().size() - 2048);
        });
        SetFatalHandler([] {
            std::fprintf(stderr, "The synthetic map stopped the run:\n%s\n", LogTail().c_str());
            std::exit(1);
        });
        Settings.GroundIntensity = 1;
        std::mt19937 random(11);
        Write("Camp/BenchRed.mis", SideFile(1, random));
        Write("Camp/BenchBlue.mis", SideFile(2, random));
        std::string data = "[Airfields]\n";
        for (int a = 0; a < 20; ++a) {
            const double ax = a % 2 ? 150000.0 + a * 1000.0 : 10000.0 + a * 1000.0, ay = 5000.0 + a * 9000.0;
            data += "  " + Number(ax) + " " + Number(ay) + " " + Number(ax + 1400.0) + " " + Number(ay) + "\n";
        }
        data += "[Bridges]\n";
        for (int b = 0; b < 202; ++b) data += "  Bridge" + std::to_string(b) + " " + Number(1000.0 + b * 980.0) + " 77000\n";
        Write("Qarn/Maps/Smolensk.dat", data);
        // Towns along both sides of the front.
        places.reserve(40);
        for (int t = 0; t < 40; ++t) places.push_back({t % 2 ? kSize / 2 + 5000.0 : kSize / 2 - 5000.0, t * 5000.0 + 2500.0});
        for (int t = 0; t < 40; ++t) towns.push_back(TownEntry{t % 2 ? 2 : 1, &places[t], 10});
    }
    ~SyntheticMap() { std::filesystem::remove_all(folder); }

    FrontMarkers Markers() const { return FrontMarkers(towns.data(), static_cast<int32_t>(towns.size())); }

    std::unique_ptr<WarDB> Read() const {
        auto world = std::make_unique<WarDB>();
        world->ReadMapMission("Camp\\BenchRed.mis", "Camp\\BenchBlue.mis", nullptr, Markers(), nullptr, 0);
        return world;
    }
};

const SyntheticMap& Map() {
    static SyntheticMap map;
    return map;
}

const WarDB& World() {
    static std::unique_ptr<WarDB> world = Map().Read();
    return *world;
}

void BM_NewWorld(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<WarDB>();
        benchmark::DoNotOptimize(world.get());
    }
}

void BM_BuildWorld(benchmark::State& state) {
    const SyntheticMap& map = Map();
    for (auto _ : state) {
        std::unique_ptr<WarDB> world = map.Read();
        benchmark::DoNotOptimize(world.get());
        state.counters["statics"] = world->StaticCount;
        state.counters["clusters"] = world->ClusterCount;
        state.counters["areas"] = world->FlakAreaCount;
        state.counters["zones"] = world->ZoneCount;
    }
}

void BM_DerivedFeatures(benchmark::State& state) {
    std::unique_ptr<WarDB> world = Map().Read();
    for (auto _ : state) {
        world->CollectShips();
        world->BuildZones(Map().Markers());
        world->BuildClusters();
        world->BuildFleets();
        world->PickCarrierFleets();
        world->BuildFlakAreas();
        benchmark::DoNotOptimize(world->ClusterCount);
    }
}

std::vector<Vec2> QueryPoints() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0.0, kSize);
    std::vector<Vec2> points(kQueries);
    for (Vec2& p : points) p = {at(random), at(random)};
    return points;
}

void BM_StaticNear(benchmark::State& state) {
    const WarDB& world = World();
    const std::vector<Vec2> points = QueryPoints();
    for (auto _ : state) {
        int32_t index = -1;
        for (int q = 0; q < kQueries; ++q) {
            benchmark::DoNotOptimize(world.StaticNear(points[q].x, points[q].y, 1 + q % 2, q % 3, index));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_CountQueries(benchmark::State& state) {
    const WarDB& world = World();
    const std::vector<Vec2> points = QueryPoints();
    for (auto _ : state) {
        int32_t total = 0;
        for (int q = 0; q < kQueries; ++q) {
            const double x = points[q].x, y = points[q].y;
            const int32_t side = 1 + q % 2;
            switch (q % 5) {
            case 0: total += world.CountTrainsNear(side, x, y, 20000.0); break;
            case 1: total += world.CountClustersNear(side, x, y, 20000.0, q % 6); break;
            case 2: total += world.CountAirfieldsNear(side, x, y, 50000.0); break;
            case 3: total += world.CountShipsNear(side, x, y, 20000.0); break;
            default: total += world.CountZonesNear(side, x, y, 20000.0); break;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

BENCHMARK(BM_NewWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivedFeatures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountQueries)->Unit(benchmark::kMillisecond);

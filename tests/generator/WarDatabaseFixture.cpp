/*
 * Gives each war database test a folder with place tables, two mission files and airfield data for
 * Ardennes, a loadout table of five planes and a new context. A test then writes a database text
 * with WriteDb and passes it to ReadDB through Read, which fills the context. The wing registry,
 * the plane lookup and the run codes are globals, so SetUp sets them again for every test.
 */
#include "WarDatabaseFixture.h"

#include "qarn/LoadoutTable.h"
#include "qarn/MapTables.h"
#include "qarn/MapTowns.h"
#include "qarn/PlaneLookup.h"
#include "qarn/RunCodes.h"
#include "qarn/TargetStats.h"
#include "qarn/WarDB.h"
#include "qarn/WarDatabase.h"
#include "qarn/Wings.h"

#include <cstring>

namespace {

constexpr LoadoutForm E = LoadoutForm::European;
constexpr LoadoutForm N = LoadoutForm::Nation;

// The database text below names these planes except P_51D, the only row of the Nation form.
const LoadoutRow kTestPlaneRows[] = {
    {E, 1, 0, 11, "YAK_1B", 450, 2000, 2000, 4106, 4506, "default", 1},
    {E, 1, 0, 9, "IL_2M", 300, 800, 800, 4106, 4506, "default", 1},
    {N, 1, 4, 11, "P_51D", 500, 4000, 4000, 4106, 4506, "default", 1},
    {E, 2, 1, 11, "BF_109F4", 450, 2500, 2500, 4106, 4506, "default", 1},
    {E, 2, 1, 6, "JU_87D3", 300, 2000, 2000, 4106, 4506, "1xSC500", 1},
};

LoadoutTable& TestPlanes() {
    // Built at the first lookup and kept until the process ends, so all tests share one table.
    static LoadoutTable table(kTestPlaneRows, sizeof kTestPlaneRows / sizeof kTestPlaneRows[0]);
    return table;
}

const LoadoutRecord* FindTestPlane(const char* key, bool ignoreCase) {
    return FindPlaneIn(TestPlanes().Records(), key, ignoreCase);
}

const char* TestPlaneKey(const LoadoutRecord* record) { return record->plane; }

// The cast drops the fraction: 9000.0 is written "9000", where std::to_string of the double would
// give "9000.000000".
std::string Number(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

const LoadoutRecord* TestPlane(const char* key) { return FindTestPlane(key, false); }

// The entries differ in form: 175ShAP has no skin line, II_JG54 stands under [OOB] and [Aces] but
// not under [Squadrons], yak_1b is in lower case once, and the second operation has "-" where the
// first has a date range. Tests that count on one of these forms break when the text is evened
// out.
const char kArdennesDb[] =
    "Ardennes\n"
    "[Towns]\n"
    "10 Bastogne\n"
    "20 Houffalize\n"
    "30 St_Vith\n"
    "40 Gouvy\n"
    "[Schedule]\n"
    "10622 25 3\n"
    "10623 10\n"
    "10701 5 12\n"
    "[OOB]\n"
    "=I_JG54= =II_JG54= =3GvIAP= =175ShAP=\n"
    "[Squadrons]\n"
    "I_JG54 BF_109F4\n"
    "skin: summer_jg54 winter_jg54\n"
    "3GvIAP yak_1b\n"
    "skin: red_3gv\n"
    "175ShAP IL_2M\n"
    "[Planes]\n"
    "10 YAK_1B\n"
    "8 BF_109F4 bf_skin\n"
    "4 JU_87D3 ju_summer ju_winter\n"
    "[Skill]\n"
    "Blue:A30,V31,N32\n"
    "Red:A5,V15,N25\n"
    "[Aces]\n"
    "BF_109F4 JU_87D3 II_JG54 Hans von Test\n"
    "skin: ace_summer\n"
    "YAK_1B IL_2M 3GvIAP Ivan\n"
    "[Links]\n"
    "oRuAttackSoft oRuBombTown 1 oRuPatrol 0\n"
    "oDePatrol oDeBombTown 0 oDeFreeHunt 1\n"
    "[Operations]\n"
    "oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n"
    "oDeBombTown - VVS 4F 6hB LW 2U\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // When 'from' does not occur, the text comes back unchanged and nothing reports it, so a test
    // must quote the passage exactly.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void WarDatabaseTest::SetUp() {
    QarnTest::SetUp();
    // Has to follow QarnTest::SetUp, which installs a lookup over an empty list; in the other
    // order that one would remain. The same goes for Nation below.
    SetPlaneLookup(PlaneLookup{FindTestPlane, TestPlaneKey});
    Wings.ResetUsage();
    Wings.Clear();
    std::snprintf(UnitName, sizeof UnitName, "I_JG54");
    SquadronNumber = 0;
    Nation = NationNo::Germany;
    NewContext();
    dir.Write("Camp/.keep", "");
    WriteStandardPlaces(dir);
    ForgetMapTownTables();
    WriteArdennes();
}

void WarDatabaseTest::TearDown() {
    // Called for its two deletes, which release what the test's last Read left behind.
    NewContext();
    QarnTest::TearDown();
}

void WarDatabaseTest::NewContext() {
    // The context holds these two as raw pointers, so they must be deleted before the assignment
    // below destroys the context that knows them.
    delete context->world;
    delete context->targetStats;
    context = std::make_unique<CampaignContext>();
    std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
}

void WarDatabaseTest::WriteDb(const std::string& text, const std::string& name) {
    dir.Write("Qarn/" + name + ".DB", text);
}

void WarDatabaseTest::WriteWorld(const std::string& base, const std::string& mapWord,
                                 const std::vector<std::pair<double, double>>& airfields) {
    const std::string mission = "[MAIN]\n  MAP " + mapWord + "/load.ini\n  TIME 12.0\n[Chiefs]\n[NStationary]\n";
    dir.Write("Qarn/" + base + "Red.mis", mission);
    dir.Write("Qarn/" + base + "Blue.mis", mission);
    const MapTableRow* row = FindMapRow(mapWord.c_str());
    // A failed ASSERT leaves only this function: the missions are already written, the map data is
    // not, and the caller goes on.
    ASSERT_NE(row, nullptr) << mapWord;
    std::string data = "[Airfields]\n";
    for (int32_t i = 0; i < row->airfieldCount; ++i) {
        // The points are used in turn until the map's own airfield count is reached: of two
        // points, airfields 0, 2, 4 take the first and 1, 3, 5 the second. The list must not be
        // empty, since its size is the divisor.
        const auto& at = airfields[static_cast<std::size_t>(i) % airfields.size()];
        // The point (10000, 40000) gives the line "9000 40000 11000 40000".
        data += Number(at.first - 1000) + " " + Number(at.second) + " " + Number(at.first + 1000) + " " +
                Number(at.second) + "\n";
    }
    data += "[Bridges]\n";
    for (int32_t i = 0; i < row->bridgeCount; ++i) data += "Bridge" + std::to_string(i) + " 500000 500000\n";
    dir.Write("Qarn/Maps/" + mapWord + ".dat", data);
}

void WarDatabaseTest::WriteArdennes(const std::string& base) {
    WriteWorld(base, "Ardennes", {{10000, 40000}, {40000, 40000}});
}

void WriteStandardPlaces(const testhost::TempDir& dir) {
    // Kerch stands on two maps at different points, (1, 1) and (5, 5), so a position shows which
    // map's table it came from.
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
    for (const auto& p : places) dir.Write(std::string("Qarn/Places/") + p.map + ".dat", p.rows);
}

int32_t WarDatabaseTest::Read(CampaignDate date, int32_t adjustment, const std::string& name) {
    // The file that WriteDb wrote as "Qarn/Test.DB", named here with a backslash as the database
    // reader is given it.
    const std::string path = "Qarn\\" + name + ".DB";
    return ReadDB(*context, path.c_str(), date, adjustment);
}

std::string WarDatabaseTest::ErrorLog() const { return ReadLf("QarnERROR.log"); }

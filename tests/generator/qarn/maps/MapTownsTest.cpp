/*
 * Pins the built-in town keys of fourteen maps and the site tables made from them. The first tests
 * read the compiled-in arrays directly: sizes, repeated keys, known positions and lookup by the
 * start of a header line. The fixture tests go through MapTownTable, which joins a map's key list,
 * the built-in rows and the place file under Qarn/Places into rows that stand in key order and end
 * at x 0. A table is kept once made, so a test has to write a map's place file before it first
 * asks for that map.
 */
#include "fixtures/WarDatabaseFixture.h"

#include "qarn/maps/MapTowns.h"

#include "DeathTests.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const MapTownKeys& Map(const char* name) {
    const MapTownKeys* map = FindKnownMap(name);
    EXPECT_NE(map, nullptr) << name;
    return *map;
}

// Compares by index, so a moved table fails as well as one whose length changed.
TEST(MapTownKeys, TheFourteenTablesInTheReadersOrder) {
    const struct {
        const char* map;
        int32_t count;
    } sizes[] = {{"Balaton", 206},   {"Leningrad", 436}, {"Murmansk", 35},  {"Ardennes", 29},    {"Normandy", 213},
                 {"Moscow", 70},     {"Lvov", 230},      {"Berlin", 29},    {"Stalingrad", 95},  {"Smolensk", 196},
                 {"Kuban", 114},     {"Crimea", 62},     {"Kursk", 94},     {"Prokhorovka", 65}};
    int32_t total = 0;
    for (int i = 0; i < kKnownMapCount; ++i) {
        EXPECT_STREQ(kKnownMaps[i].map, sizes[i].map);
        EXPECT_EQ(kKnownMaps[i].count, sizes[i].count) << sizes[i].map;
        total += kKnownMaps[i].count;
    }
    EXPECT_EQ(total, 1874);
}

TEST(MapTownKeys, KeysThatStandMoreThanOnce) {
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"Balaton", {{"Somogycsicso", 2}}},
        {"Leningrad", {{"Kamenka", 2}, {"Pavlovo", 2}}},
        {"Normandy", {{"Carpiquet", 2}, {"Argentan", 2}, {"St_Martin", 2}, {"Cabourg", 2}}},
        {"Stalingrad", {{"Stepnoy", 3}}},
        {"Smolensk", {{"Sirotino", 2}, {"Ponizovie", 2}, {"Bastenovichi", 2}}},
        {"Kuban", {{"Martanskaya", 2}}},
        {"Kursk", {{"Stanovoe", 2}, {"Kamenka", 2}, {"Troitskoe", 2}}},
        {"Prokhorovka", {{"Medvedka", 2}}},
    };
    // A map enters found when one of its keys counts above 1. Comparing the whole maps therefore
    // also fails on a repeated key that expected doesn't list.
    std::map<std::string, std::map<std::string, int>> found;
    for (const MapTownKeys& map : kKnownMaps) {
        std::map<std::string, int> count;
        for (int32_t i = 0; i < map.count; ++i) ++count[map.keys[i]];
        for (const auto& key : count) {
            if (key.second > 1) found[map.map][key.first] = key.second;
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(MapTownKeys, TablesBeginAndEndAsListed) {
    // Indices 28, 435 and 212 are the last of their tables, count minus 1: Berlin has 29 keys, so
    // its last is keys[28].
    EXPECT_STREQ(Map("Stalingrad").keys[0], "Stalingrad");
    EXPECT_STREQ(Map("Stalingrad").keys[1], "Gorkovskiy");
    EXPECT_STREQ(Map("Berlin").keys[28], "Berlin");
    EXPECT_STREQ(Map("Moscow").keys[0], "Solnechnogorsk");
    EXPECT_STREQ(Map("Balaton").keys[0], "Tata");
    EXPECT_STREQ(Map("Leningrad").keys[435], "Seiskari");
    EXPECT_STREQ(Map("Normandy").keys[212], "Hill_112");
    EXPECT_STREQ(Map("Lvov").keys[47], " Dnestr") << "the key as listed, with its blank";
    // Each built-in row stands at its key.
    const char* const keys[] = {"Stalingrad", "Gorkovskiy", "Berlin", "Kerch", "Kerch", "Solnechnogorsk", "Tata"};
    // Stops the test on a mismatch, since the loop below uses this count to index the seven
    // expected keys.
    ASSERT_EQ(kBuiltinTownCount, 7);
    for (int i = 0; i < kBuiltinTownCount; ++i) {
        EXPECT_STREQ(Map(kBuiltinTowns[i].map).keys[kBuiltinTowns[i].index], keys[i]);
    }
}

// The name has to stand at the very start of the line. What follows it doesn't matter, be it a
// colon, a line break or the digits of Berlin1945.
TEST(MapTownKeys, HeaderLinesNameTheirMapByItsBeginning) {
    EXPECT_STREQ(FindKnownMap("Kursk:Prokhorovka\n")->map, "Kursk");
    EXPECT_STREQ(FindKnownMap("Prokhorovka\n")->map, "Prokhorovka");
    EXPECT_STREQ(FindKnownMap("Berlin1945\n")->map, "Berlin");
    EXPECT_EQ(FindKnownMap("kursk\n"), nullptr) << "case counts";
    EXPECT_EQ(FindKnownMap(" Kursk\n"), nullptr);
    EXPECT_EQ(FindKnownMap(""), nullptr);
}

using MapTownTableTest = WarDatabaseTest;

// Crimea's place table gives Sudak, Feodosiya and a Kerch that the built-in
// row overrides; Kuban's gives its own Kerch and Taman.
TEST_F(MapTownTableTest, EntriesInTableOrderWithTheirPositions) {
    const MapSite* crimea = MapTownTable(Map("Crimea"));
    ASSERT_STREQ(crimea[0].Name, "Sudak");
    EXPECT_EQ(crimea[0].Position.x, 10000.0);
    EXPECT_EQ(crimea[0].Town, 1);
    ASSERT_STREQ(crimea[1].Name, "Feodosiya");
    ASSERT_STREQ(crimea[2].Name, "Kerch");
    EXPECT_EQ(crimea[2].Position.x, 274843.0);
    EXPECT_EQ(crimea[2].Position.y, 110085.0);
    EXPECT_EQ(crimea[2].Town, 2);
    EXPECT_EQ(crimea[3].Position.x, 0.0) << "the end row: keys without a position are left out";
    // Compares pointers, not characters: the row refers to the key array instead of holding its
    // own copy.
    EXPECT_EQ(crimea[2].Name, Map("Crimea").keys[40]) << "the name is the built-in key";

    const MapSite* kuban = MapTownTable(Map("Kuban"));
    ASSERT_STREQ(kuban[0].Name, "Taman") << "Taman comes before Kerch on Kuban";
    const MapSite* kerch = FindSite(kuban, "Kerch");
    ASSERT_NE(kerch, nullptr);
    EXPECT_EQ(kerch->Position.x, 7073.0);
    EXPECT_EQ(kerch->Position.y, 165792.0);
    EXPECT_EQ(kerch->Town, 1);

    // Also a pointer comparison: asking for Kuban in between neither moved nor replaced the Crimea
    // table.
    EXPECT_EQ(MapTownTable(Map("Crimea")), crimea) << "one table for the run";
}

TEST_F(MapTownTableTest, BuiltInRowsNeedNoPlaceLine) {
    dir.Write("Qarn/Places/Stalingrad.dat", "Gumrak 90000 85000 0\n");
    // The file lists Gumrak alone, yet three rows come out. Keys 0 and 1 take their positions from
    // the built-in rows, Gumrak follows in key order, and index 3 is the end row.
    const MapSite* table = MapTownTable(Map("Stalingrad"));
    EXPECT_STREQ(table[0].Name, "Stalingrad");
    EXPECT_EQ(table[0].Position.x, 98696.0);
    EXPECT_EQ(table[0].Position.y, 89724.0);
    EXPECT_EQ(table[0].Town, 2);
    EXPECT_STREQ(table[1].Name, "Gorkovskiy");
    EXPECT_EQ(table[1].Position.x, 87052.0);
    EXPECT_EQ(table[1].Town, 0);
    EXPECT_STREQ(table[2].Name, "Gumrak");
    EXPECT_EQ(table[3].Position.x, 0.0);
}

TEST_F(MapTownTableTest, PlaceTablesMustNameTownsOfTheirMap) {
    // One name that isn't among the map's keys ends the program, even after a valid line such as
    // Murmansk.
    dir.Write("Qarn/Places/Murmansk.dat", "Murmansk 1000 2000 2\nNowhere 1000 1000 0\n");
    UX7_EXPECT_EXIT(MapTownTable(Map("Murmansk")), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ErrorLog(), "Place Nowhere of Qarn\\Places\\Murmansk.dat is not a town of the map\n");

    UX7_EXPECT_EXIT(MapTownTable(Map("Moscow")), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ErrorLog(), "Can't open place table:\nQarn\\Places\\Moscow.dat\n");
}

}  // namespace

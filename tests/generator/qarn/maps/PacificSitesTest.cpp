/*
 * Checks the built-in site tables of thirteen Pacific maps: their order, row counts, lookups,
 * chosen coordinates and town marks. FindPacificMap picks a map by the start of a header line, and
 * FindSite then searches that map's rows for an exact name. Both the row count and the last test
 * walk a table until x is 0, so no real row may have that x.
 */
#include "qarn/maps/PacificSites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Counts the rows before the end row. The test is for x unequal to 0, not above 0, so rows at
// negative x count too.
int Rows(const MapSite* table) {
    int n = 0;
    while (table[n].Position.x != 0.0) ++n;
    return n;
}

TEST(PacificSitesTest, TheThirteenMapsInTheirOrder) {
    const struct {
        const char* name;
        int rows;
    } maps[] = {{"Hawaii", 4},  {"Wake", 2},    {"CoralSea", 2}, {"Midway", 5},    {"NewGuinea", 16},
                {"Guadal", 21}, {"Tarawa", 7},  {"Palau", 22},   {"Marianas", 78}, {"Iwo", 12},
                {"Chichi", 3},  {"Okinawa", 19}, {"Japan1", 13}};
    for (int i = 0; i < kPacificMapCount; ++i) {
        EXPECT_STREQ(kPacificMaps[i].name, maps[i].name);
        EXPECT_EQ(Rows(kPacificMaps[i].sites), maps[i].rows) << maps[i].name;
    }
}

TEST(PacificSitesTest, MapsByTheStartOfTheHeaderLine) {
    // Neither a colon nor a line break has to follow the name, but a blank before it prevents the
    // match.
    EXPECT_STREQ(FindPacificMap("Guadal:GuadalBase -> Guadal2\n")->name, "Guadal");
    EXPECT_STREQ(FindPacificMap("Japan1")->name, "Japan1");
    EXPECT_EQ(FindPacificMap(" Wake"), nullptr);
    EXPECT_EQ(FindPacificMap("Smolensk"), nullptr);
}

TEST(PacificSitesTest, Rows) {
    const MapSite* palau = FindPacificMap("Palau")->sites;
    const MapSite* sea1 = FindSite(palau, "Sea1");
    ASSERT_NE(sea1, nullptr) << "a row at x 1 is a row";
    EXPECT_EQ(sea1->Position.x, 1.0);
    EXPECT_EQ(sea1->Position.y, 1.0);
    const MapSite* guinea = FindPacificMap("NewGuinea")->sites;
    ASSERT_NE(FindSite(guinea, "Midrange"), nullptr);
    EXPECT_EQ(FindSite(guinea, "Midrange")->Position.y, 150000.0);
    EXPECT_NE(FindSite(guinea, "Jungle"), nullptr);
    const MapSite* guadal = FindPacificMap("Guadal")->sites;
    // Site names match whole, unlike map names: Guadal has Jungle5, and asking for Jungle still
    // finds nothing.
    EXPECT_EQ(FindSite(guadal, "Jungle"), nullptr);
    EXPECT_EQ(FindSite(guadal, "Jungle5")->Position.x, 70000.0);
    EXPECT_EQ(FindSite(guadal, "jungle1"), nullptr) << "case counts";
    // Names are unique per map at most: Front exists on both maps with different positions, so the
    // map has to be chosen first.
    const MapSite* iwoFront = FindSite(FindPacificMap("Iwo")->sites, "Front");
    const MapSite* okinawaFront = FindSite(FindPacificMap("Okinawa")->sites, "Front");
    EXPECT_EQ(iwoFront->Position.x, 4411.0);
    EXPECT_EQ(okinawaFront->Position.x, 115375.0);
    EXPECT_EQ(FindSite(FindPacificMap("Tarawa")->sites, "Sector(490,40)")->Position.x, -10000.0);
    EXPECT_EQ(FindSite(FindPacificMap("Marianas")->sites, "Sea15")->Position.y, -75000.0);
    EXPECT_EQ(FindSite(FindPacificMap("CoralSea")->sites, "Sea2")->Position.y, -600000.0);
}

TEST(PacificSitesTest, OnlyTheSmallerPlacesOfNewGuineaAreNoTowns) {
    // The blanks at both ends let each row be sought as a whole word, so a name can't match inside
    // a longer one.
    const std::string small =
        " Soputa Bridges Kokoda Jungle Landing1 Landing2 Landing3 Milne_South Wedau Sagari Gurney Turnbull Garuahu "
        "Midrange ";
    int smallRows = 0;
    for (const PacificMap& map : kPacificMaps) {
        for (const MapSite* row = map.sites; row->Position.x != 0.0; ++row) {
            const bool isSmall = std::strcmp(map.name, "NewGuinea") == 0 &&
                                 small.find(std::string(" ") + row->Name + " ") != std::string::npos;
            EXPECT_EQ(row->Town == 0, isSmall) << map.name << " " << row->Name;
            smallRows += isSmall;
        }
    }
    // Catches a listed name that no row carries, which the loop alone would miss.
    EXPECT_EQ(smallRows, 14);
}

}  // namespace

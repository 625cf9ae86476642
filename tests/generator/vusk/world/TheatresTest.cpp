#include "fixtures/VuskFixture.h"

#include "vusk/mission/RotateVector.h"
#include "vusk/world/Theatres.h"

#include "DeathTests.h"

#include <cstdio>
#include <string>

namespace {

using VuskTheatres = VuskTest;

TEST(VuskTheatreTable, Keywords) {
    const struct {
        const char* mapPath;
        const char* keyword;
        const char* theatre;
    } cases[] = {
        {"Smolensk/load.ini", "Smolensk", "Smolensk"},
        {"Lviv/summer.ini", "Lviv", "Lvov"},
        {"FinsGulf/load.ini", "FinsGulf", "Leningrad"},
        {"murmansk/load.ini", "murmansk", "Murmasnk"},
        {"Murmansk/load.ini", nullptr, nullptr},  // case counts
        {"Moscow_Stgrad", "Moscow", "Moscow"},    // table order
        {"Net8Islands/load.ini", "Net8Islands", "Pacific"},
        {"Net1/load.ini", "Net1", ""},
        {"SandsOfTime/load.ini", "SandsOfTime", "Africa"},
        {"Nowhere", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const mp::TheatreRow* row = mp::FindTheatre(c.mapPath);
        if (!c.keyword) {
            EXPECT_EQ(row, nullptr) << c.mapPath;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.mapPath;
        EXPECT_STREQ(row->keyword, c.keyword);
        EXPECT_STREQ(row->theatre, c.theatre);
    }
    EXPECT_EQ(mp::TheatreDataPath(*mp::FindTheatre("Kuban")), "Vusk\\Maps\\Kuban.dat");
}

TEST_F(VuskTheatres, BuiltInAndEmptyTables) {
    const mp::TheatreTables tarawa = mp::LoadTheatreTables(*mp::FindTheatre("Tarawa"));
    EXPECT_EQ(tarawa.airfields[0].x1, 30706.95);
    EXPECT_EQ(tarawa.airfields[0].y2, 29470.94);
    EXPECT_STREQ(tarawa.airfields[0].name, "Tarawa");
    EXPECT_EQ(tarawa.airfields[1].x2, 0.0) << "the end row";
    ASSERT_NE(tarawa.bridges, nullptr);
    EXPECT_EQ(tarawa.bridges[0].x, 0.0) << "an empty bridge table";
    const mp::TheatreTables coral = mp::LoadTheatreTables(*mp::FindTheatre("CoralSea"));
    EXPECT_EQ(coral.airfields[0].x2, 0.0) << "no file needed";
}

TEST_F(VuskTheatres, DataFile) {
    dir.Write("vusk/maps/prokhorovka.dat", [] {
        std::string text = "  [Airfields]  \r\n";
        for (int i = 0; i < 9; ++i) text += std::to_string(100 + i) + " 2 3.5 4 Field" + std::to_string(i) + "\r\n";
        text += "; comment\r\n[Bridges]\r\n";
        for (int i = 0; i < 57; ++i) text += "Bridge" + std::to_string(i) + " " + std::to_string(i + 1) + " 7\r\n";
        return text;
    }());
    const mp::TheatreTables t = mp::LoadTheatreTables(*mp::FindTheatre("Prokhorovka"));
    EXPECT_EQ(t.airfields[8].x1, 108);
    EXPECT_EQ(t.airfields[8].x2, 3.5);
    EXPECT_STREQ(t.airfields[8].name, "Field8");
    EXPECT_EQ(t.airfields[9].x2, 0.0);
    EXPECT_STREQ(t.bridges[56].name, "Bridge56");
    EXPECT_EQ(t.bridges[56].x, 57);
    EXPECT_EQ(t.bridges[57].x, 0.0);
    EXPECT_EQ(mp::LoadTheatreTables(*mp::FindTheatre("Prokhorovka")).airfields, t.airfields) << "read once";
}

TEST_F(VuskTheatres, DataFileFailures) {
    const std::string ardennes = "[Airfields]\n1 1 2 2 A\n2 1 2 2 B\n3 1 2 2 C\n4 1 2 2 D\n5 1 2 2 E\n6 1 2 2 F\n"
                                 "7 1 2 2 G\n";
    const struct {
        const char* why;
        const char* theatre;
        std::string text;  // "" no file
        std::string log;
    } cases[] = {
        {"no file", "Ardennes", "", "Error - can't open Vusk\\Maps\\Ardennes.dat\n"},
        {"one airfield short", "Ardennes", ardennes, "Vusk\\Maps\\Ardennes.dat: 7 airfields, 8 expected\n"},
        {"a row at x 0 would end the table", "Ardennes", ardennes + "8 1 0 2 H\n",
         "Vusk\\Maps\\Ardennes.dat: can't parse 8 1 0 2 H\n"},
        {"a name with a colon", "Ardennes", ardennes + "8 1 2 2 H:1\n",
         "Vusk\\Maps\\Ardennes.dat: can't parse 8 1 2 2 H:1\n"},
        {"two names", "Ardennes", ardennes + "8 1 2 2 H I\n", "Vusk\\Maps\\Ardennes.dat: can't parse 8 1 2 2 H I\n"},
        {"a line before any section", "Ardennes", "1 1 2 2\n", "Vusk\\Maps\\Ardennes.dat: can't parse 1 1 2 2\n"},
        {"a bridge more", "Ardennes", ardennes + "8 1 2 2 H\n[Bridges]\nBridge1 1 1\n",
         "Vusk\\Maps\\Ardennes.dat: 1 bridges, 0 expected\n"},
        {"no bridge table at all", "NetIslands", "[Bridges]\nBridge1 1 1\n",
         "Vusk\\Maps\\NetIslands.dat: can't parse Bridge1 1 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("Vusk.log", "");
        const mp::TheatreRow& row = *mp::FindTheatre(c.theatre);
        std::remove((dir / ("Vusk/Maps/" + std::string(c.theatre) + ".dat")).c_str());
        if (!c.text.empty()) dir.Write("Vusk/Maps/" + std::string(c.theatre) + ".dat", c.text);
        UX7_EXPECT_EXIT(mp::LoadTheatreTables(row), ExitCode(-103), "");
        EXPECT_EQ(Log(), c.log);
    }
}

TEST(VuskAngles, BearingAndRotation) {
    EXPECT_DOUBLE_EQ(mp::BearingDeg(0, 1, 0, 0), 0);
    EXPECT_DOUBLE_EQ(mp::BearingDeg(1, 0, 0, 0), 90);
    EXPECT_DOUBLE_EQ(mp::BearingDeg(0, -1, 0, 0), 180);
    EXPECT_DOUBLE_EQ(mp::BearingDeg(-1, 0, 0, 0), -90);
    EXPECT_DOUBLE_EQ(mp::BearingDeg(5, 5, 4, 4), 45) << "point 1 seen from point 2";
    const Vec2 r = mp::RotateVector(0, 50000, 90);
    EXPECT_NEAR(r.x, 50000, 1e-9);
    EXPECT_NEAR(r.y, 0, 1e-9);
    const Vec2 back = mp::RotateVector(1, 0, -90);
    EXPECT_NEAR(back.x, 0, 1e-15);
    EXPECT_NEAR(back.y, 1, 1e-15) << "a negative angle turns counter-clockwise";
    for (double a : {-170.0, -30.0, 10.0, 135.0}) {
        const Vec2 v = mp::RotateVector(0, 1, a);
        EXPECT_NEAR(mp::BearingDeg(v.x, v.y, 0, 0), a, 1e-9) << "the bearing grows by the angle";
    }
}

}  // namespace

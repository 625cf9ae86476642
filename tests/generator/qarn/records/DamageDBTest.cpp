/*
 * Checks the campaign's damage record through its whole cycle. Read loads Damage.dat section by
 * section and drops world entries that are too old, AddCandidate queues what a mission destroyed
 * and sorts it by class name, FinalizePlanes moves the queue into loss pairs and lists, and Write
 * stores the result in the form Read accepts. Broken files, overlong names and full lists end the
 * process with code 1, so those calls run inside the exit macro and the reason is read from
 * QarnERROR.log.
 */
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/records/DamageDB.h"
#include "qarn/run/RunCodes.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <memory>
#include <string>

namespace {

class DamageDBTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        // Only these three planes can be looked up, which is why ME_262 and HE_111H6 count as
        // unknown below.
        UseTestPlanes({"BF_109G2", "IL_2M", "P_47D22"});
    }
    // Made afresh for each test, as GoogleTest builds a new fixture object every time.
    std::unique_ptr<DamageDB> db = std::make_unique<DamageDB>();
};

// All numbers differ, so a swapped field shows up. In each pair the first number belongs to side 2
// and the second to side 1.
const char kLosses[] =
    "[Losses]\r\nSquad: 3\r\nResupply: 2\r\nPlanes: 10 11\r\nCrews: 12 13\r\nTanks: 14 15\r\nGuns: 16 17\r\n"
    "Cars: 18 19\r\nTrains: 20 21\r\nShips: 22 23\r\nCarriers: 24 25\r\n";

TEST_F(DamageDBTest, NewAndResetRecords) {
    EXPECT_EQ(db->worldCount, 0);
    EXPECT_EQ(db->planeCount, 0);
    EXPECT_EQ(db->carrierCount, 0);
    EXPECT_EQ(db->candidateCount, 0);
    // The last slot of the plane list, which holds 100, must be empty too and not just the first
    // ones.
    EXPECT_EQ(db->planes[99].plane, nullptr);
    db->squadLosses = 4;
    db->ships = LossPair{1, 2};
    db->AddEntry("x", DamageKind::Other, 10701, 1);
    db->Reset();
    EXPECT_EQ(db->squadLosses, 0);
    EXPECT_EQ(db->ships.side1, 0);
    EXPECT_EQ(db->worldCount, 0);
}

TEST_F(DamageDBTest, ReadAgesTheWorldEntries) {
    // Today is 15 July 1941; each entry is kept while its age is within its
    // kind's keeping time.
    dir.Write("Camp/Damage.dat",
              "[World]\r\n"
              "1_Chief 1 2 10712\r\n"   // vehicle, 3 days old: gone (2 days)
              "2_Chief 1 2 10713\r\n"   // vehicle, 2 days old: kept
              "3_bld 7 1 10701\r\n"     // bridge, 14 days old: kept (15 days)
              "4_bld 7 1 10629\r\n"     // bridge, 16 days old: gone
              "5_StaticF 3 1 10712\r\n" // artillery, 3 days: kept
              "6_StaticF 2 1 10709\r\n" // armour, 6 days: gone (5 days)
              "7_Ship 4 2 10410\r\n"    // a date outside the calendar counts 0 days: kept
              "[Planes]\r\n"
              "3 bf_109g2\r\n"          // case does not matter for the key
              "1 P_47D22\r\n"
              "[Carriers]\r\n"
              "USSEssexCV9 1 10712\r\n" +
                  std::string(kLosses));
    // Dates hold year digit, month and day: 10715 is 15 July. Ages are calendar days, so 10629 is
    // 16 days back and not the difference of 86. The folder is given in lower case although it was
    // created as Camp, so the lookup has to ignore case.
    db->Read("camp\\", 10715);
    // Of the seven entries three are dropped, and those kept move up in file order.
    ASSERT_EQ(db->worldCount, 4);
    EXPECT_STREQ(db->world[0].name, "2_Chief");
    EXPECT_STREQ(db->world[1].name, "3_bld");
    EXPECT_EQ(db->world[1].kind, 7);
    EXPECT_EQ(db->world[1].side, 1);
    EXPECT_EQ(db->world[1].date, 10701);
    EXPECT_STREQ(db->world[2].name, "5_StaticF");
    EXPECT_STREQ(db->world[3].name, "7_Ship");
    ASSERT_EQ(db->planeCount, 2);
    // The entry points to the plane's record, so the key comes back in the table's spelling and
    // not in the file's.
    EXPECT_STREQ(PlaneKeyOf(db->planes[0].plane), "BF_109G2");
    EXPECT_EQ(db->planes[0].count, 3);
    ASSERT_EQ(db->carrierCount, 1);
    EXPECT_STREQ(db->carriers[0].name, "USSEssexCV9");
    // A carrier line has only name, side and date; the reader supplies the kind.
    EXPECT_EQ(db->carriers[0].kind, DamageKind::Carrier);
    EXPECT_EQ(db->carriers[0].side, 1);
    EXPECT_EQ(db->carriers[0].date, 10712);
    EXPECT_EQ(db->squadLosses, 3);
    EXPECT_EQ(db->resupply, 2);
    EXPECT_EQ(db->aircraft.side2, 10);
    EXPECT_EQ(db->aircraft.side1, 11);
    EXPECT_EQ(db->crews.side2, 12);
    EXPECT_EQ(db->armour.side2, 14);
    EXPECT_EQ(db->artillery.side2, 16);
    EXPECT_EQ(db->vehicles.side2, 18);
    EXPECT_EQ(db->rail.side2, 20);
    EXPECT_EQ(db->ships.side1, 23);
    EXPECT_EQ(db->carrierLosses.side2, 24) << "the carrier pair is read back like the others";
    EXPECT_EQ(db->carrierLosses.side1, 25);
    // The file was dumped to the log before reading.
    EXPECT_EQ(Log().rfind("===== camp\\Damage.dat =====\n[World]\n", 0), 0u);
}

TEST_F(DamageDBTest, WriteThenReadGivesTheSameFile) {
    // Nothing here may change on the way through: both world entries are within their keeping time
    // (the bridge is 14 days old of 15), plane keys have the table's spelling and lines end in CR
    // LF.
    const std::string file =
        "[World]\r\n12_Chief 1 2 10715\r\n3_bld 7 1 10701\r\n[Planes]\r\n3 BF_109G2\r\n1 IL_2M\r\n"
        "[Carriers]\r\nIJNAkagiCV 2 10712\r\n" +
        std::string(kLosses);
    dir.Write("Camp/Damage.dat", file);
    db->Read("Camp\\", 10715);
    db->Write("Camp\\");
    EXPECT_EQ(dir.Read("Camp/Damage.dat"), file);
    // A temporary file must not stay behind beside the finished one.
    EXPECT_FALSE(dir.Exists("Camp/Damage.dat.tmp"));
}

TEST_F(DamageDBTest, EmptyRecordsWriteAllFourSections) {
    // Creates the folder, because Write stops if it cannot open its file there.
    dir.Write("Camp/.keep", "");
    db->Write("Camp\\");
    // Headers are written even for empty lists, since Read stops when [World] or [Losses] is
    // missing.
    EXPECT_EQ(ReadLf("Camp/Damage.dat"),
              "[World]\n[Planes]\n[Carriers]\n[Losses]\nSquad: 0\nResupply: 0\nPlanes: 0 0\nCrews: 0 0\n"
              "Tanks: 0 0\nGuns: 0 0\nCars: 0 0\nTrains: 0 0\nShips: 0 0\nCarriers: 0 0\n");
}

TEST_F(DamageDBTest, MissingFileStartsFromNothing) {
    // A leftover count shows that Read clears the record before it finds out that there is no
    // file.
    db->worldCount = 5;
    db->Read("Camp\\", 10715);
    EXPECT_EQ(db->worldCount, 0);
    EXPECT_EQ(Log(), "===== Camp\\Damage.dat =====\ndoes not exist\n-------------\n");
}

TEST_F(DamageDBTest, EuropeanFileWithoutCarriers) {
    // The [Carriers] section may be left out here; with PacificTheatre set the same gap stops the
    // read, as the malformed cases show. Bare LF line ends are accepted next to the CR LF of the
    // losses.
    dir.Write("Camp/Damage.dat", "[World]\n[Planes]\n" + std::string(kLosses));
    db->Read("Camp\\", 10715);
    EXPECT_EQ(db->squadLosses, 3);
    EXPECT_EQ(db->carrierCount, 0);
}

// The message is compared with the end of the error log only, and pacific is the value given to
// PacificTheatre for the case.
struct BadFile {
    const char* text;
    const char* message;
    bool pacific;
};

TEST_F(DamageDBTest, MalformedFilesStop) {
    const std::string losses = kLosses;
    // Only [Planes] ends the world section, so a [Carriers] header there is parsed as an entry and
    // reported as one. A file that breaks off after any of the first headers is reported by the
    // next section that is required, not by the optional one.
    const BadFile cases[] = {
        {"", "Camp\\Damage.dat is empty: nothing changed\n", false},
        {"[Planes]\n", "Error - [World] header was expected\n", false},
        {"[World]\n12_Chief 1 2\n", "DamageDB: Cannot parse 12_Chief 1 2\n", false},
        {"[World]\n[Carriers]\n", "DamageDB: Cannot parse [Carriers]\n", false},
        {"[World]\n[Planes]\nthree BF_109G2\n", "Cannot parse plane descriptionthree BF_109G2\n", false},
        {"[World]\n[Planes]\n3 ME_262\n", "Cannot find plane ME_262\n", false},
        {"[World]\n[Planes]\n[Carriers]\nEssex 1\n", "DamageDB: Cannot parse [Carriers] section Essex 1\n", false},
        {"[World]\n[Planes]\n", "Error - [Losses] header was expected\n", false},
        {"[World]\n[Planes]\n[Carriers]\nEssex 1 10701\n", "Error - [Losses] header was expected\n", false},
        {"[World]\n[Planes]\n[Other]\n", "Error - [Losses] header was expected\n", false},
        {"[World]\n[Planes]\n[Losses]\n", "Error - [Carriers] header was expected\n", true},
        {"[World]\n", "Error - [Losses] header was expected\n", false},  // truncated after the first section
    };
    for (const BadFile& c : cases) {
        // Set for every case, so the one Pacific case does not affect its successors; the last
        // case leaves it false.
        PacificTheatre = c.pacific;
        dir.Write("Camp/Damage.dat", c.text);
        UX7_EXPECT_EXIT(db->Read("Camp\\", 10715), ::testing::ExitedWithCode(1), "") << c.text;
        const std::string log = ReadLf("QarnERROR.log");
        // The min keeps the start of the substring from wrapping below zero when the log is
        // shorter than the message. Such a log then gives a plain mismatch, where substr would
        // throw.
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), std::string(c.message).size())), c.message)
            << c.text;
    }
}

TEST_F(DamageDBTest, OverlongNamesAndFullListsStop) {
    // Eighty characters exceed what an entry's name can hold; the reader stops and quotes the
    // whole line instead of cutting the name.
    const std::string longName(80, 'n');
    dir.Write("Camp/Damage.dat", "[World]\n" + longName + " 1 2 10715\n[Planes]\n" + std::string(kLosses));
    UX7_EXPECT_EXIT(db->Read("Camp\\", 10715), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log").substr(ReadLf("QarnERROR.log").find("DamageDB:")),
              "DamageDB: Name too long " + longName + " 1 2 10715\n");

    std::string world = "[World]\n";
    // The <= writes one entry more than fits. Kind 8 is kept for 100 days and the date is today's,
    // so no entry ages out and keeps the list below its limit.
    for (int i = 0; i <= DamageDB::kMaxWorld; ++i) world += std::to_string(i) + "_Chief 8 1 10715\n";
    dir.Write("Camp/Damage.dat", world + "[Planes]\n" + std::string(kLosses));
    UX7_EXPECT_EXIT(db->Read("Camp\\", 10715), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    // Searching from the end picks the latest message, whatever an earlier stop has left in the
    // log.
    EXPECT_EQ(log.substr(log.rfind("DamageDB:")), "DamageDB: Maximum 2000 world entries allowed\n");

    // The list is filled to its limit outside the exit macro, so the next call is the first that
    // must stop.
    for (int i = 0; i < DamageDB::kMaxCandidates; ++i) db->AddCandidate("x", "Vehicle", 10715, 1);
    UX7_EXPECT_EXIT(db->AddCandidate("x", "Vehicle", 10715, 1), ::testing::ExitedWithCode(1), "");
    const std::string log2 = ReadLf("QarnERROR.log");
    EXPECT_EQ(log2.substr(log2.rfind("DamageDB:")), "DamageDB: Maximum 200 candidates allowed\n");
    // Entries added in code obey the same name limit as those read from a file.
    UX7_EXPECT_EXIT(db->AddEntry(longName.c_str(), 1, 10715, 1), ::testing::ExitedWithCode(1), "");
}

TEST_F(DamageDBTest, FullListsInTheFileStop) {
    std::string planes = "[World]\n[Planes]\n";
    // One line too many, all for the same plane: repeated keys in a file each take a slot and are
    // not merged.
    for (int i = 0; i <= DamageDB::kMaxPlanes; ++i) planes += "1 IL_2M\n";
    std::string carriers = "[World]\n[Planes]\n[Carriers]\n";
    for (int i = 0; i <= DamageDB::kMaxCarriers; ++i) carriers += "IJNAkagiCV 2 10701\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {planes + kLosses, "DamageDB: Maximum 100 planes allowed\n"},
        {carriers + kLosses, "DamageDB: Maximum 20 carriers allowed\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Camp/Damage.dat", c.text);
        UX7_EXPECT_EXIT(db->Read("Camp\\", 10715), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadLf("QarnERROR.log");
        EXPECT_EQ(log.substr(log.rfind("DamageDB:")), c.message);
    }
}

TEST_F(DamageDBTest, CandidatesByClassName) {
    // Several names contain more than one telling word, so the order of the tests matters:
    // Wagon$Tank is rail despite Tank, and Plane$BF_109G2 is an aircraft despite vehicles.
    // Aircraft are stored under the part after the dollar sign, or under the id if there is none,
    // carriers under the full class name, and the rest under their id.
    const struct {
        const char* id;
        const char* className;
        int32_t kind;
        const char* stored;
    } cases[] = {
        {"12_StaticL", "vehicles.planes.Plane$BF_109G2", DamageKind::Aircraft, "BF_109G2"},
        {"g0101", "ships.Ship$USSEssexCV9", DamageKind::Carrier, "ships.Ship$USSEssexCV9"},
        {"IL_2M", "Plane", DamageKind::Aircraft, "IL_2M"},
        {"3_Chief", "vehicles.stationary.Wagon$Tank", DamageKind::Rail, "3_Chief"},
        {"4_Chief", "vehicles.armor.Armor$T34", DamageKind::Armour, "4_Chief"},
        {"5_Chief", "vehicles.tank.Tank$PzVIE", DamageKind::Armour, "5_Chief"},
        {"6_Chief", "ships.Ship$Tirpitz", DamageKind::Ship, "6_Chief"},
        {"7_Static", "vehicles.artillery.Artillery$Flak18", DamageKind::Artillery, "7_Static"},
        {"8_Chief", "vehicles.Vehicle$GAZ", DamageKind::Vehicle, "8_Chief"},
        {"9_Chief", "Train$Loco", DamageKind::Rail, "9_Chief"},
        {"10_bld", "Bridge", DamageKind::Bridge, "10_bld"},
        {"11_Static", "stationary.vehicle$jeep", DamageKind::Vehicle, "11_Static"},
        {"12_Static", "buildings.House", DamageKind::Other, "12_Static"},
    };
    for (const auto& c : cases) {
        db->AddCandidate(c.id, c.className, 10715, 2);
        // Candidates are appended, so the newest is the last one.
        const DamageEntry& e = db->candidates[db->candidateCount - 1];
        EXPECT_EQ(e.kind, c.kind) << c.className;
        EXPECT_STREQ(e.name, c.stored) << c.className;
        EXPECT_EQ(e.date, 10715);
        EXPECT_EQ(e.side, 2);
    }
    EXPECT_EQ(Log().rfind("AddCandidate ID=12_StaticL\n      name=vehicles.planes.Plane$BF_109G2\n"
                          "AddCandidate ID=g0101\n      name=ships.Ship$USSEssexCV9\n",
                          0),
              0u);
}

TEST_F(DamageDBTest, FinalizePlanes) {
    // Starting with two losses of this plane shows that FinalizePlanes adds to an existing row:
    // one more makes 3.
    db->planes[0] = PlaneLoss{LookupPlane("BF_109G2", false), 2};
    db->planeCount = 1;
    db->AddCandidate("1_Chief", "vehicles.Vehicle$GAZ", 10715, 2);
    db->AddCandidate("1_Chief", "vehicles.Vehicle$GAZ", 10715, 2);  // the same object twice
    db->AddCandidate("2_Chief", "Train", 10715, 1);
    db->AddCandidate("BF_109G2", "Plane", 10715, 2);
    db->AddCandidate("p", "vehicles.planes.Plane$IL_2M", 10715, 1);
    db->AddCandidate("p", "vehicles.planes.Plane$IL_2M", 10715, 1);
    db->AddCandidate("x", "vehicles.planes.Plane$HE_111H6", 10715, 2);  // not in the table
    db->AddCandidate("c", "ships.Ship$IJNAkagiCV", 10714, 2);
    db->AddCandidate("5_bld", "Bridge", 10715, 2);
    // Empties the log of the lines written by AddCandidate, so the comparison at the end covers
    // FinalizePlanes alone.
    dir.Write("Qarn.log", "");
    db->FinalizePlanes();

    EXPECT_EQ(db->vehicles.side2, 2) << "both add to the loss pair";
    EXPECT_EQ(db->rail.side1, 1);
    // The HE_111H6 counts here together with the BF_109G2, although it has no record and gets no
    // row in the plane list.
    EXPECT_EQ(db->aircraft.side2, 2);
    EXPECT_EQ(db->aircraft.side1, 2);
    EXPECT_EQ(db->carrierLosses.side2, 1);
    // Planes and the carrier go to lists of their own, which leaves the two chiefs and the bridge.
    ASSERT_EQ(db->worldCount, 3) << "one world entry for the object seen twice";
    EXPECT_STREQ(db->world[0].name, "1_Chief");
    EXPECT_STREQ(db->world[1].name, "2_Chief");
    EXPECT_STREQ(db->world[2].name, "5_bld");
    ASSERT_EQ(db->carrierCount, 1);
    EXPECT_STREQ(db->carriers[0].name, "ships.Ship$IJNAkagiCV");
    // The entry keeps the date of its candidate.
    EXPECT_EQ(db->carriers[0].date, 10714);
    ASSERT_EQ(db->planeCount, 2);
    EXPECT_EQ(db->planes[0].count, 3);
    EXPECT_STREQ(PlaneKeyOf(db->planes[1].plane), "IL_2M");
    // The first IL_2M opens a row with a count of 1 and the second raises it, which the log shows
    // as Newplane and then Oldplane.
    EXPECT_EQ(db->planes[1].count, 2);
    EXPECT_EQ(Log(),
              "Finalizing a plane:BF_109G2\nOldplane\nFinalizing a plane:IL_2M\nNewplane\n"
              "Finalizing a plane:IL_2M\nOldplane\nFinalizing a plane:HE_111H6\n");
}

TEST_F(DamageDBTest, RefusesCampaignFoldersOutsideItsRoot) {
    // The refusal comes before anything is read, and the message repeats the name as it was passed
    // in.
    UX7_EXPECT_EXIT(db->Read("..\\other\\", 10715), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Refused file name ..\\other\\: name leaves its folder\n");
}

TEST_F(DamageDBTest, UnwritableFileStops) {
    // Write does not create a missing folder; it stops instead.
    UX7_EXPECT_EXIT(db->Write("NoFolder\\"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open DamageDB\n");
}

TEST(DamageKeeping, DaysByKind) {
    // Indexed by kind: entry 7 is the bridge with its 15 days. Kinds outside 0 to 8 fall back to
    // 100 days.
    const int32_t expected[] = {2, 2, 5, 3, 100, 100, 10, 15, 100};
    for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(KeepingDays(kind), expected[kind]) << kind;
    EXPECT_EQ(KeepingDays(-1), 100);
    EXPECT_EQ(KeepingDays(42), 100);
}

}  // namespace

TEST_F(QarnTest, PlanesComeFromTheActiveLoadoutTableByDefault) {
    // With both members null the lookup goes to the active loadout table, not to a test's own
    // planes.
    SetPlaneLookup(PlaneLookup{nullptr, nullptr});
    const LoadoutRecord* plane = LookupPlane("bf_109g2", true);
    ASSERT_NE(plane, nullptr);
    EXPECT_STREQ(PlaneKeyOf(plane), "BF_109G2");
    // The second argument decides whether case is ignored: the lower-case key is found with true
    // and not with false.
    EXPECT_EQ(LookupPlane("bf_109g2", false), nullptr);
    EXPECT_EQ(LookupPlane("NO_SUCH_PLANE", true), nullptr);
}

/*
 * Checks how the [OOB] step fills the global squad registry Wings from a built-in table of units.
 * A test sets the player's unit, nation, map and date, then Read() writes a small database and
 * runs the step on it, and Entered() or Listed() turn the registry into text to compare. Squads
 * come out in table order, whatever the order of the list line. The registry outlives a read and a
 * filled one takes no new units, so a case that needs a fresh result must call Wings.Clear()
 * first.
 */
#include "fixtures/QarnFixture.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/OrderOfBattle.h"
#include "qarn/wings/Wings.h"

#include "DeathTests.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class OrderOfBattleTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        // Squads left by an earlier test would make the step skip its list, so the registry is
        // emptied before the defaults are set.
        Wings.ResetUsage();
        Wings.Clear();
        Player("I_JG54", 0);
        Nation = NationNo::Germany;
        Map("Kursk", 30705);
    }
    void TearDown() override {
        Wings.Clear();
        QarnTest::TearDown();
    }
    // Sets the two globals that name the player's unit and squadron; the step takes both from
    // there and not from the context, so call this before Read().
    static void Player(const char* unit, int32_t squadron) {
        std::snprintf(UnitName, sizeof UnitName, "%s", unit);
        SquadronNumber = squadron;
    }
    void Map(const char* map, CampaignDate date) {
        std::snprintf(context->mapName, sizeof context->mapName, "%s", map);
        context->date = date;
    }
    // The [OOB] step over a section of the header and the list line.
    void Read(const std::string& list, const char* header = "[OOB]") {
        // An empty list still gives a blank line of its own, so [Planes] is not taken for the
        // list.
        dir.Write("Qarn/Oob.DB", std::string(header) + "\n" + list + "\n[Planes]\n");
        DatabaseFile file;
        // A failed assertion leaves Read() only; the calling test goes on with whatever the
        // registry holds.
        ASSERT_TRUE(file.Open("Qarn\\Oob.DB"));
        // The header has to be the current line when the step starts, because the step checks it
        // itself.
        file.Next();
        ReadOrderOfBattle(file, *context);
        EXPECT_EQ(file.Line(), list + "\n") << "the step leaves the list line current";
    }
    // "name kind side nation" of every squad entered.
    static std::vector<std::string> Entered() {
        std::vector<std::string> squads;
        for (int32_t i = 0; i < Wings.Count(); ++i) {
            const SquadRecord& s = Wings.At(i);
            squads.push_back(std::string(s.name) + " " + std::to_string(s.kind) + " " + std::to_string(s.side) + " " +
                             std::to_string(s.nation));
        }
        return squads;
    }
    // The squads entered besides the player's unit and the generic ones.
    static std::vector<std::string> Listed() {
        static const std::set<std::string> generic = {"g01", "r01", "usa01", "gb01", "f01", "h01", "sk01", "ro01"};
        std::vector<std::string> squads;
        for (const std::string& squad : Entered()) {
            const std::string name = squad.substr(0, squad.find(' '));
            // The player's unit is dropped even when the list names it: with the default player,
            // "=I_JG54= =II_JG54=" gives II_JG54 alone.
            if (!generic.count(name) && name != UnitName) squads.push_back(squad);
        }
        return squads;
    }

    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();
};

TEST(BuiltinSquads, TheTableAsItsRunsGiveIt) {
    ASSERT_EQ(kBuiltinSquadCount, 425);
    std::map<std::string, int> occurrences;
    int listedOrPlayer = 0;
    for (int32_t i = 0; i < kBuiltinSquadCount; ++i) {
        const BuiltinSquad& squad = kBuiltinSquads[i];
        ++occurrences[squad.name];
        if (squad.rule == SquadRule::ListedOrPlayer) ++listedOrPlayer;
        EXPECT_LE(std::strlen(squad.name), 31u) << squad.name;
        EXPECT_TRUE(squad.side == 1 || squad.side == 2) << squad.name;
    }
    // The other 11 of the 425 entries enter by different rules, such as those of nation and map
    // tested below.
    EXPECT_EQ(listedOrPlayer, 414);
    std::map<std::string, int> repeated;
    for (const auto& entry : occurrences) {
        if (entry.second > 1) repeated[entry.first] = entry.second;
    }
    // Repeats are deliberate: a name may stand for several squads, and usa01 has one entry for the
    // west and one for elsewhere. Removing a duplicate changes what a listing enters.
    const std::map<std::string, int> expected = {
        {"34BAP", 2},           {"ZG52_I", 3},           {"Eskadrila54", 2},       {"Eskadrila42_", 2},
        {"8AF_055FG_38FS", 2},  {"9AF_404FG_508FS", 2},  {"B_8AF_351BG_508BS", 2}, {"B_8AF_493BG_863BS", 4},
        {"usa01", 2},
    };
    EXPECT_EQ(repeated, expected);
    // The first and last entries of a few runs.
    EXPECT_STREQ(kBuiltinSquads[0].name, "3IAK");
    EXPECT_STREQ(kBuiltinSquads[30].name, "728IAP");
    EXPECT_STREQ(kBuiltinSquads[31].name, "7GvShAP");
    EXPECT_EQ(kBuiltinSquads[31].kind, 2);
    EXPECT_STREQ(kBuiltinSquads[424].name, "gb01");
    EXPECT_EQ(kBuiltinSquads[424].nation, 0) << "gb01 carries nation 0";
}

TEST_F(OrderOfBattleTest, UnitsAreListedByTheirWholeNameBetweenEqualsSigns) {
    // The leading sign matters because I_JG5 is also the tail of II_JG5. A listed name that the
    // table lacks, such as Unknown, is passed over without an error.
    Read("=I_JG5= I_JG1 =i_jg2= ZZZ =Unknown=");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"I_JG5 4 2 1"}))
        << "not II_JG5, I_JG5_0 or I_JG5_1; a name without its signs or in other letters enters nothing";
}

TEST_F(OrderOfBattleTest, RepeatedNamesEnterOneSquadEach) {
    // One listing brings in every table entry of that name, here 2 + 3 + 4 = 9 squads. The entries
    // may differ: 34BAP comes once with kind 1 and once with kind 3. Spaces and commas between
    // names make no difference.
    Read("=34BAP= =ZG52_I=,=B_8AF_493BG_863BS=");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"34BAP 1 1 0", "34BAP 3 1 0", "ZG52_I 4 2 1", "ZG52_I 4 2 1",
                                                  "ZG52_I 4 2 1", "B_8AF_493BG_863BS 1 1 4", "B_8AF_493BG_863BS 1 1 4",
                                                  "B_8AF_493BG_863BS 1 1 4", "B_8AF_493BG_863BS 1 1 4"}));
}

TEST_F(OrderOfBattleTest, ThePlayersUnitEntersWithItsTableValues) {
    Player("I_StG2", 1);
    // The list leaves out I_StG2, yet it enters with its kind, side and nation from the table,
    // because the player's unit needs no listing.
    Read("=I_JG54=");
    EXPECT_EQ(Entered(), (std::vector<std::string>{"I_JG54 4 2 1", "I_StG2 3 2 1", "g01 0 2 1", "r01 0 1 0",
                                                   "usa01 12 1 4"}));
    // The count starts at four for each squadron before the player's: squadron 1 gives 4 here, and
    // squadron 2 gives 8 in the refill test below.
    EXPECT_EQ(Wings.At(1).usedWings, 4) << "squadron 1 starts at 10";
    EXPECT_EQ(Log(), "\nPlayerWing found:I_StG2 \n");
}

TEST_F(OrderOfBattleTest, Eskadrila54) {
    // Two table entries share this name, one of kind 0 and one of kind 4. Who flies it decides
    // which one enters.
    Read("=Eskadrila54=");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Eskadrila54 0 2 7"})) << "listed only: any role";

    Wings.Clear();
    Player("Eskadrila54", 0);
    Read("=Eskadrila54=");
    EXPECT_EQ(Entered()[0], "Eskadrila54 4 2 7") << "the player's: a fighter squad, once";
    // The next squad is already g01, so the kind 0 entry stayed out although the unit is listed.
    EXPECT_EQ(Entered()[1], "g01 0 2 1");

    Wings.Clear();
    Read("");
    EXPECT_EQ(Entered()[0], "Eskadrila54 4 2 7") << "the player's unit needs no listing";
}

// With an empty list only the player's unit and the generic squads enter. A German player on
// Murmansk gets f01 through the map alone, while h01, sk01 and ro01 come with the player's nation
// on the Kursk map. An American player there counts as west, so gb01 enters and r01 does not.
TEST_F(OrderOfBattleTest, NationAndMapEntries) {
    const struct {
        const char* map;
        int32_t nation;
        std::vector<std::string> generic;  // in table order
    } cases[] = {
        {"Kursk", NationNo::Germany, {"g01", "r01", "usa01"}},
        {"Leningrad", NationNo::Finland, {"f01", "g01", "r01", "usa01"}},
        {"Murmansk", NationNo::Germany, {"f01", "g01", "r01", "usa01"}},
        {"Kursk", NationNo::Hungary, {"h01", "g01", "r01", "usa01"}},
        {"Kursk", NationNo::Slovakia, {"sk01", "g01", "r01", "usa01"}},
        {"Kursk", NationNo::Romania, {"ro01", "g01", "r01", "usa01"}},
        {"Kursk", NationNo::UnitedStates, {"g01", "usa01", "gb01"}},
    };
    for (const auto& c : cases) {
        Wings.Clear();
        Map(c.map, 30705);
        Nation = c.nation;
        Read("");
        std::vector<std::string> names;
        for (const std::string& squad : Entered()) {
            const std::string name = squad.substr(0, squad.find(' '));
            // The player stays I_JG54 in all these cases, whatever the nation, so that one name is
            // filtered out.
            if (name != UnitName) names.push_back(name);
        }
        EXPECT_EQ(names, c.generic) << c.map << " " << c.nation;
    }
}

// The Berlin and Balaton dates lie on both sides of a limit for a Soviet player: 13 March 1945 is
// still west and 14 March is not; 31 January is and 1 February is not.
TEST_F(OrderOfBattleTest, TheWestTest) {
    const struct {
        const char* map;
        int32_t nation;
        CampaignDate date;
        bool west;
    } cases[] = {
        {"Berlin", NationNo::SovietUnion, 50313, true},   {"Berlin", NationNo::SovietUnion, 50314, false},
        {"Balaton", NationNo::SovietUnion, 50131, true},  {"Balaton", NationNo::SovietUnion, 50201, false},
        {"Ardennes", NationNo::Germany, 50801, true},     {"Normandy", NationNo::Germany, 50801, true},
        {"Kursk", NationNo::UnitedStates, 30705, true},   {"Kursk", NationNo::GreatBritain, 30705, false},
        {"Stalingrad", NationNo::Germany, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WestTest(c.map, c.nation, c.date), c.west) << c.map << " " << c.date;
        Wings.Clear();
        Map(c.map, c.date);
        Nation = c.nation;
        Read("");
        const std::vector<std::string> squads = Entered();
        // The test decides the last two entries of the table order. The kind of usa01 shows which
        // of its two entries came in: 0 in the west, 12 elsewhere.
        const std::vector<std::string> pair(squads.end() - 2, squads.end());
        if (c.west) {
            EXPECT_EQ(pair, (std::vector<std::string>{"usa01 0 1 4", "gb01 0 1 0"})) << c.map << " " << c.date;
        } else {
            EXPECT_EQ(pair, (std::vector<std::string>{"r01 0 1 0", "usa01 12 1 4"})) << c.map << " " << c.date;
        }
    }
}

TEST_F(OrderOfBattleTest, AFilledRegistryStaysAndThePlayerIsPlacedAgain) {
    Read("=I_JG54= =II_JG54=");
    const std::vector<std::string> first = Entered();
    Wings.At(0).usedWings = 7;
    Player("II_JG54", 2);
    Read("=III_JG54=");
    // The registry was not empty, so III_JG54 is ignored. Entered() carries no usedWings, which is
    // why the player's new place is checked separately.
    EXPECT_EQ(Entered(), first);
    EXPECT_EQ(Wings.At(1).usedWings, 8);
}

TEST_F(OrderOfBattleTest, TheListLineIsTakenWhateverItHolds) {
    // The header need not be exactly [OOB], and a bracketed word on the list line does not end the
    // section. I_JG54 enters too, but Listed() leaves out the player's unit.
    Read("[Squadrons] =I_JG54= =II_JG54=", "[OOB of 1943]");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"II_JG54 4 2 1"}));
}

TEST_F(OrderOfBattleTest, HeaderPlayerAndCapacityStops) {
    // The step exits the process, so it runs as a death test: the registry here stays empty, and
    // the message is read back from the log file.
    UX7_EXPECT_EXIT(Read("=I_JG54=", "[Squadrons]"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - [OOB] header was expected\n");

    // The listed unit is valid; the stop comes from a player's unit that the table does not hold.
    Player("I_JG99", 0);
    UX7_EXPECT_EXIT(Read("=I_JG54="), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "I_JG99 - PlayerWing not found\n");

    // Listing every unit would enter more than 300 squads.
    Player("I_JG54", 0);
    std::string all;
    // Each name gets its own pair of signs. The 414 entries that enter by listing are already more
    // than the 300 the registry takes.
    for (int32_t i = 0; i < kBuiltinSquadCount; ++i) all += std::string("=") + kBuiltinSquads[i].name + "=";
    UX7_EXPECT_EXIT(Read(all), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 300 squads allowed\n");
}

}  // namespace

/*
 * Checks the Pacific order of battle: the table of units, the text searched for to find each one,
 * and the choice of a new squadron when the player's is not available. The database tests write an
 * [OOB] section, set the nation, side and unit, and call ReadPacific(), which fills the global
 * registry Wings in table order and may rewrite the global UnitName. A filled registry takes no
 * more units, so cases that need a new one clear it first.
 */
#include "fixtures/PacificDatabaseFixture.h"

#include "qarn/run/RunCodes.h"
#include "qarn/wings/PacificOrderOfBattle.h"
#include "qarn/wings/Wings.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

// A database with the order of battle given and no squadron or ace that
// could fail the player's squadron.
std::string DbWithOrderOfBattle(const std::string& orderOfBattle) {
    // The text goes in as it stands, so it must end with a newline or be empty; otherwise [Planes]
    // would join its last line.
    return "Midway\n[Towns]\n10 Sea\n20 Sea1\n[Schedule]\n20604 15\n20610 5\n[OOB]\n" + orderOfBattle +
           "[Planes]\n1 F4F4\n[Operations]\n";
}

TEST(PacificSquadTable, HoldsEveryPacificUnitInItsRuns) {
    EXPECT_EQ(kPacificSquadCount, 622);
    std::map<std::pair<int32_t, int32_t>, int> bySideAndKind;
    std::map<std::string, int> times;
    for (int32_t i = 0; i < kPacificSquadCount; ++i) {
        const PacificSquad& squad = kPacificSquads[i];
        ++bySideAndKind[{squad.side, squad.kind}];
        ++times[squad.name];
        const std::string name = squad.name;
        const bool generic = name == "ja01" || name == "usa01" || name == "gb01";
        // The name decides the probe: generic units have none and enter without a listing, IJN_
        // names are searched bare, and the rest stand between equals signs. 87PRURAAF is left out
        // here because its probe holds a tab.
        if (generic) {
            EXPECT_EQ(squad.probe, SquadProbe::None) << name;
        } else if (name.rfind("IJN_", 0) == 0) {
            EXPECT_EQ(squad.probe, SquadProbe::Bare) << name;
        } else if (name != "87PRURAAF") {
            EXPECT_EQ(squad.probe, SquadProbe::Quoted) << name;
        }
        EXPECT_LE(name.size(), static_cast<std::size_t>(SquadRecord::kMaxName)) << name;
    }
    // Keys are side, then kind. Side 1 adds up to 392 and side 2 to 230, together the 622 of the
    // table, so a new unit changes both this map and the total.
    const std::map<std::pair<int32_t, int32_t>, int> expected = {
        {{1, 0}, 41}, {{1, 1}, 121}, {{1, 4}, 74}, {{1, 5}, 156},
        {{2, 0}, 1},  {{2, 1}, 16},  {{2, 4}, 162}, {{2, 5}, 51},
    };
    EXPECT_EQ(bySideAndKind, expected);
    std::set<std::string> twice;
    for (const auto& entry : times) {
        if (entry.second > 1) twice.insert(entry.first);
    }
    EXPECT_EQ(twice, (std::set<std::string>{"USA_BG_009_BS_001z", "USA_BG_009_BS_005z", "USMC_VMSB_144z"}));
    EXPECT_STREQ(kPacificSquads[0].name, "IJA_F_C_104z");
    EXPECT_STREQ(kPacificSquads[kPacificSquadCount - 1].name, "gb01");
}

TEST(PacificSquadTable, ProbeTexts) {
    // The values after the name are kind, side and nation, in that order.
    const PacificSquad quoted{"USN_VF_10A", 5, 1, 4, SquadProbe::Quoted};
    const PacificSquad bare{"IJN_C_Akagi_FS", 5, 2, 13, SquadProbe::Bare};
    const PacificSquad none{"ja01", 0, 2, 1, SquadProbe::None};
    const PacificSquad tabbed{"87PRURAAF", 0, 1, 11, SquadProbe::Tabbed};
    EXPECT_EQ(ProbeText(quoted), "=USN_VF_10A=");
    EXPECT_EQ(ProbeText(bare), "IJN_C_Akagi_FS");
    EXPECT_EQ(ProbeText(none), "");
    EXPECT_EQ(ProbeText(tabbed), "=87PRURAAF\t=");
}

// A probe is searched for in the whole text of the section, so units may be spread over lines with
// blank ones between. A bare probe also matches inside a longer name, which is why listing
// IJN_C_Zuikaku_FS_VT enters IJN_C_Zuikaku_FS as well.
TEST_F(PacificDatabaseTest, UnitsEnterByTheirProbes) {
    const struct {
        const char* why;
        std::string orderOfBattle;
        const char* squads;
    } cases[] = {
        {"a bare IJN name inside a longer one", "=IJN_C_Zuikaku_FS_VT=\n",
         "IJN_C_Zuikaku_FS IJN_C_Zuikaku_FS_VT ja01 usa01 gb01"},
        {"one US unit and the generic units", "=USN_VF_10A=\n", "ja01 USN_VF_10A usa01 gb01"},
        {"a name without equals signs", "USN_VF_10A\n", "ja01 usa01 gb01"},
        {"case counts", "=usn_vf_10a=\n", "ja01 usa01 gb01"},
        {"87PRURAAF between plain equals signs", "=87PRURAAF=\n", "ja01 usa01 gb01"},
        {"87PRURAAF with its tab", "=87PRURAAF\t=\n", "ja01 87PRURAAF usa01 gb01"},
        {"a name the table holds twice", "=USA_BG_009_BS_001z=\n",
         "ja01 USA_BG_009_BS_001z USA_BG_009_BS_001z usa01 gb01"},
        {"units on several lines, in table order", "=USN_VF_3A=\n\n=IJA_F_C_10z= =USMC_VMF_221z=\n",
         "IJA_F_C_10z ja01 USMC_VMF_221z USN_VF_3A usa01 gb01"},
        {"no text", "", "ja01 usa01 gb01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteDb(DbWithOrderOfBattle(c.orderOfBattle));
        NewContext();
        context->side = 1;
        Wings.Clear();
        // usa01 enters in every case, so the player's unit is found and no replacement takes part.
        std::snprintf(UnitName, sizeof UnitName, "usa01");
        ASSERT_EQ(ReadPacific(), 1);
        EXPECT_EQ(SquadList(), c.squads);
    }
}

// The wanted kind is 5 for a carrier plane, 4 for a land fighter and 1 for a bomber. A squadron of
// that kind on the player's side with the same first three letters is preferred, then looser
// matches, and the generic unit comes last. Ties go to table order: USMC_VMF_111z wins although
// USMC_VMF_221z is listed first. For USN_VF_99A the result is USN_VB_3B, because both USN units
// listed are of kind 5.
TEST_F(PacificDatabaseTest, APlayerSquadronOutsideTheOrderOfBattleIsReplaced) {
    const struct {
        const char* why;
        int32_t nation;
        const char* unit;
        std::string orderOfBattle;
        bool carrier;
        bool fighter;
        const char* becomes;
    } cases[] = {
        {"a squadron of the order of battle stays", NationNo::UnitedStates, "USN_VF_3A", "=USN_VF_3A=\n", false, true,
         "USN_VF_3A"},
        {"a land fighter: kind 4 of the same first three letters", NationNo::UnitedStates, "USMC_VMF_999z",
         "=USN_VF_3A= =USA_FG_008_FS_030z= =USMC_VMF_221z= =USMC_VMF_111z=\n", false, true, "USMC_VMF_111z"},
        {"else the first squadron of kind 4", NationNo::UnitedStates, "USMC_VMF_999z",
         "=USN_VF_3A= =USA_FG_008_FS_030z=\n", false, true, "USA_FG_008_FS_030z"},
        {"else the first of kind 0", NationNo::UnitedStates, "USMC_VMF_999z", "=USN_VF_3A= =USMC_VMO_155z=\n", false,
         true, "USMC_VMO_155z"},
        {"an Australian unit of kind 0", NationNo::UnitedStates, "USMC_VMF_999z", "=11SquadronRAAF=\n", false, true,
         "11SquadronRAAF"},
        {"the generic unit at last", NationNo::UnitedStates, "USMC_VMF_999z", "", false, true, "usa01"},
        {"a carrier plane: kind 5", NationNo::UnitedStates, "USN_VF_99A",
         "=USMC_VMF_221z= =USN_VB_3B= =USN_VF_3A=\n", true, true, "USN_VB_3B"},
        {"a bomber: kind 1", NationNo::UnitedStates, "USA_BG_999z", "=USN_VB_3B= =USMC_VMB_413z= =USA_BG_003z=\n",
         false, false, "USA_BG_003z"},
        {"a squadron of the other side", NationNo::UnitedStates, "IJN_C_Akagi_FS", "=IJN_C_Akagi_FS=\n", false, true,
         "usa01"},
        {"a British player takes side 1", NationNo::GreatBritain, "1702sq", "=1701sq= =USN_VF_3A=\n", true, true,
         "1701sq"},
        {"a Japanese player: side 2", NationNo::Japan, "IJN_AG_999z", "=IJA_F_C_10z= =IJN_AG_12z=\n", false, true,
         "IJN_AG_12z"},
        {"a Japanese player's generic unit", NationNo::Japan, "IJN_AG_999z", "=USN_VF_3A=\n", false, true, "ja01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteDb(DbWithOrderOfBattle(c.orderOfBattle));
        NewContext();
        Nation = c.nation;
        // The side has to agree with the nation, since a listed squadron of the other side is not
        // kept: IJN_C_Akagi_FS gives way to usa01 for an American player.
        context->side = c.nation == NationNo::Japan ? 2 : 1;
        Wings.Clear();
        std::snprintf(UnitName, sizeof UnitName, "%s", c.unit);
        ASSERT_EQ(ReadPacific(0, 0, true, c.carrier, c.fighter), 1);
        EXPECT_STREQ(UnitName, c.becomes);
        for (int32_t i = 0; i < Wings.Count(); ++i) {
            // The player's squadron starts at 0 and the others at 4, and this must follow the name
            // after the replacement, not the one set before the read.
            EXPECT_EQ(Wings.At(i).usedWings, std::strcmp(Wings.At(i).name, c.becomes) == 0 ? 0 : 4)
                << Wings.At(i).name;
        }
    }
}

TEST_F(PacificDatabaseTest, ALaterReadKeepsTheRegistryAndTheReplacedSquadron) {
    std::snprintf(UnitName, sizeof UnitName, "USMC_VMF_999z");
    WriteDb(DbWithOrderOfBattle("=USMC_VMF_221z=\n"));
    ASSERT_EQ(ReadPacific(), 1);
    // USMC_VMF_999z shares its first three letters with this unit, the only listed one.
    EXPECT_STREQ(UnitName, "USMC_VMF_221z");
    const std::string first = SquadList();
    // Entry 0 is ja01, first in table order here, so the next read has to bring its count from 9
    // back to 4.
    Wings.At(0).usedWings = 9;  // wings handed out by the mission just built

    WriteDb(DbWithOrderOfBattle("=USN_VF_3A= =USN_VB_3B=\n"), "Second");
    WriteMidway("Second");
    // The context is new but the registry is global and keeps its squads.
    NewContext();
    context->side = 1;
    ASSERT_EQ(ReadPacific(20605, 0, false, false, true, "Second"), 1);
    EXPECT_EQ(SquadList(), first) << "no unit is added";
    // The second database does not list this squadron; it stays because it is in the registry
    // already.
    EXPECT_STREQ(UnitName, "USMC_VMF_221z");
    for (int32_t i = 0; i < Wings.Count(); ++i) {
        EXPECT_EQ(Wings.At(i).usedWings, std::strcmp(Wings.At(i).name, "USMC_VMF_221z") == 0 ? 0 : 4);
    }
}

}  // namespace

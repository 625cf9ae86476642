/*
 * Checks the choices made when a campaign starts: special start points, the starting base, the
 * message table and the introduction key. The inputs are the map name, date and side in the
 * context and the global Nation, so a test sets these before each call. ChooseSpecialStart leaves
 * its result in one of two global pointers, and PickStartingBase reads SpecialStart, which ties
 * the first two choices together. Random picks are pinned by seeding the CRT generator so that its
 * first draw is known.
 */
#include "qarn/turn/CampaignStart.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testdraws::DrawsMadeBy;

// SpecialStart and SpecialStartOther are globals that outlive a test. They are cleared on both
// sides of it because a leftover SpecialStart makes PickStartingBase answer -1, and because a test
// may point them at its own local object.
class CampaignStartTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        SpecialStart = SpecialStartOther = nullptr;
    }
    void TearDown() override {
        SpecialStart = SpecialStartOther = nullptr;
        EuropeTest::TearDown();
    }
    // Dates are numbers whose order is calendar order: 50131 is 31 January 1945 and 50201 the next
    // day. The side is not set here; a test that needs one sets it itself.
    void OnMap(const char* map, CampaignDate date, int32_t nation) {
        std::snprintf(context->mapName, sizeof context->mapName, "%s", map);
        context->date = date;
        Nation = nation;
    }
};

TEST_F(CampaignStartTest, SpecialStartRules) {
    // Dates stand on both sides of each limit, such as 50313 and 50314 for Berlin, so a limit
    // moved by one day fails a row.
    const struct {
        const char* why;
        const char* map;
        CampaignDate date;
        int32_t nation;
        int which;  // 0 none, 1 the player's, 2 the others'
        double x0, y0, x9, y9;  // the first points of entries 0 and 9
    } cases[] = {
        {"an American over Balaton", "Balaton", 50401, NationNo::UnitedStates, 1, 100000, 0, 20000, 0},
        {"a German over Balaton before February 1945", "Balaton", 50131, NationNo::Germany, 2, 100000, 0, 20000, 0},
        {"from 1 February 1945 none", "Balaton", 50201, NationNo::Germany, 0, 0, 0, 0, 0},
        {"an American over Berlin", "Berlin", 50420, NationNo::UnitedStates, 1, 0, 10000, 0, 70000},
        {"a German over Berlin before 14 March 1945", "Berlin", 50313, NationNo::Germany, 2, 0, 10000, 0, 70000},
        {"Berlin from 14 March", "Berlin", 50314, NationNo::Germany, 0, 0, 0, 0, 0},
        {"a Briton over Normandy", "Normandy", 40607, NationNo::GreatBritain, 1, 20000, 102255.37, 80000, 102255.37},
        {"an American over Normandy", "Normandy", 40601, NationNo::UnitedStates, 1, 20000, 102255.37, 80000, 102255.37},
        {"a German over Normandy", "Normandy", 40607, NationNo::Germany, 2, 20000, 102255.37, 80000, 102255.37},
        {"Normandy from 8 June 1944", "Normandy", 40608, NationNo::UnitedStates, 0, 0, 0, 0, 0},
        {"an eastern map", "Kursk", 30705, NationNo::UnitedStates, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        OnMap(c.map, c.date, c.nation);
        // Entries 0 and 9 are the two ends of a draw out of ten. Over Balaton they give x = 100000
        // and x = 20000.
        for (int r : {0, 9}) {
            // Both are cleared first.
            static const SpecialStartPoints stale{};
            // Both pointers start out non-null, so a null afterwards shows that the call cleared
            // it rather than left it alone.
            SpecialStart = SpecialStartOther = &stale;
            const unsigned seed = testdraws::SeedForFirstDraw(r, 10);
            // The number of draws matters as well as the result: one draw when a table applies and
            // none otherwise, since an extra draw would shift every later random choice.
            EXPECT_EQ(DrawsMadeBy(seed, [&] { ChooseSpecialStart(*context); }), c.which ? 1 : 0);
            // With which == 0, chosen is SpecialStartOther and the next check covers SpecialStart,
            // so both are proved null.
            const SpecialStartPoints* chosen = c.which == 1 ? SpecialStart : SpecialStartOther;
            EXPECT_EQ(c.which == 1 ? SpecialStartOther : SpecialStart, nullptr);
            if (c.which == 0) {
                EXPECT_EQ(chosen, nullptr);
                continue;
            }
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->first.x, r == 0 ? c.x0 : c.x9) << r;
            EXPECT_EQ(chosen->first.y, r == 0 ? c.y0 : c.y9) << r;
        }
    }
}

TEST_F(CampaignStartTest, TheSecondPointsOfTheTables) {
    const struct {
        const char* map;
        int32_t nation;
        double x, y;  // entry 0's second point
    } cases[] = {{"Balaton", NationNo::UnitedStates, 80000, 0},
                 {"Berlin", NationNo::UnitedStates, 0, 30000},
                 {"Normandy", NationNo::UnitedStates, 40000, 102255.37}};
    for (const auto& c : cases) {
        // 1 January 1944 lies before the end date of all three maps, so one date serves every row.
        OnMap(c.map, 40101, c.nation);
        CrtSrand(testdraws::SeedForFirstDraw(0, 10));
        ChooseSpecialStart(*context);
        ASSERT_NE(SpecialStart, nullptr) << c.map;
        EXPECT_EQ(SpecialStart->second.x, c.x) << c.map;
        EXPECT_EQ(SpecialStart->second.y, c.y) << c.map;
    }
}

TEST_F(CampaignStartTest, StartingBase) {
    // Side 1's airfields at the first two Berlin points, side 2's far away.
    AddAirfield(1, {29000.0, 40000.0}, {31000.0, 40000.0});  // beside (33 km, 40 km)
    AddAirfield(1, {31000.0, 15000.0}, {33000.0, 15000.0});  // beside (35 km, 15 km)
    AddAirfield(2, {200000.0, 40000.0}, {202000.0, 40000.0});
    context->side = 1;

    const SpecialStartPoints entry{};
    SpecialStart = &entry;
    // The seed is arbitrary here, as no draw may happen.
    EXPECT_EQ(DrawsMadeBy(3, [&] { EXPECT_EQ(PickStartingBase(*context), -1); }), 0) << "a special start: no base";
    SpecialStart = nullptr;

    OnMap("Berlin", 50313, NationNo::SovietUnion);
    // The draw is out of four points, but only points 0 and 1 have an airfield placed beside them,
    // each with its nearer end 2 km away. Airfields were added in the same order, so the expected
    // index equals the drawn point.
    for (int r : {0, 1}) {
        CrtSrand(testdraws::SeedForFirstDraw(r, 4));
        EXPECT_EQ(PickStartingBase(*context), r) << "the own airfield nearest to Berlin point " << r;
    }
    OnMap("Kursk", 30705, NationNo::SovietUnion);
    // No seed is set for this call, so either airfield of side 1 will do; index 2 would be the
    // enemy's.
    const int32_t any = PickStartingBase(*context);
    EXPECT_TRUE(any == 0 || any == 1);

    context->side = 2;
    // Side 2's one airfield changes hands, which leaves that side without a base to pick and ends
    // the run with exit code 1.
    world->Airfields[2].Side = 1;
    UX7_EXPECT_EXIT(PickStartingBase(*context), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't pickup starting base\n");
}

TEST_F(CampaignStartTest, MessageTablesByMapAndNation) {
    // Each file holds the same key with its own prefix in the value, so looking up "which" tells
    // which file was loaded.
    for (const char* prefix : {"", "GB_", "FI_", "US_", "FI(M)_", "GB(M)_", "HU_"}) {
        dir.Write(std::string("Qarn/") + prefix + "MessageEn.dat", std::string("<which> <") + prefix + "set>\n");
    }
    const struct {
        const char* map;
        CampaignDate date;
        int32_t nation;
        const char* set;
    } cases[] = {
        {"Kursk", 30705, NationNo::Germany, "set"},
        {"Kursk", 30705, NationNo::Hungary, "HU_set"},
        {"Kursk", 30705, NationNo::GreatBritain, "GB_set"},
        {"Leningrad", 30705, NationNo::SovietUnion, "FI_set"},
        {"Leningrad", 30705, NationNo::Germany, "set"},
        {"Normandy", 40801, NationNo::Germany, "US_set"},
        {"Ardennes", 41224, NationNo::SovietUnion, "US_set"},
        {"Normandy", 40801, NationNo::GreatBritain, "GB_set"},
        {"Berlin", 50313, NationNo::Germany, "US_set"},
        {"Berlin", 50314, NationNo::Germany, "set"},
        {"Balaton", 50131, NationNo::Germany, "US_set"},
        {"Balaton", 50201, NationNo::Germany, "set"},
        {"Murmansk", 30705, NationNo::Germany, "set"},
        {"Murmansk", 30705, NationNo::GreatBritain, "GB(M)_set"},
    };
    // The loads follow one another on the same table, so a row also fails if the previous row's
    // entry survives, as with "US_set" before "set" over Berlin.
    for (const auto& c : cases) {
        OnMap(c.map, c.date, c.nation);
        LoadCampaignMessages(*context, LanguageNo::English);
        EXPECT_STREQ(TheMessages.Get("which"), c.set) << c.map << " " << c.nation;
    }
}

TEST_F(CampaignStartTest, CampaignIntroductionKeys) {
    const struct {
        int32_t nation;
        const char* key;
    } cases[] = {{NationNo::SovietUnion, "KurskRuBr"}, {NationNo::Germany, "KurskDeBr"},
                 {NationNo::Finland, "KurskFiBr"},     {NationNo::Hungary, "KurskHuBr"},
                 {NationNo::UnitedStates, "KurskUsBr"}, {NationNo::France, "KurskFrBr"},
                 {NationNo::Romania, "KurskRoBr"},     {NationNo::Poland, "KurskPlBr"},
                 {NationNo::GreatBritain, "KurskGbBr"}, {NationNo::Slovakia, "KurskSkBr"}};
    for (const auto& c : cases) {
        // The map comes in as the argument, so only Nation varies; the key is map, nation code and
        // "Br", as in Kursk + De + Br.
        Nation = c.nation;
        EXPECT_STREQ(CampaignIntroKey("Kursk"), c.key);
    }
}

}  // namespace

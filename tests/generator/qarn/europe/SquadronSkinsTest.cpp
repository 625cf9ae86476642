/*
 * Exercises ApplySquadLosses and SetSquadronSkins on a small hand-built campaign context. The
 * first takes a DamageDB and lowers the plane stock, sets the loss and kill totals and removes
 * destroyed statics from the world; the second gives the mission's flights their skins from the
 * squads, or else from the plane stock. The helpers fill the context's lists in call order, and
 * the skin tests call UseMission first, because AddFlight writes into the mission.
 */
#include "qarn/europe/SquadronSkins.h"

#include "fixtures/EuropeFixture.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/records/DamageDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

class SquadronSkinsTest : public EuropeTest {
protected:
    // A stock entry of the plane with its count and plain skins.
    PlaneStock& AddStock(const char* plane, int32_t count, const char* summer = "", const char* winter = "") {
        // Entries stand in the order of the calls, which is also the order of the log lines
        // checked below. A test may keep several of the returned references at once, as the loss
        // test does with yak, il2 and lagg.
        PlaneStock& entry = context->planeStock[context->planeStockCount++];
        entry.planeClass = FindPlaneRecord(plane);
        entry.count = count;
        std::snprintf(entry.name1, sizeof entry.name1, "%s", summer);
        std::snprintf(entry.name2, sizeof entry.name2, "%s", winter);
        return entry;
    }
    Squad& AddSquadSkins(const char* name, const char* summer, const char* winter) {
        Squad& squad = context->squads[context->squadCount++];
        std::snprintf(squad.name, sizeof squad.name, "%s", name);
        std::snprintf(squad.skin, sizeof squad.skin, "%s", summer);
        std::snprintf(squad.skin2, sizeof squad.skin2, "%s", winter);
        return squad;
    }
    Flight& AddFlight(const char* wing, const char* plane) {
        Flight& flight = mission->flights[mission->flightCount++];
        // The slot may still hold a flight of an earlier case, since SkinsBySquadThenByPlane sets
        // the count back to 0. Without the reset its old skins would count as the flight's own and
        // would be kept.
        flight = Flight();
        std::snprintf(flight.Name, sizeof flight.Name, "%s", wing);
        flight.Plane = FindPlaneRecord(plane);
        return flight;
    }
    static std::string Skins(const Flight& flight) {
        std::string text;
        // A null skin shows as a dash and an empty text as nothing, so the two stay apart: skins
        // of null, null, ace and null give -|-|ace|-|.
        for (const char* skin : flight.Skins) text += std::string(skin ? skin : "-") + "|";
        return text;
    }

    std::unique_ptr<DamageDB> damage = std::make_unique<DamageDB>();
};

TEST_F(SquadronSkinsTest, LossesLowerTheStockToOneAtLeast) {
    PlaneStock& yak = AddStock("YAK_1", 3);
    PlaneStock& il2 = AddStock("IL_4_DB3B", 10);
    PlaneStock& lagg = AddStock("LAGG_3SERIES29", 7);
    // The losses stand in another order than the stock, so they must be matched by plane record
    // and not by position.
    damage->planes[damage->planeCount++] = PlaneLoss{FindPlaneRecord("IL_4_DB3B"), 4};
    damage->planes[damage->planeCount++] = PlaneLoss{FindPlaneRecord("YAK_1"), 5};
    // Only the first loss entry of a type counts.
    damage->planes[damage->planeCount++] = PlaneLoss{FindPlaneRecord("YAK_1"), 1};

    ApplySquadLosses(*context, *damage);

    EXPECT_EQ(yak.count, 1) << "3 - 5 is held at 1";
    EXPECT_EQ(il2.count, 6);
    EXPECT_EQ(lagg.count, 7) << "a type without losses keeps its count";
    // Each line holds the plane, the unclamped result and the loss: 3 - 5 gives -2-5 although the
    // count ends at 1, and 10 - 4 gives 6-4. The LAGG has no loss and so no line, and the stock's
    // order decides, not that of the losses.
    EXPECT_EQ(Log(), "YAK_1:-2-5\nIL_4_DB3B:6-4\nGone\n") << "logged as the subtraction gave it";
}

TEST_F(SquadronSkinsTest, TotalsComeFromTheLossPairsSideTwoFirst) {
    damage->crews = LossPair{7, 3};
    damage->aircraft = LossPair{5, 2};
    ApplySquadLosses(*context, *damage);
    EXPECT_EQ(context->lossesBlue, 7);
    EXPECT_EQ(context->lossesRed, 3);
    EXPECT_EQ(context->killsRed, 5) << "side 2's planes lost are side 1's kills";
    EXPECT_EQ(context->killsBlue, 2);
}

TEST_F(SquadronSkinsTest, DestroyedObjectsLeaveTheWorld) {
    std::snprintf(AddStatic("vehicles.artillery.Artillery$Flak30_20mm", 1000.0, 1000.0).Name, 40, "12_Static");
    std::snprintf(AddStatic("vehicles.artillery.Artillery$Flak30_20mm", 2000.0, 1000.0).Name, 40, "13_Static");
    // Both statics have the same class and differ in name and place, so the removal has to go by
    // the name in the entry. 13_Static then moves up to index 0.
    damage->AddEntry("12_Static", DamageKind::Artillery, 10622, 1);
    ApplySquadLosses(*context, *damage);
    ASSERT_EQ(world->StaticCount, 1);
    EXPECT_STREQ(world->Statics[0].Name, "13_Static");

    // Without a world model only the stock and the totals change.
    context->world = nullptr;
    damage->crews = LossPair{1, 1};
    ApplySquadLosses(*context, *damage);
    EXPECT_EQ(context->lossesBlue, 1);
}

TEST_F(SquadronSkinsTest, SkinsBySquadThenByPlane) {
    UseMission();
    // A wing's name is the squad's name followed by two digits: ABC01 and ABC12 both find the
    // squad ABC.
    AddSquadSkins("ABC", "abc_summer", "abc_winter");
    AddSquadSkins("NoWinter", "nw_summer", "");
    AddSquadSkins("Lower", "lower_summer", "lower_winter");
    AddStock("YAK_1", 10, "yak_summer", "yak_winter");
    AddStock("LAGG_3SERIES29", 10, "", "");

    const struct {
        const char* why;
        const char* wing;
        const char* plane;
        bool winter;
        const char* expected;
    } cases[] = {
        {"a squad's summer skin on all four", "ABC01", "LAGG_3SERIES29", false, "abc_summer|abc_summer|abc_summer|abc_summer|"},
        {"and its winter skin", "ABC12", "YAK_1", true, "abc_winter|abc_winter|abc_winter|abc_winter|"},
        {"an empty winter skin keeps none, without the plain one", "NoWinter00", "YAK_1", true, "-|-|-|-|"},
        {"no squad of the code: the plane's plain skin", "Other00", "YAK_1", false, "yak_summer|yak_summer|yak_summer|yak_summer|"},
        {"and in winter", "Other00", "YAK_1", true, "yak_winter|yak_winter|yak_winter|yak_winter|"},
        {"letter case counts: not the squad Lower", "lower00", "YAK_1", false, "yak_summer|yak_summer|yak_summer|yak_summer|"},
        {"an empty plain skin keeps none", "Other00", "LAGG_3SERIES29", false, "-|-|-|-|"},
        {"a plane without stock keeps none", "Other00", "IL_4_DB3B", false, "-|-|-|-|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mission->flightCount = 0;
        world->Winter = c.winter ? 1 : 0;
        const Flight& flight = AddFlight(c.wing, c.plane);
        SetSquadronSkins(*context);
        EXPECT_EQ(Skins(flight), c.expected);
    }
}

TEST_F(SquadronSkinsTest, AFlightWithOneSkinKeepsItsOwn) {
    UseMission();
    AddSquadSkins("ABC", "abc_summer", "abc_winter");
    Flight& dressed = AddFlight("ABC00", "YAK_1");
    // One skin among the four is enough to keep the whole flight untouched, empty places included.
    dressed.Skins[2] = "ace";
    Flight& blank = AddFlight("ABC01", "YAK_1");
    blank.Skins[1] = "";
    SetSquadronSkins(*context);
    EXPECT_EQ(Skins(dressed), "-|-|ace|-|");
    EXPECT_EQ(Skins(blank), "abc_summer|abc_summer|abc_summer|abc_summer|") << "an empty text is no skin";
    EXPECT_EQ(Log(), "Setting Squadron and Generic skins\nDone.\n");
}

}  // namespace

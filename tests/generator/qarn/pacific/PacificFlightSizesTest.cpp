/*
 * Checks how a group's plane count is adjusted to the air intensity, divided into flights and used
 * to place the player. AdjustPacificFlightSize reads the settings, the nation and the context,
 * writes the sizes to its arguments and to PlayerFlightSizes, and sets the role key and the
 * player's place in the mission. The adjusted count is read back from the message placeholder
 * "{#}". The last test covers the related functions that split other elements into three, six or
 * twelve flights.
 */
#include "fixtures/PacificFixture.h"

#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PacificFlightSizesTest : public PacificTest {
protected:
    void SetUp() override {
        PacificTest::SetUp();
        UseMission();
        // Values that no successful adjustment produces, so a test can tell an untouched result
        // from a written one.
        PlayerRoleKey = "unset";
        PlayerFlightSizes[0] = PlayerFlightSizes[1] = PlayerFlightSizes[2] = -1;
    }
    // The adjusted count as the placeholders give it, and the sizes as a text.
    std::string Adjust(int32_t planes, bool fighterRole, int32_t* result = nullptr) {
        // Reset before each call, so sizes left by an earlier call cannot pass for new ones; "-7
        // -7 -7" means that the call wrote none.
        s[0] = s[1] = s[2] = -7;
        const int32_t r = AdjustPacificFlightSize(*context, s[0], s[1], s[2], planes, fighterRole);
        if (result) *result = r;
        return TheMessages.FindRawMacro("{#}");
    }
    std::string Sizes() const {
        return std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]);
    }

    int32_t s[3] = {};
};

TEST_F(PacificFlightSizesTest, TheGroupSizeByAirIntensity) {
    const struct {
        int32_t intensity;
        const char* plane;
        int32_t nation;
        bool fighterRole;
        int32_t planes;
        int32_t adjusted;
    } cases[] = {
        {0, "F4F3", NationNo::UnitedStates, true, 4, 2},   {0, "F4F3", NationNo::UnitedStates, true, 6, 4},
        {0, "F4F3", NationNo::UnitedStates, true, 8, 6},   {0, "F4F3", NationNo::UnitedStates, true, 9, 6},
        {0, "F4F3", NationNo::UnitedStates, true, 3, 3},   {0, "F4F3", NationNo::UnitedStates, true, 12, 12},
        {2, "F4F3", NationNo::UnitedStates, true, 2, 6},   {2, "F4F3", NationNo::UnitedStates, true, 3, 6},
        {2, "F4F3", NationNo::UnitedStates, true, 4, 8},   {2, "F4F3", NationNo::UnitedStates, false, 6, 8},
        {2, "A6M2", NationNo::Japan, true, 6, 9},          {2, "A6M2", NationNo::Japan, true, 9, 9},
        {2, "A6M2", NationNo::Australia, true, 6, 8},      {2, "A6M2", NationNo::Australia, false, 6, 9},
        {2, "A6M2N", NationNo::Japan, true, 3, 3},         {2, "A6M2N", NationNo::UnitedStates, false, 3, 4},
        {2, "A6M2N", NationNo::UnitedStates, false, 9, 8}, {2, "A6M2N", NationNo::UnitedStates, false, 4, 4},
        {1, "F4F3", NationNo::UnitedStates, false, 3, 4},  {1, "F4F3", NationNo::UnitedStates, false, 9, 8},
        {1, "A6M2", NationNo::Japan, true, 3, 3},          {1, "A6M2", NationNo::Japan, true, 9, 9},
        {1, "B_25J1", NationNo::Australia, false, 3, 3},   {1, "P_40E", NationNo::Australia, true, 3, 4},
        {1, "F4F3", NationNo::UnitedStates, true, 6, 6},   {1, "F4F3", NationNo::UnitedStates, true, 2, 2},
    };
    // At intensity 2 six planes become 9 for Japan but 8 for the United States, which fits raising
    // the count first and then turning threes into fours. Australia gets 8 only in the fighter
    // role and 9 otherwise. A6M2N groups are not raised: 3 stays 3 for Japan and becomes 4 for the
    // United States. At intensity 0 the counts 4, 6, 8 and 9 shrink, while 3 and 12 stay.
    for (const auto& c : cases) {
        Settings.AirIntensity = c.intensity;
        Nation = c.nation;
        std::snprintf(context->planeKey, sizeof context->planeKey, "%s", c.plane);
        EXPECT_EQ(Adjust(c.planes, c.fighterRole), std::to_string(c.adjusted))
            << c.intensity << " " << c.plane << " " << c.nation << " " << c.planes;
    }
}

TEST_F(PacificFlightSizesTest, FlightsAndThePlayersPlaceByRank) {
    Settings.AirIntensity = 1;
    // The side is set separately for each case, so six planes split into 4 and 2 for side 1 and
    // into 3 and 3 for side 2 although the nation stays the same.
    Nation = NationNo::Japan;  // no wide formation: the counts stay
    const struct {
        int32_t planes;
        int32_t side;
        bool fighterRole;
        const char* sizes;
        const char* keys[6];  // ranks 0, 1, 2, 3, 6 and -1
        int32_t flight[6];
        int32_t number[6];
    } cases[] = {
        {1, 2, false, "1 0 0", {"Leader", "Leader", "Leader", "Leader", "Leader", "Leader"}, {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {2, 2, false, "2 0 0", {"Wingman", "Leader", "Leader", "Leader", "Leader", "Wingman"}, {0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 1}},
        {3, 2, false, "3 0 0", {"Wingman", "Wingman", "Leader", "Leader", "Leader", "Wingman"}, {0, 0, 0, 0, 0, 0},
         {2, 2, 0, 0, 0, 2}},
        {4, 2, false, "4 0 0", {"Wingman", "Wingman", "Leader", "Leader", "Leader", "Wingman"}, {0, 0, 0, 0, 0, 0},
         {3, 1, 0, 0, 0, 3}},
        {6, 1, false, "4 2 0", {"Wingman22", "Leader22", "Leader", "Leader", "Leader", "Leader"}, {1, 1, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0}},
        {6, 2, false, "3 3 0", {"Wingman23", "Wingman13", "Leader13", "Leader", "Leader", "Leader"},
         {1, 0, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0}},
        {8, 2, false, "4 4 0", {"Wingman24", "Wingman14", "Leader", "Leader", "Leader", "Leader"}, {1, 0, 0, 0, 0, 0},
         {3, 1, 0, 0, 0, 0}},
        {9, 2, false, "3 3 3", {"Wingman33", "Wingman13", "Leader23", "Leader", "Leader", "Leader"},
         {2, 0, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0}},
        {12, 2, false, "4 4 4", {"Wingman34", "Wingman14", "Leader24", "Leader", "Leader", "Leader"},
         {2, 0, 1, 0, 0, 0}, {3, 1, 0, 0, 0, 0}},
    };
    // Same order as the columns of the table. Rank -1 is placed like rank 0 in groups of up to
    // four planes, but like a high rank, leading the first flight, from six planes on.
    const int32_t ranks[6] = {0, 1, 2, 3, 6, -1};
    for (const auto& c : cases) {
        for (int r = 0; r < 6; ++r) {
            context->side = c.side;
            context->rank = ranks[r];
            int32_t result = -1;
            Adjust(c.planes, c.fighterRole, &result);
            const std::string where = std::to_string(c.planes) + " planes, rank " + std::to_string(ranks[r]);
            EXPECT_EQ(result, 1) << where;
            EXPECT_EQ(Sizes(), c.sizes) << where;
            // The last digit of a key is the size of the player's flight. The first digit is not
            // always the flight offset plus one: with six planes as 3 and 3, rank 2 has "Leader13"
            // at offset 1.
            EXPECT_EQ(PlayerRoleKey, c.keys[r]) << where;
            EXPECT_EQ(mission->playerFlightOffset, c.flight[r]) << where;
            // Numbers count from 0 within the flight, so a leader has 0. With eight planes, rank 0
            // is number 3 of the flight at offset 1, the last plane of the group.
            EXPECT_EQ(mission->playerNum, c.number[r]) << where;
            EXPECT_EQ(PlayerFlightSizes[0], s[0]);
            EXPECT_EQ(PlayerFlightSizes[1], s[1]);
            EXPECT_EQ(PlayerFlightSizes[2], s[2]);
        }
    }
}

TEST_F(PacificFlightSizesTest, AWideFormationOfSixFliesFourAndTwoOnEitherSide) {
    Settings.AirIntensity = 1;
    Nation = NationNo::Australia;
    // Side 2 split six planes into 3 and 3 in the test above; here the nation together with the
    // fighter role gives 4 and 2 instead.
    context->side = 2;
    Adjust(6, true);
    EXPECT_EQ(Sizes(), "4 2 0");
    Adjust(6, false);
    EXPECT_EQ(Sizes(), "3 3 0");
}

TEST_F(PacificFlightSizesTest, CountsWithoutAFormSetOnlyThePlaceholders) {
    Nation = NationNo::Japan;
    // Marker values: a count without a form must leave the player's place as it was.
    mission->playerFlightOffset = 5;
    mission->playerNum = 6;
    for (int32_t planes : {5, 7, 10, 0, 13}) {
        int32_t result = -1;
        EXPECT_EQ(Adjust(planes, false, &result), std::to_string(planes));
        // The result 0 tells the caller that no sizes were written, yet "{#}" already holds the
        // count.
        EXPECT_EQ(result, 0) << planes;
        EXPECT_EQ(Sizes(), "-7 -7 -7");
        EXPECT_EQ(PlayerRoleKey, "unset");
        EXPECT_EQ(PlayerFlightSizes[0], -1);
        EXPECT_EQ(mission->playerFlightOffset, 5);
        EXPECT_EQ(mission->playerNum, 6);
    }
}

TEST_F(PacificFlightSizesTest, SplitsOfTheOtherElements) {
    const LoadoutRecord japaneseFighter(2, 13, 11, "A6M2", 400, 3000, "default", 4106, 4506, 1);
    const LoadoutRecord earlyAlliedFighter(1, 4, 11, "F4F3", 400, 3000, "default", 4112, 4506, 1);
    const LoadoutRecord bomber(1, 4, 1, "B_25J1", 300, 3000, "default", 4106, 4506, 0);
    auto text = [](const int32_t* w, int n) {
        std::string out;
        // The separator goes before each number except the first, so the text has no trailing
        // space.
        for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(w[i]);
        return out;
    };
    Settings.AirIntensity = 1;
    int32_t three[3] = {};
    SplitPacificWings(three, 6, japaneseFighter);
    EXPECT_EQ(text(three, 3), "4 2 0");
    SplitPacificWings(three, 6, earlyAlliedFighter);
    EXPECT_EQ(text(three, 3), "3 3 0") << "first valid before 1942-01-02";
    Settings.AirIntensity = 2;
    SplitPacificWings(three, 3, japaneseFighter);
    // The array still held "3 3 0" from the call before, so the zeros show that the function also
    // clears the flights it does not use.
    EXPECT_EQ(text(three, 3), "4 0 0") << "one flight of 4";
    SplitPacificWings(three, 2, bomber);
    EXPECT_EQ(text(three, 3), "4 0 0");

    int32_t six[6] = {};
    SplitPacificWings6(six, 26, bomber);
    // Six flights of four hold 24 planes, so the rest of the 39 is left out. At Low, 13 planes
    // likewise fill three flights of four and drop one.
    EXPECT_EQ(text(six, 6), "4 4 4 4 4 4") << "High: 26 read as 39";
    Settings.AirIntensity = 0;
    SplitPacificWings6(six, 26, bomber);
    EXPECT_EQ(text(six, 6), "4 4 4 0 0 0") << "Low: 26 read as 13";

    int32_t twelve[12] = {};
    // The flights add up to 3 + 3 + 4 + 3 = 13, and at High the same pattern repeats three times
    // for 39. A count of 27 thus ends at the same totals as 26, not at one and a half times 27.
    SplitPacificWings12(twelve, 27, bomber);
    EXPECT_EQ(text(twelve, 12), "3 3 4 3 0 0 0 0 0 0 0 0") << "Low: 13 planes in four flights";
    Settings.AirIntensity = 2;
    SplitPacificWings12(twelve, 27, bomber);
    EXPECT_EQ(text(twelve, 12), "3 3 4 3 3 3 4 3 3 3 4 3") << "High: 39 planes in twelve flights";
    // The small count comes last on purpose of the check: eleven flights filled by the call before
    // have to return to zero.
    SplitPacificWings12(twelve, 3, bomber);
    EXPECT_EQ(text(twelve, 12), "4 0 0 0 0 0 0 0 0 0 0 0");
}

}  // namespace

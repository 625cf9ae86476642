/*
 * Checks how a number of planes is split into the sizes of up to three, six or twelve flights, for
 * each air intensity and kind of plane. Expected sizes are kept as short texts in tables, and Text
 * turns the output arrays into the same form so the two can be compared. Up to 12 planes the three
 * forms share one table; from 13 on the three-flight form has no sizes and the other two follow
 * tables of their own. The intensity is read from the global Settings, so it has to be set before
 * a split is called.
 */
#include "qarn/europe/WingSplits.h"

#include "qarn/loadout/LoadoutTable.h"
#include "qarn/run/Settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The four kinds of plane the tables tell apart.
struct Role {
    const char* name;
    LoadoutRecord plane;
    const char* pair;     // the fighter pair of six
    // Set by hand, not worked out from the plane, so the expected values stay independent of the
    // code under test. It decides only the "F6" cells.
    bool fighterCode;
};

// The two side-1 fighters differ in their dates, which is what turns the pair from 3 3 into 4 2.
const Role kRoles[] = {
    {"side-2 fighter", LoadoutRecord(2, 11, "FIGHTER_B", 400, 3000, "default", 4106, 4506, 1), "4 2", true},
    {"early side-1 fighter", LoadoutRecord(1, 11, "FIGHTER_R", 400, 3000, "default", 4106, 4506, 1), "3 3", true},
    {"side-1 fighter from 1943", LoadoutRecord(1, 16, "FIGHTER_L", 400, 3000, "default", 4301, 4506, 1), "4 2",
     true},
    {"bomber", LoadoutRecord(1, 1, "BOMBER", 300, 3000, "default", 4106, 4506, 0), "3 3", false},
};

// The position in this list is the AirIntensity value and also the column in the size tables, so
// all three must keep the same order.
const char* const kIntensity[] = {"Low", "Medium", "High"};

// The three-flight table as the setting gives it: "pair" for the fighter
// pair, "F6" for 4 + 4 with a fighter code and 3 + 3 + 3 without, "-" for
// no sizes. Counts not listed have none.
struct ThreeRow {
    int32_t n;
    // The sizes need not add up to the count: 4 planes become a single flight of 2 under Low and
    // two flights of 4 under High.
    const char* sizes[3];  // Low, Medium, High
};
// There are no rows for 0, 10 and 11, nor for 13 and up, though 12 has one.
const ThreeRow kThree[] = {
    {1, {"1", "1", "1"}},
    {2, {"2", "2", "pair"}},
    {3, {"3", "3", "pair"}},
    {4, {"2", "4", "4 4"}},
    {5, {"3 2", "3 2", "3 2"}},
    {6, {"4", "pair", "F6"}},
    {7, {"4 3", "4 3", "4 3"}},
    {8, {"pair", "4 4", "4 4"}},
    {9, {"pair", "3 3 3", "3 3 3"}},
    {12, {"pair", "4 4 4", "4 4 4"}},
};

// Looks up the cell and resolves its placeholders for the role. Six planes under High give "4 4"
// for a fighter and "3 3 3" for the bomber; eight under Low give the role's own pair, such as "4
// 2" for the side-2 fighter.
std::string ThreeSizes(int32_t n, int intensity, const Role& role) {
    for (const ThreeRow& row : kThree) {
        if (row.n != n) continue;
        const std::string sizes = row.sizes[intensity];
        if (sizes == "pair") return role.pair;
        if (sizes == "F6") return role.fighterCode ? "4 4" : "3 3 3";
        return sizes;
    }
    return "-";
}

// Counts of 13 and more: Low, Medium, High.
struct BigRow {
    int32_t n;
    const char* sizes[3];
};
// The rows run from 13 to 39 without a gap, and the kind of plane plays no part. Medium and High
// agree in each row. From 23 planes on they stay at six flights of 4, so 39 planes still give 24.
const BigRow kSix[] = {
        {13, {"3 3", "4 4 4", "4 4 4"}},
        {14, {"3 4", "3 3 3 3 3", "3 3 3 3 3"}},
        {15, {"3 4", "3 3 3 3 3", "3 3 3 3 3"}},
        {16, {"4 4", "4 4 4 4", "4 4 4 4"}},
        {17, {"4 4", "3 3 3 3 3 3", "3 3 3 3 3 3"}},
        {18, {"3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3"}},
        {19, {"3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3"}},
        {20, {"3 3 3", "2 4 4 2 4 4", "2 4 4 2 4 4"}},
        {21, {"3 3 3", "4 4 4 4 4", "4 4 4 4 4"}},
        {22, {"3 3 3", "4 4 4 4 4", "4 4 4 4 4"}},
        {23, {"3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {24, {"4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {25, {"4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {26, {"4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {27, {"4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {28, {"3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {29, {"3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {30, {"3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {31, {"3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {32, {"4 4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {33, {"4 4 4 4", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {34, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {35, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {36, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {37, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {38, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
        {39, {"3 3 3 3 3 3", "4 4 4 4 4 4", "4 4 4 4 4 4"}},
};

// The "?" can never equal a text built from sizes, so a count missing from the table fails the
// test instead of passing unnoticed.
std::string BigSizes(const BigRow* rows, std::size_t count, int32_t n, int intensity) {
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].n == n) return rows[i].sizes[intensity];
    }
    return "?";
}

// Meant for 13 planes and more. The sizes come in blocks of 3 3 4 3, which is 13 planes: one block
// under Low or for exactly 13, two up to 26, three above. Under Medium 20 planes give 26, and 27
// give 39.
std::string TwelveSizes(int32_t n, int intensity) {
    if (intensity == 0 || n == 13) return "3 3 4 3";
    if (n <= 26) return "3 3 4 3 3 3 4 3";
    return "3 3 4 3 3 3 4 3 3 3 4 3";
}

// The sizes as a text, trailing zeros left out; "-" when the outputs kept
// the marker they were filled with.
template <std::size_t N>
std::string Text(const int32_t (&w)[N]) {
    // Only the first entry is tested. If a split wrote some sizes and left others, the remaining
    // -7 shows up in the text and the comparison fails.
    if (w[0] == -7) return "-";
    // Zeros between sizes are kept, so {4, 0, 2} reads "4 0 2" while {4, 2, 0} reads "4 2". An
    // array of zeros alone reads "0", which is distinct from the untouched "-".
    std::size_t used = N;
    while (used > 0 && w[used - 1] == 0) --used;
    std::ostringstream out;
    for (std::size_t i = 0; i < used; ++i) out << (i ? " " : "") << w[i];
    return used == 0 ? "0" : out.str();
}

// Without sizes the six- and twelve-flight forms give all zeros.
std::string Zeroed(const std::string& sizes) { return sizes == "-" ? "0" : sizes; }

class WingSplitsTest : public ::testing::Test {
protected:
    // Settings is shared by the whole program, so the intensity chosen here must not reach later
    // tests.
    void TearDown() override { Settings = GeneratorSettings(); }
};

TEST_F(WingSplitsTest, EveryCountIntensityAndRole) {
    for (int intensity = 0; intensity < 3; ++intensity) {
        Settings.AirIntensity = intensity;
        for (const Role& role : kRoles) {
            for (int32_t n = 0; n <= 39; ++n) {
                const std::string where =
                    std::string(kIntensity[intensity]) + ", " + role.name + ", N = " + std::to_string(n);

                // No split yields -7, so it tells outputs that were never written from outputs set
                // to zero.
                int32_t three[3] = {-7, -7, -7};
                SplitIntoWings(three, n, role.plane);
                EXPECT_EQ(Text(three), ThreeSizes(n, intensity, role)) << "three flights: " << where;

                int32_t six[6] = {-7, -7, -7, -7, -7, -7};
                SplitIntoSixWings(six, n, role.plane);
                // Up to 12 planes the six-flight form must give the same sizes as the three-flight
                // form, except that a count without sizes gives zeros instead of untouched
                // outputs.
                const std::string sixExpected = n <= 12 ? Zeroed(ThreeSizes(n, intensity, role))
                                                        : BigSizes(kSix, sizeof kSix / sizeof kSix[0], n, intensity);
                EXPECT_EQ(Text(six), sixExpected) << "six flights: " << where;

                int32_t twelve[12];
                for (int32_t& w : twelve) w = -7;
                SplitIntoTwelveWings(twelve, n, role.plane);
                const std::string twelveExpected =
                    n <= 12 ? Zeroed(ThreeSizes(n, intensity, role)) : TwelveSizes(n, intensity);
                EXPECT_EQ(Text(twelve), twelveExpected) << "twelve flights: " << where;
            }
        }
    }
}

TEST_F(WingSplitsTest, CountsWithoutSizesLeaveTheThreeOutputsAlone) {
    // A caller that does not clear its sizes keeps them: only the six- and
    // twelve-flight forms start from zeros.
    const LoadoutRecord& fighter = kRoles[0].plane;
    // The counts are the gaps in the table, 0, 10 and 11, and both ends of the range above 12.
    for (int32_t n : {0, 10, 11, 13, 39}) {
        int32_t three[3] = {9, 8, 7};
        SplitIntoWings(three, n, fighter);
        EXPECT_EQ(three[0], 9) << n;
        EXPECT_EQ(three[1], 8) << n;
        EXPECT_EQ(three[2], 7) << n;
    }
    // Filled with ones so that the "0" can come only from the split clearing the array itself.
    int32_t six[6] = {1, 1, 1, 1, 1, 1};
    SplitIntoSixWings(six, 10, fighter);
    EXPECT_EQ(Text(six), "0");
}

TEST_F(WingSplitsTest, TheFighterPairOfSix) {
    // Medium is the intensity under which six planes take the fighter pair; Low gives one flight
    // of 4 and High the larger split.
    Settings.AirIntensity = 1;
    const struct {
        LoadoutRecord plane;
        const char* sizes;
        const char* why;
    } cases[] = {
        {LoadoutRecord(2, 11, "K", 400, 3000, "default", 4106, 4506, 1), "4 2", "side 2"},
        {LoadoutRecord(1, 11, "K", 400, 3000, "default", 4112, 4506, 1), "3 3", "side 1 from December 1941"},
        {LoadoutRecord(1, 11, "K", 400, 3000, "default", 4201, 4506, 1), "3 3", "1942-01-01 itself is not later"},
        {LoadoutRecord(1, 11, "K", 400, 3000, "default", 4202, 4506, 1), "4 2", "February 1942"},
        {LoadoutRecord(2, 1, "K", 300, 3000, "default", 4106, 4506, 1), "3 3", "a bomber of side 2"},
        {LoadoutRecord(2, 21, "K", 400, 3000, "default", 4106, 4506, 1), "4 2", "code 21 is a fighter code"},
        {LoadoutRecord(2, 12, "K", 400, 3000, "default", 4106, 4506, 1), "3 3", "code 12 is not"},
    };
    for (const auto& c : cases) {
        // Starting from zeros lets the unused third size drop out of the text.
        int32_t w[3] = {};
        SplitIntoWings(w, 6, c.plane);
        EXPECT_EQ(Text(w), c.sizes) << c.why;
    }
}

TEST_F(WingSplitsTest, ThePacificRuleDiffersOnlyUnderHighWithTwoOrThree) {
    for (int intensity = 0; intensity < 3; ++intensity) {
        Settings.AirIntensity = intensity;
        for (const Role& role : kRoles) {
            for (int32_t n = 0; n <= 39; ++n) {
                // Under High the usual rule turns 2 or 3 planes into the pair, six planes in all;
                // the Pacific rule gives one flight of 4.
                const bool differs = intensity == 2 && (n == 2 || n == 3);
                const std::string where =
                    std::string(kIntensity[intensity]) + ", " + role.name + ", N = " + std::to_string(n);
                int32_t three[3] = {-7, -7, -7};
                SplitIntoWings(three, n, role.plane, SplitRule::Pacific);
                EXPECT_EQ(Text(three), differs ? "4" : ThreeSizes(n, intensity, role)) << where;
                // These arrays need no marker, because the six- and twelve-flight forms write
                // every entry, even for counts without sizes.
                int32_t six[6], sixEurope[6];
                SplitIntoSixWings(six, n, role.plane, SplitRule::Pacific);
                // The call without a rule serves as the expected value here; its own results are
                // checked against the tables in EveryCountIntensityAndRole.
                SplitIntoSixWings(sixEurope, n, role.plane);
                EXPECT_EQ(Text(six), differs ? "4" : Text(sixEurope)) << where;
                int32_t twelve[12], twelveEurope[12];
                SplitIntoTwelveWings(twelve, n, role.plane, SplitRule::Pacific);
                SplitIntoTwelveWings(twelveEurope, n, role.plane);
                EXPECT_EQ(Text(twelve), differs ? "4" : Text(twelveEurope)) << where;
            }
        }
    }
}

}  // namespace

// The name tests of object classes and aircraft keys, the flight-size cap and
// the path form of campaign paths.
#include "common/campaign/NameTests.h"
#include "qarn/world/NameClassTables.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each row names a predicate, a class text and the expected answer, so one text can be put to
// several predicates. The Essex is a US carrier but no escort carrier, while the Casablanca passes
// as escort, as US carrier and as carrier. "ships.shipyard" shows that the word ships in front is
// not enough for IsShip.
TEST(NameTests, Tables) {
    const struct {
        bool (*test)(const char*);
        const char* text;
        bool expected;
    } cases[] = {
        {IsTank, "vehicles.armor.T34_85", true},
        {IsTank, "vehicles.armor.PzIVF2", true},
        {IsTank, "vehicles.artillery.Artillery$Zenit85mm_1939", false},
        {IsCarrier, "Ships.USSEssexCV9", true},
        {IsUSCarrier, "Ships.USSEssexCV9", true},
        {IsEscortCarrier, "Ships.USSEssexCV9", false},
        {IsRoyalNavyCarrier, "Ships.USSEssexCV9", false},
        {IsEscortCarrier, "ships.Ship$USSCasablancaCVE55", true},
        {IsCarrier, "ships.Ship$USSCasablancaCVE55", true},
        {IsUSCarrier, "ships.Ship$USSCasablancaCVE55", true},
        {IsUSCarrier, "ships.Ship$HMSIllustriousCV", false},
        {IsRoyalNavyCarrier, "ships.Ship$HMSIllustriousCV", true},
        {IsShip, "ships.Ship$Tirpitz", true},
        {IsShip, "Ships.USSEssexCV9", true},
        {IsShip, "ships.shipyard", false},
        {IsWarship, "ships.Ship$Destroyer_Class7", true},
        {IsWarship, "ships.Ship$Tanker", false},
        {IsLandingCraft, "ships.Ship$LCVP", true},
        {IsBomberSkillPlane, "B_25J1", true},
        {IsBomberSkillPlane, "BF_109G6", false},
        {IsBomberSkillPlane, nullptr, false},
    };
    // The last row passes a null text, which must not be streamed as a C string, so the message
    // prints "null" for it.
    for (const auto& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << (c.text ? c.text : "null");
}

// A unit text with CVE in it is capped at 4 planes, the others at 9: 12 planes become 4 for "CVE"
// and 9 for "JG52". Smaller flights keep their size.
TEST(NameTests, CapFlightSize) {
    const struct {
        const char* unit;
        int32_t planes;
        int32_t expected;
    } cases[] = {
        {"VF-26 CVE Sangamon", 6, 4}, {"VF-26 CVE Sangamon", 3, 3}, {"JG52", 12, 9}, {"JG52", 9, 9}, {"CVE", 12, 4},
    };
    for (const auto& c : cases) {
        // CapFlightSize changes its argument and also returns the value, so it gets a copy that
        // can be written to, and both results are checked.
        int32_t planes = c.planes;
        EXPECT_EQ(CapFlightSize(c.unit, planes), c.expected) << c.unit << " " << c.planes;
        EXPECT_EQ(planes, c.expected);
    }
}

TEST(NameTests, LowerCasePath) {
    // The path is changed in place, so it has to be an array and not a pointer to a literal.
    char path[] = "Missions\\Campaign\\X\\QARN_R_1.mis";
    LowerCasePath(path);
    EXPECT_STREQ(path, "missions/campaign/x/qarn_r_1.mis");
    char leading[] = "\\A\\B";
    LowerCasePath(leading);
    EXPECT_STREQ(leading, "\\a/b") << "a backslash in front stays";
}
}  // namespace

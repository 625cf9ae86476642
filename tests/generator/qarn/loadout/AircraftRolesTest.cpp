/*
 * Checks three yes-or-no questions about a plane key: whether it is a carrier plane, a fighter or
 * a float plane. The carrier answer comes from the first deciding line of the career's data file
 * and otherwise from a built-in rule that weighs plane, campaign and Service. The other two depend
 * on the key alone, so their tests need no work folder.
 */
#include "qarn/loadout/AircraftRoles.h"

#include "fixtures/InWorkFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CarrierCase {
    const char* plane;
    const char* campaign;
    bool army, navy, marines;  // the answer for Service 0, 1 and 2
};

// No data file is written for these, so the rule alone answers. The campaign matters for some keys
// only: F4F3 is refused to all three Services in Wake1941 and to Service 2 in Midway42, while SBD3
// is accepted for all three in Wake1941.
const CarrierCase kBuiltInCarrierCases[] = {
    {"F4F3", "Wake1941", false, false, false},
    {"F4F3", "Midway42", true, true, false},
    {"F4F3", "Guadalcanal", true, true, false},
    {"F4F_FM2", "Guadalcanal", true, true, false},
    {"F4U1A", "Guadalcanal", true, true, false},
    {"F4U1A", "Midway42", true, true, true},
    {"F6F3", "Guadalcanal", true, true, true},
    {"SBD3", "Wake1941", true, true, true},
    {"F4F3", "wake", true, true, true},  // the names compare with case
    {"A6M2_21", "PearlHarbor", true, true, true},
    {"A6M3", "Midway42", true, true, true},
    {"A6M5", "x", true, true, true},
    {"A6M5A", "x", true, true, true},
    {"A6M5B", "x", true, true, true},
    {"A6M2", "PearlHarbor", false, false, false},
    {"A6M5C", "x", false, false, false},
    {"A6M5A_late", "x", false, false, false},  // exact keys only
    {"B5N2", "PearlHarbor", false, false, false},
    {"D3A1", "PearlHarbor", true, true, true},
    {"SEAFIRE3F", "x", true, true, true},
    {"TBF1", "Midway42", false, false, false},
    {"P_40E", "Guadalcanal", false, false, false},
    {"", "", false, false, false},
};

using Roles = InWorkFolder;

}  // namespace

TEST_F(Roles, BuiltInCarrierRule) {
    for (const CarrierCase& c : kBuiltInCarrierCases) {
        EXPECT_EQ(IsCarrierPlane(c.plane, c.campaign, "UsA", 0), c.army)
            << c.plane << " " << c.campaign;
        EXPECT_EQ(IsCarrierPlane(c.plane, c.campaign, "UsA", 1), c.navy)
            << c.plane << " " << c.campaign;
        EXPECT_EQ(IsCarrierPlane(c.plane, c.campaign, "UsA", 2), c.marines)
            << c.plane << " " << c.campaign;
    }
}

TEST_F(Roles, CarrierLinesOfTheDataFile) {
    struct Case {
        const char* file;
        const char* plane;
        const char* campaign;
        bool carrier;
        const char* why;
    };
    // All cases ask for Service 1, where the rule alone gives false for F4F3 in Wake1941 and true
    // for F6F3. Unlike the class search, this search goes on past an empty line.
    const Case cases[] = {
        {"f4f3 Wake1941 carrier\n", "F4F3", "Wake1941", true, "the file overrides the rule"},
        {"F4F3 Wake1941 LAND\n", "F4F3", "Wake1941", false, "any other kind is false"},
        {"F6F3 Guadal1942 LAND\n", "F6F3", "Guadal1942", false, "even for a built-in carrier"},
        {"F4F3 wake1941 CARRIER\n", "F4F3", "Wake1941", false, "the campaign compares with case"},
        {"F4F3 GROUND\nF4F3 Wake1941 CARRIER\n", "F4F3", "Wake1941", true,
         "a class line first is passed over"},
        {"\nF4F3 Wake1941 CARRIER\n", "F4F3", "Wake1941", true, "so is an empty line"},
        {"P_40E Wake1941 CARRIER extra\n", "P_40E", "Wake1941", true, "the first three words"},
        {"P_40E Wake1941 CARRIER\r\n", "P_40E", "Wake1941", true, "CR LF line ends"},
        {"P_40E Wake CARRIER\n", "P_40E", "Wake1941", false, "no deciding line: the rule"},
        {"F4F3 Midway42 LAND\nF4F3 Midway42 CARRIER\n", "F4F3", "Midway42", false,
         "the first deciding line"},
    };
    for (const Case& c : cases) {
        // The file changes between calls with nothing cleared, so each answer must come from a
        // fresh read: the second case turns the first one's true into false.
        dir.Write("Qarn/classesUsA.dat", c.file);
        EXPECT_EQ(IsCarrierPlane(c.plane, c.campaign, "UsA", 1), c.carrier) << c.why;
    }
    // Another career's file does not count.
    dir.Write("Qarn/classesUsA.dat", "P_40E Wake1941 CARRIER\n");
    EXPECT_FALSE(IsCarrierPlane("P_40E", "Wake1941", "UsB", 1));
}

TEST(RoleTests, Fighters) {
    for (const char* plane :
         {"G4M1_11", "D3A1", "B_25J1", "B_25C25", "A_20G", "SBD3", "SBD5", "BEAU21"}) {
        EXPECT_FALSE(IsFighterPlane(plane)) << plane;
    }
    // True is the answer for whatever is not known as a non-fighter, so even B_17G and the empty
    // key pass; "beau21" passes because case counts.
    for (const char* plane : {"A6M2N", "F4F3", "TBF1", "B_17G", "B5N2", "beau21", ""}) {
        EXPECT_TRUE(IsFighterPlane(plane)) << plane;
    }
}

TEST(RoleTests, FloatPlanes) {
    EXPECT_TRUE(IsFloatPlane("A6M2N"));
    // The whole key must match: A6M2 is only a part of A6M2N.
    EXPECT_FALSE(IsFloatPlane("A6M2"));
    EXPECT_FALSE(IsFloatPlane("A6M2_21"));
    EXPECT_FALSE(IsFloatPlane("a6m2n"));
    EXPECT_FALSE(IsFloatPlane(""));
}

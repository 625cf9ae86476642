/*
 * Pins the two-way mapping between the European objective names and their codes 0 to 92, and the
 * text built from a pair of codes. GetOpCode turns a name into a code, GetOpName goes back, and
 * GetOpPairName joins two names. Both name functions return a pointer into a buffer that their
 * next call overwrites, so a caller has to copy a result it wants to keep. The last test ties the
 * EuropeOp constants to the same table.
 */
#include "qarn/objectives/EuropeObjectives.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A name has to match in full and in case, and whatever does not match gives -1, a value outside
// the range of codes. The reason in the third column is printed when a row fails.
TEST(EuropeObjectives, NamesAndCodes) {
    const struct {
        const char* name;
        int32_t code;
        const char* why;
    } cases[] = {
        {"oRuFTransfer", 0, "first"},
        {"oDeKomet", 72, ""},
        {"oDeBalloon", 92, "last"},
        {"oDePatrolCluster", 69, ""},
        {"oRuBombBridge", 36, "the bridge group puts bomb and patrol first"},
        {"oRuAttackBridge", 40, ""},
        {"oDeIceRoad", 87, "87 before 88 oRuIceRoad"},
        {"oRuBalloon", 91, "but 91 oRuBalloon before 92"},
        {"oUsDDayPara", 79, ""},
        {"orufTransfer", -1, "case counts"},
        {"oRuFTransfer ", -1, "a trailing blank"},
        {"", -1, "empty"},
        {"oUsFTransfer", -1, "a Pacific name"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetOpCode(c.name), c.code) << c.name << " " << c.why;
    // A null name is answered like an unknown one, so callers need no check of their own.
    EXPECT_EQ(GetOpCode(nullptr), -1);
}

TEST(EuropeObjectives, RoundTrips) {
    std::set<std::string> names;
    for (int32_t code = 0; code < kEuropeOpCodeCount; ++code) {
        const char* name = GetOpName(code);
        ASSERT_NE(name, nullptr) << code;
        EXPECT_EQ(GetOpCode(name), code);
        EXPECT_LE(std::string(name).size(), 20u);
        // The set stores string copies. Kept as pointers, all entries would be the same buffer
        // address and the count below would be 1.
        names.insert(name);
    }
    // Two codes sharing a name would shrink the set below 93.
    EXPECT_EQ(names.size(), 93u) << "each name once";
}

TEST(EuropeObjectives, NameBuffer) {
    const char* first = GetOpName(4);
    EXPECT_STREQ(first, "oRuAttackSoft");
    const char* second = GetOpName(92);
    // EXPECT_EQ on two char pointers compares addresses, while EXPECT_STREQ compares text. After
    // the second call the first pointer therefore reads "oDeBalloon", although it was obtained for
    // code 4.
    EXPECT_EQ(first, second) << "one buffer";
    EXPECT_STREQ(first, "oDeBalloon");

    // The valid codes end at 92, so 93 and -1 are the nearest misses on either side. The result is
    // null here, which a caller has to test before using it as text.
    EXPECT_EQ(GetOpName(93), nullptr);
    EXPECT_EQ(GetOpName(-1), nullptr);
    EXPECT_STREQ(first, "oDeBalloon") << "no name leaves the buffer untouched";
}

// The flag picks the separator between the names, "-s-" for true and "-f-" for false. The order of
// the codes is kept, so swapping them gives a different text.
TEST(EuropeObjectives, PairNames) {
    EXPECT_STREQ(GetOpPairName(0, 92, true), "oRuFTransfer-s-oDeBalloon");
    EXPECT_STREQ(GetOpPairName(0, 92, false), "oRuFTransfer-f-oDeBalloon");
    EXPECT_STREQ(GetOpPairName(4, 12, true), "oRuAttackSoft-s-oRuBombTown");
    // Both names have 20 characters, the maximum that RoundTrips allows, so 20 + 3 + 20 = 43 is
    // the longest pair and needs 44 bytes with its terminator. A longer name in the table would
    // raise this figure.
    const std::string longest = GetOpPairName(33, 35, true);
    EXPECT_EQ(longest, "oRuParadropIntercept-s-oDeParadropIntercept");
    EXPECT_EQ(longest.size(), 43u);
    const char* pair = GetOpPairName(1, 2, false);
    EXPECT_EQ(GetOpPairName(3, 4, true), pair) << "one buffer of its own";
    // The pair text lives apart from the single name, so a GetOpName call does not overwrite it.
    // The casts make this a comparison of bare addresses.
    EXPECT_NE(static_cast<const void*>(pair), static_cast<const void*>(GetOpName(5)));
    // Both codes are out of range, and each gives an empty half instead of the null that GetOpName
    // returns, so the result can still be used as a string.
    EXPECT_STREQ(GetOpPairName(-1, 93, true), "-s-") << "no read outside the table";
}

// The constants and the name table are separate lists that must agree. Moving a table entry
// without its constant, or the reverse, would make code that uses the constant mean another
// objective; here it shows up as a mismatch under the entry's name.
TEST(EuropeObjectives, NamedCodesAreTheTableCodes) {
    const struct {
        int32_t code;
        const char* name;
    } named[] = {
        {EuropeOp::oRuFTransfer, "oRuFTransfer"}, {EuropeOp::oDeFTransfer, "oDeFTransfer"},
        {EuropeOp::oRuBTransfer, "oRuBTransfer"}, {EuropeOp::oDeBTransfer, "oDeBTransfer"},
        {EuropeOp::oRuAttackSoft, "oRuAttackSoft"}, {EuropeOp::oRuDefendSoft, "oRuDefendSoft"},
        {EuropeOp::oDeAttackSoft, "oDeAttackSoft"}, {EuropeOp::oDeDefendSoft, "oDeDefendSoft"},
        {EuropeOp::oRuBombSoft, "oRuBombSoft"}, {EuropeOp::oRuPatrolSoft, "oRuPatrolSoft"},
        {EuropeOp::oDeBombSoft, "oDeBombSoft"}, {EuropeOp::oDePatrolSoft, "oDePatrolSoft"},
        {EuropeOp::oRuBombTown, "oRuBombTown"}, {EuropeOp::oRuPatrolTown, "oRuPatrolTown"},
        {EuropeOp::oDeBombTown, "oDeBombTown"}, {EuropeOp::oDePatrolTown, "oDePatrolTown"},
        {EuropeOp::oRuAttackArmor, "oRuAttackArmor"}, {EuropeOp::oRuDefendArmor, "oRuDefendArmor"},
        {EuropeOp::oDeAttackArmor, "oDeAttackArmor"}, {EuropeOp::oDeDefendArmor, "oDeDefendArmor"},
        {EuropeOp::oRuBombArmor, "oRuBombArmor"}, {EuropeOp::oRuPatrolArmor, "oRuPatrolArmor"},
        {EuropeOp::oDeBombArmor, "oDeBombArmor"}, {EuropeOp::oDePatrolArmor, "oDePatrolArmor"},
        {EuropeOp::oRuAttackAF, "oRuAttackAF"}, {EuropeOp::oRuDefendAF, "oRuDefendAF"},
        {EuropeOp::oDeAttackAF, "oDeAttackAF"}, {EuropeOp::oDeDefendAF, "oDeDefendAF"},
        {EuropeOp::oRuBombAF, "oRuBombAF"}, {EuropeOp::oRuPatrolAF, "oRuPatrolAF"},
        {EuropeOp::oDeBombAF, "oDeBombAF"}, {EuropeOp::oDePatrolAF, "oDePatrolAF"},
        {EuropeOp::oRuParadropEscort, "oRuParadropEscort"},
        {EuropeOp::oRuParadropIntercept, "oRuParadropIntercept"},
        {EuropeOp::oDeParadropEscort, "oDeParadropEscort"},
        {EuropeOp::oDeParadropIntercept, "oDeParadropIntercept"}, {EuropeOp::oRuBombBridge, "oRuBombBridge"},
        {EuropeOp::oRuPatrolBridge, "oRuPatrolBridge"}, {EuropeOp::oDeBombBridge, "oDeBombBridge"},
        {EuropeOp::oDePatrolBridge, "oDePatrolBridge"}, {EuropeOp::oRuAttackBridge, "oRuAttackBridge"},
        {EuropeOp::oRuDefendBridge, "oRuDefendBridge"}, {EuropeOp::oDeAttackBridge, "oDeAttackBridge"},
        {EuropeOp::oDeDefendBridge, "oDeDefendBridge"}, {EuropeOp::oRuFreeHunt, "oRuFreeHunt"},
        {EuropeOp::oRuPatrol, "oRuPatrol"}, {EuropeOp::oDeFreeHunt, "oDeFreeHunt"},
        {EuropeOp::oDePatrol, "oDePatrol"}, {EuropeOp::oRuReconEscort, "oRuReconEscort"},
        {EuropeOp::oRuReconIntercept, "oRuReconIntercept"}, {EuropeOp::oDeReconEscort, "oDeReconEscort"},
        {EuropeOp::oDeReconIntercept, "oDeReconIntercept"}, {EuropeOp::oRuAttackShips, "oRuAttackShips"},
        {EuropeOp::oRuDefendShips, "oRuDefendShips"}, {EuropeOp::oDeAttackShips, "oDeAttackShips"},
        {EuropeOp::oDeDefendShips, "oDeDefendShips"}, {EuropeOp::oRuBombShips, "oRuBombShips"},
        {EuropeOp::oRuPatrolShips, "oRuPatrolShips"}, {EuropeOp::oDeBombShips, "oDeBombShips"},
        {EuropeOp::oDePatrolShips, "oDePatrolShips"}, {EuropeOp::oRuTranIntercept, "oRuTranIntercept"},
        {EuropeOp::oDeTranIntercept, "oDeTranIntercept"}, {EuropeOp::oRuAttackCluster, "oRuAttackCluster"},
        {EuropeOp::oRuDefendCluster, "oRuDefendCluster"}, {EuropeOp::oDeAttackCluster, "oDeAttackCluster"},
        {EuropeOp::oDeDefendCluster, "oDeDefendCluster"}, {EuropeOp::oRuBombCluster, "oRuBombCluster"},
        {EuropeOp::oRuPatrolCluster, "oRuPatrolCluster"}, {EuropeOp::oDeBombCluster, "oDeBombCluster"},
        {EuropeOp::oDePatrolCluster, "oDePatrolCluster"}, {EuropeOp::oRuScramble, "oRuScramble"},
        {EuropeOp::oDeScramble, "oDeScramble"}, {EuropeOp::oDeKomet, "oDeKomet"}, {EuropeOp::oRuRecon, "oRuRecon"},
        {EuropeOp::oDeRecon, "oDeRecon"}, {EuropeOp::oRuReconAF, "oRuReconAF"},
        {EuropeOp::oDeReconAF, "oDeReconAF"}, {EuropeOp::oRuBDAAF, "oRuBDAAF"}, {EuropeOp::oDeBDAAF, "oDeBDAAF"},
        {EuropeOp::oUsDDayPara, "oUsDDayPara"}, {EuropeOp::oUsDDay, "oUsDDay"},
        {EuropeOp::oUsPatrolCon, "oUsPatrolCon"}, {EuropeOp::oDeAttackCon, "oDeAttackCon"},
        {EuropeOp::oRuRescue, "oRuRescue"}, {EuropeOp::oRuVerify, "oRuVerify"}, {EuropeOp::oDeRescue, "oDeRescue"},
        {EuropeOp::oDeVerify, "oDeVerify"}, {EuropeOp::oDeIceRoad, "oDeIceRoad"},
        {EuropeOp::oRuIceRoad, "oRuIceRoad"}, {EuropeOp::oDeLadoga, "oDeLadoga"},
        {EuropeOp::oRuLadoga, "oRuLadoga"}, {EuropeOp::oRuBalloon, "oRuBalloon"},
        {EuropeOp::oDeBalloon, "oDeBalloon"},
    };
    // Requires one row per code, so a code added to the table without a row here fails at once
    // instead of going unchecked.
    ASSERT_EQ(sizeof named / sizeof named[0], static_cast<std::size_t>(kEuropeOpCodeCount));
    for (const auto& n : named) EXPECT_EQ(GetOpCode(n.name), n.code) << n.name;
}

}  // namespace

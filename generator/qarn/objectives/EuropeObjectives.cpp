/*
 * Maps objective names to codes and back by position in one table: the index of a name is its
 * code, so both directions agree as long as the table keeps its order. A lookup by name scans from
 * 0, and a lookup by code indexes the table after a range check. The two functions that return
 * text write to separate static buffers, so neither disturbs the other's last result.
 */
#include "qarn/objectives/EuropeObjectives.h"

#include <cstdio>
#include <cstring>

// The order must match the EuropeOp enum: entry 72 is "oDeKomet" and EuropeOp::oDeKomet is 72. The
// fixed bound does not catch a missing name. A short list would leave null at the end, and
// GetOpCode hands every entry to strcmp.
const char* const kEuropeObjectiveNames[kEuropeOpCodeCount] = {
    "oRuFTransfer", "oDeFTransfer", "oRuBTransfer", "oDeBTransfer", "oRuAttackSoft", "oRuDefendSoft",
    "oDeAttackSoft", "oDeDefendSoft", "oRuBombSoft", "oRuPatrolSoft", "oDeBombSoft", "oDePatrolSoft",
    "oRuBombTown", "oRuPatrolTown", "oDeBombTown", "oDePatrolTown", "oRuAttackArmor", "oRuDefendArmor",
    "oDeAttackArmor", "oDeDefendArmor", "oRuBombArmor", "oRuPatrolArmor", "oDeBombArmor", "oDePatrolArmor",
    "oRuAttackAF", "oRuDefendAF", "oDeAttackAF", "oDeDefendAF", "oRuBombAF", "oRuPatrolAF", "oDeBombAF",
    "oDePatrolAF", "oRuParadropEscort", "oRuParadropIntercept", "oDeParadropEscort", "oDeParadropIntercept",
    "oRuBombBridge", "oRuPatrolBridge", "oDeBombBridge", "oDePatrolBridge", "oRuAttackBridge",
    "oRuDefendBridge", "oDeAttackBridge", "oDeDefendBridge", "oRuFreeHunt", "oRuPatrol", "oDeFreeHunt",
    "oDePatrol", "oRuReconEscort", "oRuReconIntercept", "oDeReconEscort", "oDeReconIntercept",
    "oRuAttackShips", "oRuDefendShips", "oDeAttackShips", "oDeDefendShips", "oRuBombShips", "oRuPatrolShips",
    "oDeBombShips", "oDePatrolShips", "oRuTranIntercept", "oDeTranIntercept", "oRuAttackCluster",
    "oRuDefendCluster", "oDeAttackCluster", "oDeDefendCluster", "oRuBombCluster", "oRuPatrolCluster",
    "oDeBombCluster", "oDePatrolCluster", "oRuScramble", "oDeScramble", "oDeKomet", "oRuRecon", "oDeRecon",
    "oRuReconAF", "oDeReconAF", "oRuBDAAF", "oDeBDAAF", "oUsDDayPara", "oUsDDay", "oUsPatrolCon",
    "oDeAttackCon", "oRuRescue", "oRuVerify", "oDeRescue", "oDeVerify", "oDeIceRoad", "oRuIceRoad",
    "oDeLadoga", "oRuLadoga", "oRuBalloon", "oDeBalloon",
};

int32_t GetOpCode(const char* name) {
    if (!name) return -1;
    for (int32_t code = 0; code < kEuropeOpCodeCount; ++code) {
        if (std::strcmp(kEuropeObjectiveNames[code], name) == 0) return code;
    }
    return -1;
}

namespace {

// The longest name has 20 characters.
constexpr std::size_t kNameBuffer = 32;

bool IsEuropeCode(int32_t opCode) { return opCode >= 0 && opCode < kEuropeOpCodeCount; }

}  // namespace

const char* GetOpName(int32_t opCode) {
    static char name[kNameBuffer];
    if (!IsEuropeCode(opCode)) return nullptr;
    std::strcpy(name, kEuropeObjectiveNames[opCode]);
    return name;
}

const char* GetOpPairName(int32_t first, int32_t second, bool success) {
    // Two names of at most 20 characters, the three-character mark and the terminator need 44
    // bytes of these 68. Codes 12 and 27 after a success give "oRuBombTown-s-oDeDefendAF".
    static char pair[2 * kNameBuffer + 4];
    std::snprintf(pair, sizeof pair, "%s%s%s", IsEuropeCode(first) ? kEuropeObjectiveNames[first] : "",
                  success ? "-s-" : "-f-", IsEuropeCode(second) ? kEuropeObjectiveNames[second] : "");
    return pair;
}

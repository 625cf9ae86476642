// The European objective vocabulary: the 93 objective names of the war
// databases' [Operations] and [Links] lines, of "status.dat" and of the
// message keys, and their OpCodes 0 to 92. The Pacific half of the one
// OpCode space (93 to 266) is PacificObjectives.h.
//
// A name is "o", the owner ("Ru", "De", "Us"), the action and the target
// kind. The numbering is not alphabetical and other code tests codes by
// these numbers: the table is data, never reordered.
#pragma once

#include <cstdint>

constexpr int32_t kEuropeOpCodeCount = 93;

// The OpCodes by name, for the code that tests objectives by number.
namespace EuropeOp {
enum : int32_t {
    oRuFTransfer = 0, oDeFTransfer = 1, oRuBTransfer = 2, oDeBTransfer = 3, oRuAttackSoft = 4,
    oRuDefendSoft = 5, oDeAttackSoft = 6, oDeDefendSoft = 7, oRuBombSoft = 8, oRuPatrolSoft = 9,
    oDeBombSoft = 10, oDePatrolSoft = 11, oRuBombTown = 12, oRuPatrolTown = 13, oDeBombTown = 14,
    oDePatrolTown = 15, oRuAttackArmor = 16, oRuDefendArmor = 17, oDeAttackArmor = 18, oDeDefendArmor = 19,
    oRuBombArmor = 20, oRuPatrolArmor = 21, oDeBombArmor = 22, oDePatrolArmor = 23, oRuAttackAF = 24,
    oRuDefendAF = 25, oDeAttackAF = 26, oDeDefendAF = 27, oRuBombAF = 28, oRuPatrolAF = 29, oDeBombAF = 30,
    oDePatrolAF = 31, oRuParadropEscort = 32, oRuParadropIntercept = 33, oDeParadropEscort = 34,
    oDeParadropIntercept = 35, oRuBombBridge = 36, oRuPatrolBridge = 37, oDeBombBridge = 38,
    oDePatrolBridge = 39, oRuAttackBridge = 40, oRuDefendBridge = 41, oDeAttackBridge = 42,
    oDeDefendBridge = 43, oRuFreeHunt = 44, oRuPatrol = 45, oDeFreeHunt = 46, oDePatrol = 47,
    oRuReconEscort = 48, oRuReconIntercept = 49, oDeReconEscort = 50, oDeReconIntercept = 51,
    oRuAttackShips = 52, oRuDefendShips = 53, oDeAttackShips = 54, oDeDefendShips = 55, oRuBombShips = 56,
    oRuPatrolShips = 57, oDeBombShips = 58, oDePatrolShips = 59, oRuTranIntercept = 60, oDeTranIntercept = 61,
    oRuAttackCluster = 62, oRuDefendCluster = 63, oDeAttackCluster = 64, oDeDefendCluster = 65,
    oRuBombCluster = 66, oRuPatrolCluster = 67, oDeBombCluster = 68, oDePatrolCluster = 69, oRuScramble = 70,
    oDeScramble = 71, oDeKomet = 72, oRuRecon = 73, oDeRecon = 74, oRuReconAF = 75, oDeReconAF = 76,
    oRuBDAAF = 77, oDeBDAAF = 78, oUsDDayPara = 79, oUsDDay = 80, oUsPatrolCon = 81, oDeAttackCon = 82,
    oRuRescue = 83, oRuVerify = 84, oDeRescue = 85, oDeVerify = 86, oDeIceRoad = 87, oRuIceRoad = 88,
    oDeLadoga = 89, oRuLadoga = 90, oRuBalloon = 91, oDeBalloon = 92,
};
}  // namespace EuropeOp

// The names, indexed by OpCode.
extern const char* const kEuropeObjectiveNames[kEuropeOpCodeCount];

// The OpCode of the name (exact, case counts); -1 for any other text.
int32_t GetOpCode(const char* name);

// The name of a code 0 to 92 in this function's one buffer, which the next
// call overwrites; null (and the buffer untouched) for any other code.
const char* GetOpName(int32_t opCode);

// "<first>-s-<second>" after a success, "<first>-f-<second>" after a
// failure: the message key of a linked mission's situation. In this
// function's one buffer, overwritten by the next call. A code outside 0 to
// 92 gives "" in its place.
const char* GetOpPairName(int32_t first, int32_t second, bool success);

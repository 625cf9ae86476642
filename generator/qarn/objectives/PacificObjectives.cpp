/*
 * Converts between Pacific objective names and codes through one table whose slot 0 is code 93, so
 * lookups add or subtract kFirstPacificOpCode. Null slots are gaps in the numbering: the search by
 * name steps over them, and the lookup by code turns them into "o**None". The pair name is built
 * from two calls of GetPacificOpName and so overwrites that function's buffer too. The two
 * predicates test fixed code lists and do not read the table.
 */
#include "qarn/objectives/PacificObjectives.h"

#include <cstdio>
#include <cstring>

// The nulls hold slots 149, 164 and 167 (codes 242, 257 and 260); taking one out would move every
// later name down by one code. The last slot, 173, is "oJpReinforce", code 266.
const char* const kPacificObjectiveNames[kPacificOpCodeSlots] = {
    "oUsFTransfer", "oJpFTransfer", "oUsBTransfer", "oJpBTransfer", "oUsAttackTrain", "oUsAttackCars",
    "oUsDefendTrain", "oUsDefendCars", "oJpAttackTrain", "oJpAttackCars", "oJpDefendTrain", "oJpDefendCars",
    "oUsBombTrain", "oUsBombCars", "oUsPatrolTrain", "oUsPatrolCars", "oJpBombTrain", "oJpBombCars",
    "oJpPatrolTrain", "oJpPatrolCars", "oUsBombTown", "oUsPatrolTown", "oJpBombTown", "oJpPatrolTown",
    "oUsAttackArmor", "oUsDefendArmor", "oJpAttackArmor", "oJpDefendArmor", "oUsBombArmor", "oUsPatrolArmor",
    "oJpBombArmor", "oJpPatrolArmor", "oUsAttackAF", "oUsDefendAF", "oJpAttackAF", "oJpDefendAF", "oUsBombAF",
    "oUsPatrolAF", "oJpBombAF", "oJpPatrolAF", "oUsParadropEscort", "oUsParadropIntercept", "oJpParadropEscort",
    "oJpParadropIntercept", "oUsBombBridge", "oUsPatrolBridge", "oJpBombBridge", "oJpPatrolBridge",
    "oUsAttackBridge", "oUsDefendBridge", "oJpAttackBridge", "oJpDefendBridge", "oUsFreeHunt", "oUsPatrol",
    "oJpFreeHunt", "oJpPatrol", "oUsReconEscort", "oUsReconIntercept", "oUsKamikazeIntercept", "oJpKamikazeEscort",
    "oJpReconEscort", "oJpReconIntercept", "oUsAttackShips", "oUsDefendShips", "oJpAttackShips", "oJpDefendShips",
    "oUsBombShips", "oUsPatrolShips", "oJpBombShips", "oJpPatrolShips", "oUsTranIntercept", "oJpTranIntercept",
    "oUsAttackStation", "oUsAttackPort", "oUsAttackDepot", "oUsAttackHQ", "oUsAttackBattery", "oUsAttackTroops",
    "oUsDefendStation", "oUsDefendPort", "oUsDefendDepot", "oUsDefendHQ", "oUsDefendBattery", "oUsDefendTroops",
    "oJpAttackStation", "oJpAttackPort", "oJpAttackDepot", "oJpAttackHQ", "oJpAttackBattery", "oJpAttackTroops",
    "oJpDefendStation", "oJpDefendPort", "oJpDefendDepot", "oJpDefendHQ", "oJpDefendBattery", "oJpDefendTroops",
    "oUsBombStation", "oUsBombPort", "oUsBombDepot", "oUsBombHQ", "oUsBombBattery", "oUsBombTroops",
    "oUsPatrolStation", "oUsPatrolPort", "oUsPatrolDepot", "oUsPatrolHQ", "oUsPatrolBattery", "oUsPatrolTroops",
    "oJpBombStation", "oJpBombPort", "oJpBombDepot", "oJpBombHQ", "oJpBombBattery", "oJpBombTroops",
    "oJpPatrolStation", "oJpPatrolPort", "oJpPatrolDepot", "oJpPatrolHQ", "oJpPatrolBattery", "oJpPatrolTroops",
    "oUsScramble", "oJpScramble", "oUsIntercept", "oJpIntercept", "oUsReconHQ", "oUsReconArty", "oUsReconDepot",
    "oJpReconHQ", "oJpReconArty", "oJpReconDepot", "oUsReconAF", "oJpReconAF", "oUsBDAAF", "oJpBDAAF", "oUsRescue",
    "oUsVerify", "oJpRescue", "oJpVerify", "oUsReconCarrier", "oUsReconSub", "oUsReconConvoy", "oUsAttackAmph",
    "oUsAttackCarrier", "oUsAttackSub", "oUsAttackConvoy", "oUsBombCarrier", "oUsBombConvoy", "oUsPatrolAmph",
    "oUsPatrolCarrier", nullptr, "oUsPatrolConvoy", "oUsDefendCarrier", "oUsDefendConvoy", "oJpReconCarrier",
    "oJpReconSub", "oJpReconConvoy", "oJpAttackAmph", "oJpAttackCarrier", "oJpAttackSub", "oJpAttackConvoy",
    "oJpBombCarrier", "oJpBombConvoy", "oJpPatrolAmph", "oJpPatrolCarrier", nullptr, "oJpPatrolConvoy",
    "oJpDefendCarrier", nullptr, "oJpDefendConvoy", "oJpAttackPearlHarbor", "oJpBombPearlHarbor",
    "oUsScramblePearlHarbor", "oUsReinforce", "oJpReinforce",
};

// The three characters before "None" matter: GetPacificOpPairName skips three characters of
// whatever name it gets, and "o**" stands where a real name has "oUs" or "oJp".
const char kNoPacificObjective[] = "o**None";

int32_t GetPacificOpCode(const char* name) {
    if (!name) return -1;
    for (int32_t slot = 0; slot < kPacificOpCodeSlots; ++slot) {
        const char* known = kPacificObjectiveNames[slot];
        // The null test comes first because strcmp cannot take an empty slot. A match in slot 62
        // gives 93 + 62 = 155, "oUsAttackShips".
        if (known && std::strcmp(known, name) == 0) return kFirstPacificOpCode + slot;
    }
    return -1;
}

const char* GetPacificOpName(int32_t opCode) {
    // The longest name has 22 characters.
    static char name[32];
    const char* known = nullptr;
    // Keeps the index within 0 to 173. A code outside the range and a code with a null slot both
    // leave known null and end in the fallback below.
    if (opCode >= kFirstPacificOpCode && opCode <= kLastPacificOpCode) {
        known = kPacificObjectiveNames[opCode - kFirstPacificOpCode];
    }
    std::strcpy(name, known ? known : kNoPacificObjective);
    return name;
}

// The list does not follow the word "Patrol" in the names: the free hunts 145 and 147 are in it,
// while 146 "oUsPatrol" and 148 "oJpPatrol" are not.
bool IsPacificPatrolObjective(int32_t opCode) {
    switch (opCode) {
    case 134: case 136: case 145: case 147: case 150: case 154: return true;
    default: return false;
    }
}

bool IsPacificNavalReconObjective(int32_t opCode) {
    switch (opCode) {
    case 231: case 232: case 233: case 246: case 247: case 248: return true;
    default: return false;
    }
}

const char* GetPacificOpPairName(int32_t previous, int32_t next, bool success) {
    static char pair[72];
    // Both names come from GetPacificOpName's one buffer: the first is copied
    // before the second is asked for.
    char first[32];
    std::strcpy(first, GetPacificOpName(previous));
    // Codes 155 and 156 after a success give "AttackShips-S-DefendShips". Afterwards
    // GetPacificOpName's buffer holds the name of next, so a pointer kept from an earlier call of
    // that function now reads differently.
    std::snprintf(pair, sizeof pair, "%s%s%s", first + 3, success ? "-S-" : "-F-", GetPacificOpName(next) + 3);
    return pair;
}

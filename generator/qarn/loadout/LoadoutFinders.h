// Loadout codes, target kinds and the finders that adjust a flight's loadout.
//
// Every finder takes the record a flight flies now and returns another record
// of the same plane key from the active table (the first that fits, in table
// order), or the given record when the table has none. Plane keys compare
// exactly, case counts. Only PickLoadout13 and FindTorpedoLoadout draw random
// numbers; the number of their draws is part of their behaviour.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include <cstdint>

// What a loadout is for (LoadoutRecord::code).
namespace LoadoutCode {
enum : int32_t {
    LevelBombs = 1,         // a bomber's level-bombing load
    LandTorpedo = 2,        // torpedo of a land-based bomber
    CarrierTorpedo = 3,     // torpedo of a carrier torpedo bomber
    CarrierDiveBombs = 4,   // bombs of a carrier dive bomber
    HeavyBombs = 5,         // bombs of a heavy bomber
    DiveBombs = 6,          // bombs of a dive or light bomber
    SmallBombs = 7,         // small-bomb load
    BomberVsVehicles = 8,   // bomber load against vehicles and trains
    GroundAttack = 9,       // rockets, small and cluster bombs of an attack plane
    FighterRockets = 10,    // rocket or cannon load of a fighter
    FighterGuns = 11,       // fighter with its guns only
    FighterDropTank = 12,   // fighter with a drop tank
    Interceptor = 13,       // second fighter load for interception
    FighterBombs = 14,      // bombs of a fighter-bomber
    FighterLightBombs = 15, // 50 kg class
    FighterHeavyBombs = 16, // 500 kg class
    Liaison = 17,           // liaison plane without weapons
    SpecialAttack = 18,     // bomb of a Japanese fighter on a special attack
    Staff = 19,             // staff or liaison flight
    Recon = 20,             // reconnaissance
    FighterRange = 21,      // fighter with drop tanks or a range load
    FloatFighter = 22,
    FloatPlane = 23,        // float plane or flying boat
    FloatFighterAlt = 24,
    BomberTorpedo = 25,     // torpedo of a European bomber
    TargetKind5 = 26,
    Armour = 27,            // target kind 1
    Bridges = 28,           // target kind 4; second choice for kind 5
    GroundTargets = 29,     // target kinds 0 and 3
    Paratroopers = 30,
    Transport = 31,
    NoAttackLoad = 32,      // guns only, or weapons "none"
    CarrierFighter = 33,
    UsLandFighter = 34,
    CarrierBombs = 35,
};
}  // namespace LoadoutCode

// Codes that the mission builders size and split as fighter loadouts:
// 10, 11, 13, 14, 15, 16 and 21.
bool IsFighterLoadoutCode(int32_t code);

// TargetKind, what a flight attacks. The target finders know 0 to 5 and take
// any other value like 2:
//   0 and 3: code 29; 1: code 27; 4: code 28; 5: code 26, then 28;
//   2: no target code, the bomb loads at once.

// Code 32, else the given record.
const LoadoutRecord* FindLoadout32(const LoadoutRecord* record);
// Code 35, else 1, 14, 16, 15 and 10 in this order (one scan per code), else
// the given record.
const LoadoutRecord* FindBombLoadout(const LoadoutRecord* record);
// The target code of the kind, else FindBombLoadout.
const LoadoutRecord* FindTargetLoadout(const LoadoutRecord* record, int32_t targetKind);
// As FindTargetLoadout but of the given nation; else FindTargetLoadout.
const LoadoutRecord* FindTargetLoadoutVariant(const LoadoutRecord* record, int32_t nation,
                                              int32_t targetKind);
// Code 8, else FindTargetLoadout.
const LoadoutRecord* FindLoadout8(const LoadoutRecord* record, int32_t targetKind);
// A code-11 record becomes the code-12 record of its plane where there is one;
// every other record comes back unchanged.
const LoadoutRecord* FindDropTankLoadout(const LoadoutRecord* record);
// In one case of three (one draw), one of the plane's code-13 records chosen
// with equal chances (a second draw, only when there is one).
const LoadoutRecord* PickLoadout13(const LoadoutRecord* record);
// The first record of the plane with code 3 or 2; unless 'always', only in one
// case of three (one draw).
const LoadoutRecord* FindTorpedoLoadout(const LoadoutRecord* record, bool always);

// The side of the first record with this plane key; 0 when there is none.
int32_t GetPlaneSide(const char* plane);

// The first record whose plane key equals the name without regard to case,
// as the war database readers bind squadrons, plane stock and aces; null when
// there is none.
const LoadoutRecord* FindPlaneRecord(const char* name);
// The plane's record through the installed plane lookup (the active table
// unless a test installs another; any letter case); a name without a record
// logs "Cannot find plane <name>" and stops the run.
const LoadoutRecord* PlaneRecordOrStop(const char* name);

// The Pacific mission builder: the next mission of a Pacific career, for
// the site and objective the turn chose.
//
// Zemt_Mission settles the objective's target, the airfields of both sides,
// the briefing's keys and sound, the target references and the two task
// forces of an operation of the objective (the dispatch table below), adds
// corridor FLAK and the random flights, the objective areas (the player's
// side's airfields and seaplane bases, its carriers as named targets), the
// escorts of a visited carrier, the ground, sea and static objects around
// the airfields and the objective, and writes the mission and its briefing
// through the Pacific writer.
#pragma once

#include <cstdint>
#include <string>

struct CampaignContext;

// What an objective's dispatch row does: its target references and target
// text, and the two task forces (the operation's Allied "red" or Japanese
// "blue" group first with the objective's task kind, the other after).
namespace PacificTargets {
enum : int32_t {
    Unchanged,        // references and target text keep what they hold
    Emptied,          // both emptied
    Group,            // the target group, three times ("%s 1" / "1 %s")
    Groups,           // the three target groups ("%s 1" each) / "1 %s" of the first
    Bridge,           // the target bridge ("%s 0" / "0 %s")
    Ship,             // the target ship
    Statics,          // three stationary units within 2 km of the objective
    GroundStatics,    // three ground units within 1 km, no anti-aircraft guns
    Carriers,         // a carrier pilot's scramble: the target groups' names; else Allied/Japanese statics
    Recon,            // emptied; the mission's second point is the context's
    PearlHarbor,      // nine ship and ground units
};
}

namespace UnitNames {
enum : int32_t { Never, Always, IfFighter };
}

struct PacificDispatch {
    int32_t targets;     // PacificTargets
    int32_t unitSide;    // Statics, GroundStatics and Carriers: the side of the units
    int32_t names;       // UnitNames of the units' references
    bool namedTarget;    // the target text is "0 %s" of the first unit (or carrier group)
    int32_t firstSide;   // 1 the red group first, 2 the blue group first, 0 no task force
    int32_t taskKind;    // of the first group
    int32_t otherKind;   // of the second group (8, or 10 for Pearl Harbor)
};

// The row of a Pacific objective; null for the codes without one (228, 230,
// 242, 257, 260 and anything outside 93..266). The scramble and intercept
// rows of a carrier pilot differ from the others'.
const PacificDispatch* FindPacificDispatch(int32_t opCode, bool carrierBorne);

// The briefing's pair key of the objective just flown and the next:
// "AttackShips-S-BombCarrier", "None-F-Patrol". The builder keeps it with
// the objective's name and key for the writer.
extern std::string PacificPairKey;

// Builds and writes the mission; returns 1 (every failure stops the run:
// no target for the objective, an objective without a dispatch row, and the
// failures of the called steps). 'orgAF' is the player's airfield (-1 none,
// -2 a carrier); 'site', 'x', 'y' and 'linked' are only logged;
// 'lastObjective' names the objective just flown ("" for none) and
// 'success' its outcome.
int32_t Zemt_Mission(CampaignContext& context, int32_t orgAF, int32_t site, double x, double y,
                     const char* lastObjective, bool success, bool linked);

// The target mission: the next European or Eastern mission flown against a
// freshly chosen target town (the new campaign's first mission, and a turn's
// mission when the last one lies five or more days back).
//
// TargetMission decides the objective (a special scenario, else the random
// choice), the home and second airfields of both sides, the briefing and
// logbook texts of the objective (BuilderTexts.h), builds the task force of
// the war database's operation, adds corridor FLAK and random encounters,
// selects the world objects of the mission and saves it.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>
#include <string>

struct CampaignContext;
struct WarDB;

// One objective's row of the objective table (TargetMission's step 11):
// what the player's three flights attack, the texts, and the task of the
// operation's groups.
namespace ObjectiveTarget {
enum : int32_t {
    None,    // the references and the target text stay empty
    Empty,   // the same, set empty
    Group,   // the target moving group
    Bridge,  // the target bridge
    Ship,    // the target ship
    Units,   // three stationary units near the target
};
}

namespace ObjectiveNames {
enum : int32_t {
    Never,           // the units' references stay empty
    Always,          // "<unit> 0"
    IfFighter,       // only when the player flies a fighter
};
}

namespace ObjectiveExtra {
enum : int32_t {
    None,
    LogTown,           // the nearest town's text goes to the log
    Night,             // the night-plane test
    NightSide1,        // the same for a player of side 1 only
    NightSide2,        // for a player of side 2 only
    NightDrawn,        // a scramble: one night in three after 22 June 1941
    SecondPoint,       // the mission's second point is the context's
    TargetPoint,       // the mission's second point is the target point
};
}

// What the texts are formatted with.
namespace ObjectiveArgument {
enum : int32_t {
    NearestTown,  // the town nearest to the target point
    TargetTown,   // the target town
    Nothing,      // no argument
    NoSituation,  // no situation text at all (an empty one)
    PlainSituation,  // the situation text without an argument, the logbook line with the nearest town
};
}

struct ObjectiveKeys {
    const char* situation;
    bool suffixed;  // the key with the nearest town's display name, when the message files have it
    const char* logbook;
};

struct ObjectiveRow {
    int32_t opCode;
    int32_t target;       // ObjectiveTarget
    int32_t radiusKm;     // Units: 1 (ground units) or 2 (any units)
    int32_t unitSide;     // Units: the side of the units
    int32_t names;        // Units: ObjectiveNames
    bool named;           // Units: the target text names the first unit
    ObjectiveKeys side1;  // the keys for a player of side 1
    ObjectiveKeys side2;  // and of side 2
    int32_t argument;     // ObjectiveArgument
    int32_t extra;        // ObjectiveExtra
    int32_t taskKind;     // of the first group
    int32_t firstSide;    // the side whose group gets taskKind
};

// "%s 0" (name first) or "0 %s" of a stationary unit's name; "" for no unit.
std::string UnitText(const WarDB& world, int32_t index, bool nameFirst);
// The k-th stationary unit of the side around the target point: within 1 km
// and no anti-aircraft gun (radiusKm 1) or within 2 km (2). Its point and
// index only when one is found.
void QueryUnit(const CampaignContext& c, int32_t radiusKm, int32_t side, int32_t k, Vec2& point, int32_t& index);

// The row of an objective 4 to 92; null for any other code.
const ObjectiveRow* FindObjectiveRow(int32_t opCode);

// The objective step of a row on the context's mission: targets, texts,
// extras and the two task forces (the operation of the given index). 'town'
// is the display name of the town nearest to the target point as the
// objective choice left it, before a units target moves that point: the
// suffix of the suffixed situation keys. In a linked mission the situation
// paragraph stays the link's (a Soviet scramble takes "RuScramSit"), the
// soft-target night test is a German player's, and a German scramble over
// Normandy or the Ardennes is never drawn a night mission.
void ApplyObjectiveRow(CampaignContext& context, const ObjectiveRow& row, int32_t operation, const std::string& town,
                       bool linked = false);

// The side's second airfield: the nearest other airfield of the side to the
// home airfield's first point when it lies no more than 40,000 m away, else
// the home airfield (also when the side has one airfield or home is -1).
int32_t SecondAirfield(const WarDB& world, int32_t home, int32_t side);

// The home and second airfields of both sides for a player flying from
// 'homeAirfield' (-1 none). Stops the run when side 2 has no airfield, or
// side 1 none while the player has one and the Allies fight on the map.
void ChooseMissionAirfields(CampaignContext& context, int32_t homeAirfield);

// Builds and writes the mission; returns 1. 'targetTown' is the key of the
// chosen town in the context's town list.
int32_t TargetMission(CampaignContext& context, int32_t homeAirfield, const char* targetTown);

// Qarn's order of battle for the loaded war database: the run's one wing
// registry and the operations through which the database readers check their
// squads and the mission builders take wing names.
//
// Each wing-giving operation logs its own line (squad name, the squad's wings
// given before this one, the suffix) and returns the wing name in a buffer of
// its own, valid until its next call; null means no squad could give one.
// The searches never go round from the end of the registry to index 0.
#pragma once

#include "common/campaign/WingRegistry.h"

#include <cstdint>
#include <memory>

// The run's registry: empty at start, filled by the database readers, emptied
// (ResetUsage, then Clear) after each mission file is written.
extern WingRegistry Wings;

// Enters a squad at the end of the registry. A 301st squad stops the run
// ("Maximum 300 squads allowed").
void EnterSquad(std::unique_ptr<SquadRecord> squad);

// A wing of a squad of the side and kind chosen at random (one draw when
// squads of exactly that kind exist; none, and the search starts at index 0,
// when there are none), or of the first serving squad after it.
// "GetWing(f,w): %s %i %s\n".
const char* GetWing(int32_t side, int32_t kind);
// The next wing of the first serving squad from the cursor on (the squad that
// gave the last wing), else GetWing. "GetOldWing(f,w):#%d %s %d %s\n".
const char* GetOldWing(int32_t side, int32_t kind);
// As GetWing, never from the squad named 'other'. "GetWing(f,w,s):#%d %s %d
// %s\n"; without a wing "Can't find a wing\n".
const char* GetWingExcept(int32_t side, int32_t kind, const char* other);
// As GetWingExcept, only from squads of the nation; without one, the result
// of GetWingExcept (with its own draw). "GetWing(f,w): %s %i %s\n".
const char* GetFlaggedWingExcept(int32_t side, int32_t kind, int32_t nation, const char* other);
// The next wing of the first squad of that name and side with a wing left,
// whatever its kind. "GetWing(f,s): %s %i %s\n".
const char* GetSquadWing(int32_t side, const char* name);
// The wing GetSquadWing would give, without giving it (nothing changes).
// "TestWing(f,s): %s %i %s\n".
const char* TestWing(int32_t side, const char* name);

// A squad of the side for a plane: kind 5 for a carrier plane, else 4 for a
// fighter, else 1; first one of that kind whose first three characters are
// those of 'name', then any of that kind, then any of kind 0. Its name, or
// null. Wings play no part.
const char* FindSquad(int32_t side, const char* name, bool carrier, bool fighter);

// The named squad gives its wings from "00", every other squad from "10".
void MarkSquadWings(const char* name);
// The first squad of that name (any side) gives its wings from "00", "10" or
// "20" for squadron number 0, 1 or 2: "\nPlayerWing found:<name> \n". A
// missing squad logs "<name> - PlayerWing not found\n" and stops the run.
void PlayerWing(const char* name, int32_t squadronNumber);

// Squads whose side and kind are exactly the given ones (and whose name is
// not 'other', and whose nation is 'nation'), and the registry index of the
// k-th of them from 0; 0 when there is no such squad.
int32_t CountSquads(int32_t side, int32_t kind);
int32_t CountSquadsExcept(int32_t side, int32_t kind, const char* other);
int32_t CountFlaggedSquadsExcept(int32_t side, int32_t kind, int32_t nation, const char* other);
int32_t SquadIndex(int32_t side, int32_t kind, int32_t k);
int32_t SquadIndexExcept(int32_t side, int32_t kind, int32_t k, const char* other);
int32_t FlaggedSquadIndexExcept(int32_t side, int32_t kind, int32_t nation, const char* other, int32_t k);

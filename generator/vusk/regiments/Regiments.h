// Vusk's regiments: the squads of both sides in the run's wing registry, and
// the wing names they hand out to the flights of a mission.
//
// The campaign database readers fill the registry once per run, from the
// theatre's "<database>Wings.dat" or, when that does not give both sides,
// from the built-in regiment table. A flight takes its first wing from the
// squad its conf.dat skin names (GetSquadWing) and its further wings from the
// squad that gave the last one while it can (GetOldWing).
#pragma once

#include "common/campaign/WingRegistry.h"

#include <cstdint>

// Wing types, the kinds of Vusk's squads; a type-0 squad serves any request.
enum WingType : int32_t { wAll = 0, wBomber = 1, wAttack = 2, wDBomber = 3, wFighter = 4, wTransport = 5 };

// The code of a wing type word (case counts); wAll for any other word.
int32_t WingTypeCode(const char* word);

// Whether a built-in row is registered.
enum class RegimentMark : int32_t {
    Generic,   // "r01", "g01", "ja01", "usa01": always
    Selected,  // in the built-in selection (BuiltinRegimentSelection): always
    Named,     // only when a squad skin of its side names it
};

struct RegimentRow {
    int32_t side;
    int32_t wingType;
    const char* name;
    RegimentMark mark;
};
extern const RegimentRow kRegimentRows[];
extern const int kRegimentRowCount;

namespace mp {

// The run's registry.
extern WingRegistry Wings;

}  // namespace mp

// Registers one squad per valid line of the wing file ("side name type":
// side "Red"/"Allies" or "Blue"/"Axis", a name of up to 31 characters, a
// wing type word; other words after them are ignored; other lines are passed
// over, and so, with a line in the run log, is a name holding "]", "(" or
// "captured", which no wing of a mission could carry). True when this call registered
// squads of both sides. A full
// registry ends the run ("Maximum 300 squads allowed", code -8).
bool ReadWings(const char* path);

// Registers the built-in rows that apply, in table order: the generic and
// selected rows, and each other row that one of its side's six escort,
// patrol and attack skins of TheConf names (the general skins never do).
void RegisterBuiltinRegiments();

namespace mp {

// Wing names, or null when no squad can give one. Each operation keeps its
// result in a buffer of its own until its next call.
//
// The next wing from the squad of the last wing on, else GetWing.
const char* GetOldWing(int32_t side, int32_t wingType);
// A wing from a squad of the exact side and type chosen by one random draw
// (no draw when there is none; the search then starts at index 0), or from
// the first later squad that serves.
const char* GetWing(int32_t side, int32_t wingType);
// The next wing of the first squad of that name and side with one left.
const char* GetSquadWing(int32_t side, const char* name);

}  // namespace mp

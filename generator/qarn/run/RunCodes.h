// The run-wide codes of a Qarn run: the player's nation and service, the
// theatre and the language of the player's texts. The turn driver sets them
// once, before any text is produced; every other part only reads them.
#pragma once

#include <cstdint>

// Nation numbers (6 is not used).
namespace NationNo {
enum : int32_t {
    SovietUnion = 0,
    Germany = 1,
    Finland = 2,
    Hungary = 3,
    UnitedStates = 4,
    France = 5,
    Romania = 7,
    Poland = 8,
    GreatBritain = 9,
    Slovakia = 10,
    Australia = 11,
    Netherlands = 12,
    Japan = 13,
};
}

// Pacific services: the branch the player flies for (0 outside the Pacific).
namespace ServiceNo {
enum : int32_t { AirArm = 0, Navy = 1, Marines = 2 };
}

// Sides: 1 Red (the Soviet Union and the Western Allies; in the Pacific the
// Allies), 2 Blue (Germany and its allies; in the Pacific Japan).
namespace SideNo {
enum : int32_t { Red = 1, Blue = 2 };
}

// Languages of the player's texts.
namespace LanguageNo {
enum : int32_t {
    English = 0,
    German = 1,
    French = 2,
    Russian = 3,
    Czech = 4,
    Polish = 5,
    Japanese = 6,
    Hungarian = 7,
};
}

extern int32_t Nation;
extern int32_t Service;
extern bool PacificTheatre;
extern int32_t UiLanguage;

// The player's unit (squad name, up to 39 characters) and his squadron in it,
// 0 to 2; the turn driver sets them before any war database is read.
extern char UnitName[40];
extern int32_t SquadronNumber;

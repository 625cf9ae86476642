// The run-wide codes of a Qarn run: the player's nation and service, the
// theatre and the language of the player's texts. The turn driver sets them
// once, before any text is produced; every other part only reads them.
#pragma once

#include <cstdint>
#include <string>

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

// The player's rank (0 to 6; the roster's player row once it is read).
extern int32_t PlayerRank;
// The player's names as "status.dat" and the nation file give them.
extern std::string PlayerLastName;
extern std::string PlayerFirstName;
extern std::string PlayerBirthplace;
extern std::string PlayerBirthDate;
// Missions succeed at once (the nation file's "inst" line).
extern bool InstantSuccess;
// The text the next briefing opens with; its line breaks are the two
// characters backslash and "n".
extern std::string BriefingNews;
// The campaign's points carried between turns ("status.dat" line 7).
extern int32_t MissionBalance;
extern int32_t WarPoints;  // Pacific
// The mission just flown succeeded: the last log session of the event log is
// ours and completed its first target (set by a turn's reading of the log).
extern bool MissionSuccess;
// Pacific: the missions already flown on the campaign day (0 to 8) and the
// missions of the day (at least 1).
extern int32_t SortieOfDay;
extern int32_t SortiesPerDay;
// Pacific: the crew entries the Pacific writer counted for the player's task
// force; "status.dat" keeps it after the mission's flight sizes.
extern int32_t CrewMark;

// Every value above back to what a run starts with (for programs that run
// several turns in one process, as the tests do).
void ResetRunCodes();

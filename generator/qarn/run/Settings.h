// Qarn's settings from the simulator's "conf.ini" in the working folder.
//
// The file has no sections for the generator: every line is tested for every
// key by a case-sensitive search anywhere in the line, in the order of the
// fields below, and later lines override earlier ones. Keys with "=" are read
// with their number from the beginning of the line; the level keys look for
// their words in the same line; a flag is set by any line that names it.
#pragma once

#include <cstdint>

struct GeneratorSettings {
    double PromotionRate = 1.0;       // 0 to 100
    double MissionDistance = 60001.0; // metres; 60001 means any distance
    double SlowFire = 5.0;            // 0.5 to 100
    int32_t RandomFlights = 2;        // up to 5; negative gives 1
    int32_t MaxFLAK = 10;             // 0 to 100
    int32_t MaxBomberSkill = 3;       // 0 to 3
    int32_t CondensingFactor = 0;     // "CampaignLength": 0, 1, 2, 5 or 9; 0 in the Pacific
    int32_t MissionDifficulty = 1;    // "CampaignMissions": 0 Easy, 1 Normal, 2 Hard
    int32_t CampaignAI = 1;           // 0 Easy, 1 Normal, 2 Hard
    int32_t AirIntensity = 1;         // 0 Low, 1 Medium, 2 High
    int32_t GroundIntensity = 1;      // 0 Low, 1 Medium, 2 High
    int32_t OperationVictory = 100;
    int32_t OperationDefeat = -100;
    int32_t WarVictory = 1000;
    int32_t WarDefeat = -1000;
    bool NoActiveFrontline = false;
    bool NoBadWeather = false;
    bool NoAirfieldHighlight = false;
    bool UseParkedPlanes = false;
    bool UseParachutes = false;
};

// The run's settings; their defaults until ReadSettings.
extern GeneratorSettings Settings;

// MissionDistance's value for any distance.
constexpr double kAnyMissionDistance = 60001.0;

// Reads "conf.ini" into Settings and echoes them to the log. A missing file:
// "Can't open conf.ini" and the fatal stop; one there that cannot be opened
// stops the run as unreadable (OpenStateFileOrStop, StateFileRead.h).
void ReadSettings();

// The text after "eventlog=" of the first line of "conf.ini" that holds it,
// up to the line end (up to 1,023 characters). A missing file or line is
// fatal. The text lives until the next call.
const char* GetEventLogPath();

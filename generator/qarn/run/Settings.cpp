/*
 * Loads the generator's settings from "conf.ini" and finds the event log's path in the same file.
 * ReadSettings feeds each piece of text to ReadSettingsLine, which changes the shared Settings in
 * place, and then logs the result. PacificTheatre has to be set before that call, because it
 * decides the campaign length. GetEventLogPath opens the file anew and does not depend on
 * ReadSettings. Both stop the run when the file is missing.
 */
#include "qarn/run/Settings.h"

#include "qarn/run/RunCodes.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <string>

GeneratorSettings Settings;

namespace {

const char kConfIni[] = "conf.ini";
const int kLineSize = 1024;  // lines are read in pieces of up to 1,023 characters

bool Has(const char* line, const char* word) { return std::strstr(line, word) != nullptr; }

// "Key=%ld" from the beginning of the line.
bool ScanInt(const char* line, const char* key, int32_t& value) {
    TextScanner s(line);
    return s.Literal(key) && s.Int(value);
}

bool ScanReal(const char* line, const char* key, double& value) {
    TextScanner s(line);
    return s.Literal(key) && s.Real(value);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

// Level words, from level 2 down to 0.
const char* const kDifficultyWords[3] = {"Hard", "Normal", "Easy"};
// The index runs against the level: entry 0 is level 2 and entry 2 is level 0. ReadLevel and
// LevelWord both rely on this order.
const char* const kIntensityWords[3] = {"High", "Medium", "Low"};

// The level of the first word of the line, tried from level 2 down; the
// setting stays without a word.
void ReadLevel(const char* line, const char* const (&words)[3], int32_t& value) {
    for (int i = 0; i < 3; ++i) {
        if (Has(line, words[i])) {
            // "Hard" at index 0 gives 2 and "Easy" at index 2 gives 0. A line that holds several
            // of the words takes the highest level.
            value = 2 - i;
            return;
        }
    }
}

// The tests are independent, not a chain, so one line can set several settings. A number that
// cannot be read leaves its setting as it was.
void ReadSettingsLine(const char* line, GeneratorSettings& s) {
    double real;
    int32_t number;
    if (Has(line, "PromotionRate=") && ScanReal(line, "PromotionRate=", real)) {
        s.PromotionRate = real >= 100.0 ? 100.0 : real < 0.0 ? 0.0 : real;
    }
    if (Has(line, "MissionDistance=") && ScanInt(line, "MissionDistance=", number)) {
        // The file gives kilometres and the setting holds metres, so 60 becomes 60000. A number
        // outside 0 to 299 is ignored and the earlier distance stays.
        if (number >= 0 && number < 300) s.MissionDistance = number * 1000.0;
        // A distance of 0 becomes one metre, so the setting does not stay at zero.
        if (s.MissionDistance == 0.0) s.MissionDistance = 1.0;
    }
    if (Has(line, "SlowFire=") && ScanReal(line, "SlowFire=", real)) s.SlowFire = real;
    if (Has(line, "RandomFlights=") && ScanInt(line, "RandomFlights=", number)) {
        // 9 gives 5 and -3 gives 1, but 0 is kept as no random flights.
        s.RandomFlights = number > 5 ? 5 : number < 0 ? 1 : number;
    }
    if (Has(line, "MaxFLAK=") && ScanInt(line, "MaxFLAK=", number)) s.MaxFLAK = Clamp(number, 0, 100);
    if (Has(line, "MaxBomberSkill=") && ScanInt(line, "MaxBomberSkill=", number)) {
        s.MaxBomberSkill = Clamp(number, 0, 3);
    }
    if (Has(line, "CampaignLength")) {
        // The "=" belongs to the search text, which keeps "=VeryShort" from being taken for
        // "=Short". Any other word, or a blank after the "=", gives 0.
        if (Has(line, "=Long")) {
            s.CondensingFactor = 1;
        } else if (Has(line, "=Medium")) {
            s.CondensingFactor = 2;
        } else if (Has(line, "=Short")) {
            s.CondensingFactor = 5;
        } else if (Has(line, "=VeryShort")) {
            s.CondensingFactor = 9;
        } else {
            s.CondensingFactor = 0;
        }
    }
    // Sets both levels at once; a later "CampaignAI" or "CampaignMissions" line can still change
    // one of them.
    if (Has(line, "CampaignDifficulty")) {
        ReadLevel(line, kDifficultyWords, s.MissionDifficulty);
        ReadLevel(line, kDifficultyWords, s.CampaignAI);
    }
    if (Has(line, "CampaignAI")) ReadLevel(line, kDifficultyWords, s.CampaignAI);
    if (Has(line, "CampaignMissions")) ReadLevel(line, kDifficultyWords, s.MissionDifficulty);
    if (Has(line, "OperationVictory=") && ScanInt(line, "OperationVictory=", number)) s.OperationVictory = number;
    if (Has(line, "OperationDefeat=") && ScanInt(line, "OperationDefeat=", number)) s.OperationDefeat = number;
    if (Has(line, "WarVictory=") && ScanInt(line, "WarVictory=", number)) s.WarVictory = number;
    if (Has(line, "WarDefeat=") && ScanInt(line, "WarDefeat=", number)) s.WarDefeat = number;
    // The flags can only be switched on here; no text in the file switches one off again.
    if (Has(line, "NoActiveFrontline")) s.NoActiveFrontline = true;
    if (Has(line, "NoBadWeather")) s.NoBadWeather = true;
    if (Has(line, "NoAirfieldHighlight")) s.NoAirfieldHighlight = true;
    if (Has(line, "UseParkedPlanes")) s.UseParkedPlanes = true;
    if (Has(line, "UseParachutes")) s.UseParachutes = true;
    if (Has(line, "AirIntensity")) ReadLevel(line, kIntensityWords, s.AirIntensity);
    if (Has(line, "GroundIntensity")) ReadLevel(line, kIntensityWords, s.GroundIntensity);
    // Applied after every line, whether or not it held the key.
    if (s.SlowFire < 0.5) s.SlowFire = 0.5;
    if (s.SlowFire > 100.0) s.SlowFire = 100.0;
    // Repeated after each line, so a "CampaignLength" line has no lasting effect in the Pacific.
    if (PacificTheatre) s.CondensingFactor = 0;
}

const char* LengthWord(int32_t length) {
    switch (length) {
    case 1: return "Long";
    case 2: return "Medium";
    case 5: return "Short";
    case 9: return "VeryShort";
    default: return "VeryLong";
    }
}

const char* LevelWord(const char* const (&words)[3], int32_t level) {
    // Reverses the index for the log: level 2 picks entry 0, "Hard" or "High". Levels below 0
    // count as 0 and levels above 2 as 2.
    return words[level <= 0 ? 2 : level == 1 ? 1 : 0];
}

std::FILE* OpenConfIniOrDie() {
    std::FILE* file = OpenStateFileOrStop(kConfIni);
    if (!file) {
        LogText("Can't open conf.ini\n");
        FatalError();
    }
    return file;
}

}  // namespace

void ReadSettings() {
    // A line longer than the buffer arrives in several pieces, and each piece is tested as if it
    // were a line of its own.
    std::FILE* file = OpenConfIniOrDie();
    char line[kLineSize];
    while (ReadText(line, sizeof line, file)) ReadSettingsLine(line, Settings);
    std::fclose(file);

    const GeneratorSettings& s = Settings;
    LogFormat("RandomFlights=%d\n", s.RandomFlights);
    LogFormat("MaxFLAK=%d\n", s.MaxFLAK);
    LogFormat("MaxBomberSkill=%d\n", s.MaxBomberSkill);
    // The exact comparison works because the file can give only whole thousands of metres or 1.0,
    // never 60001. "MissionDistance=60" is therefore logged as 60 km and not as "Any".
    if (s.MissionDistance == kAnyMissionDistance) {
        LogText("Distance=Any\n");
    } else {
        LogFormat("Distance=%.0f km\n", s.MissionDistance * 0.001);
    }
    LogFormat("Length=%s\n", LengthWord(s.CondensingFactor));
    LogFormat("AI=%s\n", LevelWord(kDifficultyWords, s.CampaignAI));
    LogFormat("Missions=%s\n", LevelWord(kDifficultyWords, s.MissionDifficulty));
    LogFormat("AirIntensity=%s\n", LevelWord(kIntensityWords, s.AirIntensity));
    LogFormat("GroundIntensity=%s\n", LevelWord(kIntensityWords, s.GroundIntensity));
    LogFormat("SlowFire=%.1f\n", s.SlowFire);
    LogFormat("PromotionRate=%f\n", s.PromotionRate);
}

const char* GetEventLogPath() {
    // Static, because the returned pointer refers to its text after the function has ended.
    static std::string path;
    std::FILE* file = OpenConfIniOrDie();
    char line[kLineSize];
    bool found = false;
    while (ReadText(line, sizeof line, file)) {
        const char* key = std::strstr(line, "eventlog=");
        if (!key) continue;
        TextScanner s(key + std::strlen("eventlog="));
        std::string rest;
        // With nothing after the "=" the path becomes empty instead of keeping the text of an
        // earlier call; the line still counts as found.
        path = s.Until(rest, "\n") ? rest : std::string();
        found = true;
        break;
    }
    // Closed before the check below, so the file is not left open when the run stops.
    std::fclose(file);
    if (!found) {
        LogText("Can't find eventlog= line in conf.ini\n");
        FatalError();
    }
    return path.c_str();
}

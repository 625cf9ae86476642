/*
 * Defines the run-wide values and puts them back to their starting state. ResetRunCodes repeats
 * the initial values by hand, so a new variable or a changed default has to be entered in both
 * places, or a second run in the same process starts differently from the first.
 */
#include "qarn/run/RunCodes.h"

int32_t Nation = NationNo::SovietUnion;
int32_t Service = ServiceNo::AirArm;
bool PacificTheatre = false;
int32_t UiLanguage = LanguageNo::English;
char UnitName[40] = {};
int32_t SquadronNumber = 0;
int32_t PlayerRank = 0;
std::string PlayerLastName;
std::string PlayerFirstName;
std::string PlayerBirthplace;
std::string PlayerBirthDate;
bool InstantSuccess = false;
std::string BriefingNews;
int32_t MissionBalance = 0;
int32_t WarPoints = 0;
bool MissionSuccess = false;
int32_t SortieOfDay = 0;
int32_t SortiesPerDay = 1;
int32_t CrewMark = 0;

void ResetRunCodes() {
    Nation = NationNo::SovietUnion;
    Service = ServiceNo::AirArm;
    PacificTheatre = false;
    UiLanguage = LanguageNo::English;
    // Ending the text at its first byte is enough for readers of a C string; the bytes after it
    // keep their old content.
    UnitName[0] = '\0';
    SquadronNumber = 0;
    PlayerRank = 0;
    PlayerLastName.clear();
    PlayerFirstName.clear();
    PlayerBirthplace.clear();
    PlayerBirthDate.clear();
    InstantSuccess = false;
    BriefingNews.clear();
    MissionBalance = 0;
    WarPoints = 0;
    MissionSuccess = false;
    SortieOfDay = 0;
    SortiesPerDay = 1;
    CrewMark = 0;
}

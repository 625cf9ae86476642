#include "qarn/run/RunCodes.h"

int32_t Nation = NationNo::SovietUnion;
int32_t Service = ServiceNo::AirArm;
bool PacificTheatre = false;
int32_t UiLanguage = LanguageNo::English;
char UnitName[40] = {};
int32_t SquadronNumber = 0;

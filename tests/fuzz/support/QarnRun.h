// Qarn's run as a fuzz target sees it: the fatal stop and the end of a turn
// throw (clean outcomes, see GeneratorStops.h), the log keeps nothing, and the run's
// globals are at their start values.
#pragma once

#include "FuzzFolder.h"
#include "GeneratorStops.h"

#include "common/run/RunLog.h"
#include "platform/CrtRand.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/run/TurnEnd.h"

namespace fuzz {

inline void StartQarnRun() {
    Folder();
    SetFatalHandler(ThrowFatalStop);
    SetEndTurnHandler(ThrowEndRun);
    SetLogWriter(DropLog);
    Nation = NationNo::SovietUnion;
    Service = ServiceNo::AirArm;
    PacificTheatre = false;
    UiLanguage = LanguageNo::English;
    Settings = GeneratorSettings();
    CrtSrand(1);
}

}  // namespace fuzz

// Vusk's run as a fuzz target sees it: every end of the run throws (a clean
// outcome, see GeneratorStops.h), the log keeps nothing, and the run's
// globals are at their start values.
#pragma once

#include "FuzzFolder.h"
#include "GeneratorStops.h"

#include "common/run/RunLog.h"
#include "platform/CrtRand.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"

namespace fuzz {

inline void StartVuskRun() {
    Folder();
    SetFatalHandler(ThrowFatalStop);
    SetEndRunHandler(ThrowEndRun);
    SetLogWriter(DropLog);
    TheConf = ServerConf();
    mp::Messages.Free();
    mp::Messages.SetPrefix("");
    mp::Messages.SetPacific(false);
    mp::Wings.ResetUsage();
    mp::Wings.Clear();
    CrtSrand(1);
}

}  // namespace fuzz

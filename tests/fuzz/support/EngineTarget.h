// For engine targets: the start every one of them makes.
#pragma once

#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"

namespace fuzz {

// The run's own folder, and no host: the engine raises its errors instead of
// reporting them to a JVM.
inline int StartEngineTarget() {
    Folder();
    CurEnv = nullptr;
    return 0;
}

}  // namespace fuzz

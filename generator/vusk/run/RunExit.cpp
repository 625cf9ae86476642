#include "vusk/run/RunExit.h"

#include <cstdlib>

namespace {
EndRunHandler endRunHandler = nullptr;
}

void SetEndRunHandler(EndRunHandler handler) { endRunHandler = handler; }

void EndRun(int32_t code) {
    if (endRunHandler) endRunHandler(code);
    std::exit(code);
}

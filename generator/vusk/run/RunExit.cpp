#include "vusk/run/RunExit.h"

#include <cstdlib>

void EndRun(int32_t code) { std::exit(code); }

// Qarn's entry point. The campaign turn (new campaign, debriefing, next
// mission) is driven from here once the turn driver is built; until then a run
// only reports that it cannot do a turn.
#include "platform/Win32.h"

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::fprintf(stderr, "Qarn: the campaign turn driver is not built yet\n");
    return 1;
}

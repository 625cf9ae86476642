// Vusk's entry point. The server turn (generate or debrief) is driven from here
// once the turn driver is built; until then a run only reports that it cannot
// do a turn.
#include "platform/Win32.h"

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::fprintf(stderr, "Vusk: the server turn driver is not built yet\n");
    return 1;
}

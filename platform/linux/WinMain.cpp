// The generators' entry on Linux: the arguments joined by blanks become the
// command line that Windows hands to WinMain.
#include "platform/Win32.h"

#include <string>

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return WinMain(nullptr, nullptr, &line[0], 1);
}

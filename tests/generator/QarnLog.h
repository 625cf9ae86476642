// The run log as the tests read it: "Qarn.log" of the working folder with
// its CR LF line ends back to LF, so expected texts read as the code logs them.
#pragma once

#include "TempDir.h"

#include <string>

inline std::string QarnLog(const testhost::TempDir& dir) {
    std::string out;
    for (char c : dir.Read("Qarn.log"))
        if (c != '\r') out += c;
    return out;
}

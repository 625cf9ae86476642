/*
 * Lets a contained file name pass and ends the run on another, a null one included.
 */
#include "common/files/DataName.h"

#include "common/run/RunLog.h"

#include "platform/PathResolve.h"

#include <string>

void RequireContainedName(const char* name) {
    std::string why;
    if (name && platform::IsContainedName(name, &why)) return;
    LogText("Refused file name ");
    LogText(name ? name : "");
    LogText(": ");
    LogLine(why.c_str());
    FatalError();
}

#include "vusk/mission/MissionOutput.h"

#include "vusk/run/RunExit.h"

#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include <cstdarg>

namespace mp {

MissionOutput::MissionOutput(const char* path) : path_(path) {
    if (!file_.Open(path)) Fail();
}

void MissionOutput::Text(const char* text) {
    if (!WriteText(file_.Stream(), text)) Fail();
}

void MissionOutput::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = PrintToString(format, args);
    va_end(args);
    Text(text.c_str());
}

void MissionOutput::Close() {
    if (file_.IsOpen() && !file_.Commit()) Fail();
}

void MissionOutput::Stop(const char* text, const char* path) { StopWith(exitcode::NoRedTemplate, text, path); }

void MissionOutput::StopWith(int32_t code, const char* text, const char* path) {
    file_.Abandon();
    LogText(text);
    LogText(path);
    EndRun(code);
}

void MissionOutput::Fail() {
    // Our own message, a line of its own (the template's "Can't open" has
    // none), and the run's own failure: -1104 names a template that does not
    // open, and a mission file that cannot go in place at the commit ends
    // with this code too.
    const std::string path = path_ + "\n";
    StopWith(exitcode::NotGenerated, "Can't write ", path.c_str());
}

}  // namespace mp

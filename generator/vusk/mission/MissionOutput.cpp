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

void MissionOutput::Stop(const char* text, const char* path) {
    file_.Abandon();
    LogText(text);
    LogText(path);
    EndRun(exitcode::NoRedTemplate);
}

void MissionOutput::Fail() {
    // Our own message, a line of its own (the template's "Can't open" has none).
    const std::string path = path_ + "\n";
    Stop("Can't write ", path.c_str());
}

}  // namespace mp

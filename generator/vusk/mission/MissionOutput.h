// A file of the mission being generated: the ".mis" file or one of its
// briefings, written in CR LF, a state file of the run's commit (its new
// version waits beside it until the run puts its files in place). Such a
// file that cannot be created or written ends the run as its commit's
// failure does ("Can't write <path>", a line of its own, code
// exitcode::NotGenerated), nothing changed, so the server is never pointed
// at a mission whose files are missing or cut short.
#pragma once

#include "common/files/StateFile.h"

#include "platform/PrintfFormat.h"

#include <cstdint>
#include <string>

namespace mp {

class MissionOutput {
public:
    explicit MissionOutput(const char* path);
    MissionOutput(const MissionOutput&) = delete;
    MissionOutput& operator=(const MissionOutput&) = delete;

    // A text as it stands (texts from files included).
    void Text(const char* text);
    void Text(const std::string& text) { Text(text.c_str()); }
    // A line of our own format; texts from files go in as arguments.
    void Line(const char* format, ...) UX7_PRINTF(2, 3);
    // The file is complete (a file not closed is thrown away).
    void Close();
    // The template does not open: logs the text and the path and ends the
    // run (code -1104).
    [[noreturn]] void Stop(const char* text, const char* path);

private:
    [[noreturn]] void Fail();
    [[noreturn]] void StopWith(int32_t code, const char* text, const char* path);

    std::string path_;
    StateFile file_;
};

}  // namespace mp

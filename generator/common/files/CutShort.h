// The state files that the programs write end every line with a line end.
// One that is empty, or whose last byte is no line end, was cut short (a
// copy or a restore stopped part way, its end lost with a disk): read as it
// stands, a cut number reads as another number and a cut record as none,
// and the run would commit that as the campaign's state. Its readers stop
// the run on it, nothing changed: Qarn's with the file's "can't parse"
// message and the line cut, Vusk's saying what is wrong (cut, empty, or
// ending before its header).
#pragma once

#include <cstdint>
#include <string>

// The line a file was cut in.
struct CutLine {
    std::string text;    // what follows the last line end, a CR at its end dropped; "" for an empty file
    int64_t number = 1;  // its number in the file, from 1
};

// Whether a file's bytes (past a byte-order mark) were cut short: none, or
// a last byte other than "\n"; 'cut' then says where.
bool CutShort(const std::string& bytes, CutLine& cut);
// The same for the state file 'name' as the run sees it (ReadStateFile of
// StateFileRead.h; one that is there but cannot be read now stops the run),
// and its bytes when 'bytes' is given.
enum class StateEnd { kMissing, kWhole, kCut };
StateEnd ReadStateEnd(const char* name, CutLine& cut, std::string* bytes = nullptr);
// For a file whose readers have no message of their own: the state file
// 'name', cut short, stops the run (StopCutShort). False when there is none.
bool StopIfCutShort(const char* name);
// "<file>: can't parse <the line cut>" (the file without its folder) and
// the fatal stop (FatalError of RunLog.h).
[[noreturn]] void StopCutShort(const char* name, const CutLine& cut);

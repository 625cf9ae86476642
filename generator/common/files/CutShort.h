// The state files that the programs write end every line with a line end.
// One that is empty, or whose last byte is no line end, was cut short (a
// copy or a restore stopped part way, its end lost with a disk, an editor's
// save without its last line end): read as it stands, a cut number reads
// as another number and a cut record as none, and the run would commit
// that as the campaign's state. Its readers stop the run on it, nothing
// changed, saying what is wrong (CutShortMessage), not quoting a line: the
// line cut may well parse.
#pragma once

#include <cstdint>
#include <string>

// Where a file was cut.
struct CutLine {
    int64_t number = 1;  // the number of its last line, the one cut, from 1
    bool empty = false;  // no byte (past a byte-order mark) but a lone CR
};

// Whether a file's bytes (past a byte-order mark) were cut short: none, or
// a last byte other than "\n"; 'cut' then says where.
bool CutShort(const std::string& bytes, CutLine& cut);
// The same for the state file 'name' as the run sees it (ReadStateFile of
// StateFileRead.h; one that is there but cannot be read now stops the run),
// and its bytes when 'bytes' is given.
enum class StateEnd { kMissing, kWhole, kCut };
StateEnd ReadStateEnd(const char* name, CutLine& cut, std::string* bytes = nullptr);
// What is wrong with the file 'name' (as the run names it) cut as 'cut'
// says, as a stop says it, with its line end: "<name> is empty: nothing
// changed", or "<name> ends without its line end: nothing changed".
std::string CutShortMessage(const std::string& name, const CutLine& cut);

// Qarn's readers, which stop through the fatal stop (FatalError of
// RunLog.h).
//
// For a file whose every line its writer ends: the state file 'name', cut
// short or empty, stops the run (StopCutShort). False when there is none.
bool StopIfCutShort(const char* name);
// For a file whose last line may lack its line end (an editor's, a copy of
// a data file) but which its writer never leaves empty: an empty one stops
// the run (StopCutShort). False when there is none.
bool StopIfEmpty(const char* name);
// Logs CutShortMessage and stops the run.
[[noreturn]] void StopCutShort(const char* name, const CutLine& cut);

#include "vusk/run/LastRun.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/run/RunExit.h"

#include "common/files/BoundedLineReader.h"
#include "common/files/Fnv1a.h"
#include "common/files/LineReader.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kLastRunName[] = "LastRun.dat";
const char kSession[] = "session ";
const char kNoSession[] = "none";

bool ReadBytesText(const std::string& text, uint64_t& size, uint64_t& hash) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || text.size() != colon + 17) return false;
    if (text.find_first_not_of("0123456789") != colon || colon > 19) return false;
    if (text.find_first_not_of("0123456789abcdef", colon + 1) != std::string::npos) return false;
    size = std::strtoull(text.c_str(), nullptr, 10);
    hash = std::strtoull(text.c_str() + colon + 1, nullptr, 16);
    return true;
}

std::string SessionText(const mp::EventLogSession& session) {
    if (session.at < 0) return std::string(kSession) + kNoSession;
    return kSession + std::to_string(session.at) + " " + session.line;
}

// Where the session of a record "session <byte> <line>" began, and its
// line; -1 for "session none". False for any other text.
bool ReadSessionAt(const std::string& text, int64_t& at, std::string* line = nullptr) {
    if (text.compare(0, std::strlen(kSession), kSession) != 0) return false;
    const std::string rest = text.substr(std::strlen(kSession));
    if (rest == kNoSession) {
        at = -1;
        if (line) line->clear();
        return true;
    }
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || digits > 18 || rest[digits] != ' ') return false;
    at = std::strtoll(rest.c_str(), nullptr, 10);
    if (line) *line = rest.substr(digits + 1);
    return true;
}

// The third line of a debriefing's record in the three-line form that
// earlier versions wrote: no log read ("-"), one that could not be read
// ("?"), the whole log's signature ("<bytes>:<16 hex digits>"), or the
// session alone.
bool ThirdLineAlone(const std::string& text) {
    uint64_t size = 0;
    uint64_t hash = 0;
    int64_t at = 0;
    return text == LastRun::kNoEventLog || text == "?" || ReadBytesText(text, size, hash) || ReadSessionAt(text, at);
}

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

// Which line of LastRun.dat (its lines without their ends; a file cut
// short is refused before, CutShort.h) breaks every form the programs write
// or wrote, judged by its fields: the first out of form, the last of a
// record cut short, one past its end; kWhole for a record.
std::size_t LineOutOfForm(const std::vector<std::string>& text) {
    const std::size_t count = text.size();
    if (count == 0) return 0;
    if (text[0] == LastRun::kGenerated) return count < 2 ? count - 1 : count > 2 ? 2 : kWhole;
    if (text[0] != LastRun::kDebriefed) return 0;
    if (count < 3) return count - 1;
    if (count == 3) return ThirdLineAlone(text[2]) ? kWhole : 2;
    // The four-line form: the session, and what was read of it.
    int64_t at = 0;
    uint64_t size = 0;
    uint64_t hash = 0;
    if (!ReadSessionAt(text[2], at)) return ThirdLineAlone(text[2]) ? 3 : 2;
    if (!ReadBytesText(text[3], size, hash)) return 3;
    return count > 4 ? 4 : kWhole;
}

// Up to 'size' bytes of the log as they stand, from byte 'from' (-1: where
// its first line begins, past a byte-order mark).
struct LogBytes {
    bool there = false;  // the log is there
    uint64_t size = 0;   // how many of them it holds
    Fnv1a hash;
    int64_t unread = 0;  // where the line that they hold only in part begins; their end when they end a line
};

LogBytes ReadLogBytes(const std::string& logPath, int64_t from, uint64_t size) {
    LogBytes read;
    std::FILE* file = OpenStateFileOrStop(logPath.c_str());
    if (!file) return read;
    read.there = true;
    int64_t start = from;
    if (from < 0) {
        start = TextStart(file);
    } else {
        RewindOrStop(file);  // a byte-order mark counted
    }
    unsigned char chunk[4096];
    int64_t skip = from < 0 ? 0 : from;
    while (skip > 0) {
        const std::size_t want = skip < static_cast<int64_t>(sizeof chunk) ? static_cast<std::size_t>(skip) : sizeof chunk;
        const std::size_t got = std::fread(chunk, 1, want, file);
        skip -= static_cast<int64_t>(got);
        if (got < want) break;
    }
    read.unread = start;
    while (skip == 0 && read.size < size) {
        const uint64_t left = size - read.size;
        const std::size_t want = left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk;
        const std::size_t got = std::fread(chunk, 1, want, file);
        read.hash.Add(chunk, got);
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') read.unread = start + static_cast<int64_t>(read.size + i + 1);
        }
        read.size += got;
        if (got < want) break;
    }
    StopIfReadFailed(file);
    std::fclose(file);
    return read;
}

bool Holds(const LogBytes& read, uint64_t size, uint64_t hash) {
    return read.size == size && read.hash.value == hash;
}

// Where the lines of the log that begin with 'line' (as the debriefing reads
// a line: within its limit) begin, in the log's order.
std::vector<int64_t> LinesBeginningWith(const std::string& logPath, const std::string& line) {
    std::vector<int64_t> found;
    BoundedLineReader log(logPath, mp::kMaxEventLine, BoundedLineReader::kStateFile);
    std::string text;
    bool tooLong = false;
    while (log.Next(text, tooLong)) {
        if (!tooLong && text.compare(0, line.size(), line) == 0) found.push_back(log.LineOffset());
    }
    return found;
}

// Where the session recorded (its line at 'at', and 'size' bytes from that
// line's start that hash to 'hash') stands in the log now, and those bytes:
// at 'at' when they are still there; else, the log's front cut off or grown
// (its earlier sessions rotated away, a line gained before), the first place
// that holds them, where a line begins that begins with its line: a later
// one is a session appended since, byte for byte the same so far. -1 when
// no place does (another log, or another session at that place).
int64_t FindSession(const std::string& logPath, int64_t at, const std::string& line, uint64_t size, uint64_t hash,
                    LogBytes& read) {
    read = ReadLogBytes(logPath, at, size);
    if (!read.there || Holds(read, size, hash)) return at;
    for (const int64_t place : LinesBeginningWith(logPath, line)) {
        if (place == at) continue;
        read = ReadLogBytes(logPath, place, size);
        if (Holds(read, size, hash)) return place;
    }
    return -1;
}

}  // namespace

LastRun LastRun::Read(const std::string& campaignDir) {
    const std::string path = campaignDir + kLastRunName;
    // Deliberately a stop, as any state file that cannot be parsed: taken
    // for none, the same debriefing would score its mission again. Every
    // line of a record ends with a line end (CR LF or LF): one cut short, an
    // empty one among them, is no record.
    if (!mp::StateFileThere(path, mp::EmptyFile::kCut)) return LastRun();
    LineReader lines(path, LineReader::kStateFile);
    // Up to one line more than the longest form.
    std::vector<std::string> text;
    while (text.size() < 5 && lines.Next()) text.push_back(lines.Text());
    const std::size_t bad = LineOutOfForm(text);
    if (bad != kWhole) {
        StopRun(exitcode::BadStateFile, "%s: can't parse %s\n", kLastRunName,
                QuotedLine(bad < text.size() ? text[bad] : std::string()).c_str());
    }
    if (text[0] == kGenerated) return LastRun{text[0], text[1], std::string(), std::string()};
    return LastRun{text[0], text[1], text[2], text.size() == 4 ? text[3] : std::string()};
}

bool LastRun::Write(const std::string& campaignDir) const {
    const std::string path = campaignDir + kLastRunName;
    StateFile file;
    if (file.Open(path.c_str())) {
        file.Format("%s\n%s\n", kind.c_str(), mission.c_str());
        if (kind == kDebriefed) file.Format("%s\n", eventLog.c_str());
        if (kind == kDebriefed && !sessionRead.empty()) file.Format("%s\n", sessionRead.c_str());
        if (file.Commit()) return true;
    }
    LogFormat("Can't write %s\n", path.c_str());
    return false;
}

LastRun LastRun::OfDebriefing(const LastRun& before, const std::string& mission,
                              const mp::EventLogSession* session) {
    if (session) {
        const uint64_t bytes = session->bytes < 0 ? 0 : static_cast<uint64_t>(session->bytes);
        return LastRun{kDebriefed, mission, SessionText(*session), BytesText(bytes, session->hash)};
    }
    if (before.kind == kDebriefed && before.mission == mission) return before;
    return LastRun{kDebriefed, mission, kNoEventLog, std::string()};
}

bool LastRun::Debriefed(const std::string& playedMission, const std::string& logPath,
                        const mp::EventLogSession* scored) const {
    if (kind != kDebriefed || mission != playedMission) return false;
    int64_t at = -1;
    uint64_t size = 0;
    uint64_t hash = 0;
    std::string line;
    if (!sessionRead.empty() && ReadSessionAt(eventLog, at, &line) && ReadBytesText(sessionRead, size, hash)) {
        LogBytes read;
        if (at < 0) {
            read = ReadLogBytes(logPath, at, size);  // no session line: from the log's first line
        } else {
            at = FindSession(logPath, at, line, size, hash, read);
        }
        if (!read.there) return true;
        if (!Holds(read, size, hash)) return false;
        mp::EventLogSession last;  // the last that begins where the debriefing read no whole line
        if (!scored) {
            mp::ReadLastSession(logPath.c_str(), last, read.unread);
        } else if (scored->at >= read.unread) {
            last = *scored;
        }
        return last.at < 0 || last.at == at;
    }
    // An earlier version's record.
    mp::EventLogSession now;
    if (scored) {
        now = *scored;
    } else if (!mp::ReadLastSession(logPath.c_str(), now)) {
        return true;
    }
    if (ReadBytesText(eventLog, size, hash)) {
        // The session that the earlier run scored was the last whose line
        // it read whole: no other began after it.
        const bool within = now.at < 0 || static_cast<uint64_t>(now.at) + now.line.size() <= size;
        const LogBytes read = within ? ReadLogBytes(logPath, 0, size) : LogBytes();
        return within && Holds(read, size, hash);
    }
    return eventLog == SessionText(now);
}

bool LastRun::Generated(const std::string& lastMission) const {
    return kind == kGenerated && mission == lastMission;
}

#include "vusk/run/LastRun.h"

#include "common/files/LineReader.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kLastRunName[] = "LastRun.dat";
const char kSession[] = "session ";

// An earlier version's record of the event log, "<bytes>:<16 hex digits>":
// the size and the FNV-1a hash (64 bits) of the whole log it read.
bool ReadEarlierSignature(const std::string& text, uint64_t& size, uint64_t& hash) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || text.size() != colon + 17) return false;
    if (text.find_first_not_of("0123456789") != colon || colon > 19) return false;
    if (text.find_first_not_of("0123456789abcdef", colon + 1) != std::string::npos) return false;
    size = std::strtoull(text.c_str(), nullptr, 10);
    hash = std::strtoull(text.c_str() + colon + 1, nullptr, 16);
    return true;
}

// Whether the log begins with 'size' bytes of that hash. A read that fails
// stops the run.
bool BeginsWith(const std::string& logPath, uint64_t size, uint64_t hash) {
    std::FILE* file = OpenStateFileOrStop(logPath.c_str());
    if (!file) return false;
    std::rewind(file);  // a byte-order mark counted
    uint64_t read = 0;
    uint64_t sum = 14695981039346656037ull;
    unsigned char chunk[4096];
    while (read < size) {
        const uint64_t left = size - read;
        const std::size_t want = left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk;
        const std::size_t got = std::fread(chunk, 1, want, file);
        for (std::size_t i = 0; i < got; ++i) sum = (sum ^ chunk[i]) * 1099511628211ull;
        read += got;
        if (got < want) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) StopUnreadableStateFile(logPath.c_str());
    return read == size && sum == hash;
}

}  // namespace

LastRun LastRun::Read(const std::string& campaignDir) {
    LineReader lines(campaignDir + kLastRunName, LineReader::kStateFile);
    std::string read[3];
    int count = 0;
    while (count < 3 && lines.Next()) read[count++] = lines.Text();
    if (lines.Next()) return LastRun();
    if (count == 3 && read[0] == kDebriefed) return LastRun{read[0], read[1], read[2]};
    if (count == 2 && read[0] == kGenerated) return LastRun{read[0], read[1], std::string()};
    return LastRun();
}

bool LastRun::Write(const std::string& campaignDir) const {
    const std::string path = campaignDir + kLastRunName;
    StateFile file;
    if (file.Open(path.c_str())) {
        file.Format("%s\n%s\n", kind.c_str(), mission.c_str());
        if (kind == kDebriefed) file.Format("%s\n", eventLog.c_str());
        if (file.Commit()) return true;
    }
    LogFormat("Can't write %s\n", path.c_str());
    return false;
}

std::string LastRun::EventLogText(const mp::EventLogSession* session) {
    if (!session) return kNoEventLog;
    if (session->at < 0) return std::string(kSession) + "none";
    return kSession + std::to_string(session->at) + " " + session->line;
}

bool LastRun::Debriefed(const std::string& playedMission, const std::string& logPath,
                        const mp::EventLogSession* session) const {
    if (kind != kDebriefed || mission != playedMission) return false;
    uint64_t size = 0;
    uint64_t hash = 0;
    if (session && ReadEarlierSignature(eventLog, size, hash)) {
        // The session that the earlier run scored was the last whose line
        // it read whole: no other began after it.
        const bool within = session->at < 0 || static_cast<uint64_t>(session->at) + session->line.size() <= size;
        return within && BeginsWith(logPath, size, hash);
    }
    return eventLog == EventLogText(session);
}

bool LastRun::Generated(const std::string& lastMission) const {
    return kind == kGenerated && mission == lastMission;
}

// What a debriefing records of the server's event log in "LastRun.dat", and
// how the run again knows the session it scored. The input is cut at
// "\n====\n" into:
//   0  the event log as the debriefing read it
//   1  lines the server adds to it later (those that begin a session, with
//      "Mission: " and "is Playing", are left out)
//   2  the mission debriefed (conf.dat's last mission line)
//   3  a LastRun.dat as a run may find it (damaged, of an earlier version)
// The record is written and read back, then asked of the log as it stands,
// grown, rotated (its front cut off up to the session) and with a line
// gained before, each with and without a session appended. The record cut
// short at every byte, and part 3, read as a record or stop the run as a
// state file that cannot be parsed: never as none.
#include "Property.h"
#include "VuskRun.h"

#include "vusk/debrief/EventLog.h"
#include "vusk/run/LastRun.h"
#include "vusk/run/RunExit.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kLog[] = "events.log";
const char kCampaign[] = "camp/";
const char kRecord[] = "LastRun.dat";
const char kMark[] = "\xEF\xBB\xBF";

bool BeginsSession(const std::string& line) {
    return line.find("Mission: ") != std::string::npos && line.find("is Playing") != std::string::npos;
}

// The lines of 'text' that begin no session, each ended.
std::string WithoutSessions(const std::string& text) {
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (!BeginsSession(line)) kept += line.back() == '\n' ? line : line + "\n";
        at = end;
    }
    return kept;
}

// The mission as conf.dat's reader gives its last line: from its first
// character that is no blank, up to a line end or a NUL byte.
std::string MissionLine(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of(std::string("\n\0", 2)));
    const std::size_t from = line.find_first_not_of(" \t\r");
    return from == std::string::npos ? std::string() : line.substr(from);
}

bool Debriefed(const LastRun& record, const std::string& mission, const std::string& log) {
    fuzz::WriteFile(kLog, log);
    mp::EventLogSession scored;
    mp::ReadLastSession(kLog, scored);
    const bool alone = record.Debriefed(mission, kLog);
    fuzz::Expect(record.Debriefed(mission, kLog, &scored) == alone,
                 "the session the debriefing scores tells it as the check before it does");
    return alone;
}

// LastRun.dat's bytes as the record was written.
std::string RecordBytes() {
    std::ifstream in(std::filesystem::path(fuzz::Folder()) / kCampaign / kRecord, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// LastRun.dat as it stands read as a record (true), or a stop of the run as
// a state file that cannot be parsed (false); taken for none, a debriefing
// would score its mission again.
bool ReadsAsRecord() {
    LastRun record;
    try {
        record = LastRun::Read(kCampaign);
    } catch (const fuzz::GeneratorStop& stop) {
        fuzz::Expect(stop.code == exitcode::BadStateFile, "a LastRun.dat of no form stops as a state file does");
        return false;
    }
    fuzz::Expect(record.kind == LastRun::kDebriefed || record.kind == LastRun::kGenerated,
                 "a LastRun.dat there is read as a record or stops the run, never as none");
    return true;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    std::filesystem::create_directories(std::filesystem::path(fuzz::Folder()) / kCampaign);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 4);
    const std::string& log = parts[0];
    const std::string mission = MissionLine(parts[2]);
    fuzz::StartVuskRun();
    fuzz::RunToStop([&] {
        fuzz::WriteFile(std::string(kCampaign) + kRecord, parts[3]);
        ReadsAsRecord();
    });
    fuzz::RunToStop([&] {
        fuzz::WriteFile(kLog, log);
        mp::EventLogSession session;
        fuzz::Expect(mp::ReadLastSession(kLog, session), "the log is there");
        const LastRun written = LastRun::OfDebriefing(LastRun(), mission, &session);
        fuzz::Expect(written.Write(kCampaign), "the record is written");
        const std::string bytes = RecordBytes();
        fuzz::Expect(ReadsAsRecord(), "the record written is one of the forms");
        const LastRun record = LastRun::Read(kCampaign);
        fuzz::Expect(record.kind == written.kind && record.mission == written.mission &&
                         record.eventLog == written.eventLog && record.sessionRead == written.sessionRead,
                     "the record reads back as written");
        // Cut short (empty, within each line, at its line end and past
        // it): one of the forms (damage that keeps a form is not seen), or
        // a stop.
        std::vector<size_t> cuts = {0};
        for (size_t from = 0, end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1) {
            cuts.insert(cuts.end(), {from + (end - from) / 2, end - 1, end, end + 1});
        }
        for (const size_t cut : cuts) {
            if (cut >= bytes.size()) continue;
            fuzz::WriteFile(std::string(kCampaign) + kRecord, bytes.substr(0, cut));
            ReadsAsRecord();
        }
        fuzz::WriteFile(std::string(kCampaign) + kRecord, bytes);

        // Grown within the session, or by another one.
        const std::string ended = log.empty() || log.back() == '\n' ? log : log + "\n";
        const std::string later = WithoutSessions(parts[1]);
        const std::string another = "23:59:59 Mission: Z.mis is Playing\n";
        fuzz::Expect(Debriefed(record, mission, log), "the same log again is debriefed already");
        fuzz::Expect(Debriefed(record, mission, ended + later), "the log grown within the session");
        fuzz::Expect(!Debriefed(record, mission, ended + later + another), "a session appended is another");

        // Rotated, or a line gained before: found where it now begins, when
        // only one place holds what the debriefing read of it.
        if (session.at < 0) return;
        const std::string read = log.substr(static_cast<size_t>(session.at), static_cast<size_t>(session.bytes));
        const std::string rest = log.substr(static_cast<size_t>(session.at));
        const bool marked = log.compare(0, 3, kMark) == 0;
        const std::string fronts[] = {
            rest.compare(0, 3, kMark) == 0 ? std::string() : rest,  // (the mark would be no line's)
            (marked ? kMark : "") + std::string("09:00:00 Server started\n") + log.substr(marked ? 3 : 0),
        };
        for (const std::string& front : fronts) {
            if (front.empty()) continue;
            const std::string grown = (front.back() == '\n' ? front : front + "\n") + later;
            if (Occurrences(grown, read) == 1) {
                fuzz::Expect(Debriefed(record, mission, grown), "the session found where it now begins");
            }
            fuzz::Expect(!Debriefed(record, mission, grown + another), "a session appended is another");
        }
    });
    return 0;
}

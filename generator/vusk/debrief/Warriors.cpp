// The pilots' lasting statistics and the report pages made from them.
//
// Warriors.dat (campaign folder), one pilot a line in the order of the last
// sort: "side rank airKills groundKills sorties points kiaMia name", the
// name being the rest of the line (it may hold blanks). Lines that do not
// give all eight values, or whose name does not fit a record, are passed
// over. Past the thousandth pilot the file is not read on; its rewrite keeps
// those lines after the records, byte for byte. A report page lists the
// best twenty pilots under the title of "TOP_LIST": "n. <rank word><name>
// <sorties word>n <kills word>n <KIA word>n" (in DiD mode without the KIA
// pair, and without the pilots lost in this mission).
#include "vusk/debrief/DebriefRecord.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/debrief/Scoring.h"
#include "vusk/messages/MessageTable.h"

#include "common/files/BoundedLineReader.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"
#include "common/text/TrimOrDefault.h"

#include "platform/PathResolve.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace mp {
namespace {

constexpr std::size_t kMaxWarriorLine = 255;
constexpr int kMaxReportLines = 20;

bool LostInAction(int32_t state) { return state == PilotState::KIA || state == PilotState::MIA; }

// A pilot's name as his record keeps it: without blanks around it,
// "Unknown" when nothing is left.
std::string RecordName(const char* name) {
    char field[WarriorRecord::kMaxName + 1];
    CopyText(field, name);
    TrimOrDefault(field, sizeof field, "Unknown");
    return field;
}

int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

// The old file's bytes from 'offset' on, after the new records; the version
// the reader read (a new one waiting in the run's commit, else the file).
// One that cannot be read now stops the run: its lines would be lost.
void CopyUnreadLines(StateFile& file, const std::string& path, int64_t offset) {
    std::FILE* old = nullptr;
    if (OpenStateFile(path.c_str(), old) != StateRead::kRead) StopUnreadableStateFile(path.c_str());
    bool copied = offset <= LONG_MAX && std::fseek(old, static_cast<long>(offset), SEEK_SET) == 0;
    char chunk[4096];
    std::size_t n;
    while (copied && (n = std::fread(chunk, 1, sizeof chunk, old)) > 0) file.WriteBytes(std::string(chunk, n));
    if (std::ferror(old)) copied = false;
    std::fclose(old);
    if (!copied) StopUnreadableStateFile(path.c_str());
}

void LogFull(const char* name) {
    LogFormat("Maximum %d pilots allowed, ", DebriefRecord::kMaxWarriors);
    LogText(name);
    LogLine(" is not recorded");
}

}  // namespace

void DebriefRecord::ReadWarriors() {
    warriorCount = 0;
    unreadWarriors = -1;
    const std::string path = CampaignFile("Warriors.dat");
    // Deliberately a stop, not a line skipped: a pilot's line cut short
    // would drop his statistics or give them to a name cut short.
    if (!StateFileThere(path, EmptyFile::kRead)) return;
    BoundedLineReader lines(path, kMaxWarriorLine, BoundedLineReader::kStateFile);
    std::string line;
    bool tooLong = false;
    while (lines.Next(line, tooLong)) {
        if (tooLong) continue;
        TextScanner s(line.c_str());
        int32_t side = 0;
        WarriorRecord w;
        std::string name;
        if (!s.Int(side) || !s.Int(w.rank) || !s.Int(w.airKills) || !s.Int(w.groundKills) || !s.Int(w.sorties) ||
            !s.Int(w.points) || !s.Int(w.kiaMia) || !s.Literal(" ") || !s.Until(name, "\n") ||
            name.size() > WarriorRecord::kMaxName) {
            continue;
        }
        if (warriorCount >= kMaxWarriors) {
            LogFormat("Warriors.dat: Maximum %d pilots allowed, the rest is not read\n", kMaxWarriors);
            unreadWarriors = lines.LineOffset();
            return;
        }
        w.side = side == 1 ? 1 : 2;
        w.lastState = PilotState::Disconnected;
        CopyText(w.name, RecordName(name.c_str()).c_str());
        warriors[warriorCount++] = w;
    }
}

void DebriefRecord::WriteWarriors() {
    const std::string path = CampaignFile("Warriors.dat");
    StateFile file;
    if (!file.Open(path.c_str())) {
        LogFormat("Can't write %s\n", path.c_str());
        return;
    }
    for (int32_t i = 0; i < warriorCount; ++i) {
        const WarriorRecord& w = warriors[i];
        if (TheConf.DiDmode && LostInAction(w.lastState)) continue;
        file.Format("%d %d %d %d %d %d %d %s\n", w.side == 1 ? 1 : 2, w.rank, w.airKills, w.groundKills, w.sorties,
                    w.points, w.kiaMia, w.name);
    }
    if (unreadWarriors >= 0) CopyUnreadLines(file, path, unreadWarriors);
    if (!file.Commit()) {
        LogFormat("Can't write %s\n", path.c_str());
        return;
    }
    DumpFileToLog(path.c_str());
}

void DebriefRecord::AddPilotResult(int32_t side, const char* name, int32_t state, int32_t airKills, int32_t groundKills,
                                   int32_t points) {
    // Names are compared as kept, so that blanks around a name in the log do
    // not split one pilot into several.
    const std::string key = RecordName(name);
    WarriorRecord* w = nullptr;
    for (int32_t i = 0; i < warriorCount && !w; ++i) {
        if (warriors[i].side == side && key == warriors[i].name) w = &warriors[i];
    }
    if (w) {
        w->airKills = SaturatedSum(w->airKills, airKills);
        w->groundKills = SaturatedSum(w->groundKills, groundKills);
        w->sorties = SaturatedSum(w->sorties, 1);
        w->points = SaturatedSum(w->points, points);
        w->lastState = state;
        if (LostInAction(state)) w->kiaMia = SaturatedSum(w->kiaMia, 1);
    } else {
        if (warriorCount >= kMaxWarriors) return LogFull(key.c_str());
        w = &warriors[warriorCount++];
        *w = WarriorRecord();
        w->side = side;
        w->airKills = airKills;
        w->groundKills = groundKills;
        w->sorties = 1;
        w->points = points;
        w->lastState = state;
        w->kiaMia = LostInAction(state) ? 1 : 0;
        CopyText(w->name, key.c_str());
    }
    w->rank = RankOfPoints(w->points);
}

void DebriefRecord::SortPilots() {
    std::stable_sort(warriors, warriors + warriorCount,
                     [](const WarriorRecord& a, const WarriorRecord& b) { return a.points > b.points; });
}

void DebriefRecord::WriteReportPage(const char* fileName) {
    const std::string path = TheConf.campaignDir + fileName;
    StateFile page;
    if (!page.Open(path.c_str())) {
        LogFormat("Can't write %s\n", path.c_str());
        return;
    }
    const std::string title = Messages.GetVariant("TOP_LIST");
    page.Format("%s\n\n", title.c_str());
    int32_t place = 1;
    for (int32_t i = 0; i < warriorCount && place <= kMaxReportLines; ++i) {
        const WarriorRecord& w = warriors[i];
        if (TheConf.DiDmode && LostInAction(w.lastState)) continue;
        // A rank from an edited file is held to the words there are.
        const int32_t rank = std::min(std::max(w.rank, 0), 6);
        const std::string rankKey = std::string(w.side == 1 ? "RANKr" : "RANKb") + std::to_string(rank);
        const std::string rankWord = Messages.GetVariant(rankKey.c_str());
        const std::string sortiesWord = Messages.GetVariant("nSorties");
        const std::string killsWord = Messages.GetVariant("nKills");
        if (TheConf.DiDmode) {
            page.Format("%d. %s%s %s%d %s%d\n", place, rankWord.c_str(), w.name, sortiesWord.c_str(), w.sorties,
                        killsWord.c_str(), w.airKills);
        } else {
            const std::string kiaWord = Messages.GetVariant("nKIA");
            page.Format("%d. %s%s %s%d %s%d %s%d\n", place, rankWord.c_str(), w.name, sortiesWord.c_str(), w.sorties,
                        killsWord.c_str(), w.airKills, kiaWord.c_str(), w.kiaMia);
        }
        ++place;
    }
    if (!page.Commit()) LogFormat("Can't write %s\n", path.c_str());
}

}  // namespace mp

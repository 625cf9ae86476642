#include "vusk/run/LastRun.h"

#include "common/files/LineReader.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"

namespace {

const char kLastRunName[] = "LastRun.dat";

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

bool LastRun::Debriefed(const std::string& playedMission, const std::string& playedLog) const {
    // (A log that cannot be read now stops the run before it asks.)
    return kind == kDebriefed && mission == playedMission && eventLog == playedLog;
}

bool LastRun::Generated(const std::string& lastMission) const {
    return kind == kGenerated && mission == lastMission;
}

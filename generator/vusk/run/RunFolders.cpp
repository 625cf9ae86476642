#include "vusk/run/RunFolders.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/VuskLog.h"

#include "common/files/StateFileRead.h"
#include "common/run/RunLock.h"

#include "platform/PathResolve.h"

#include <filesystem>
#include <system_error>

namespace {

const char kRunLockName[] = "Vusk.lock";

struct Folders {
    std::string campaign;
    int32_t failureCode = exitcode::Generated;
    bool letGo = false;
};
Folders runFolders;

// The lock file of a folder as a message names it: a campaign in the
// working folder itself by that folder's whole path.
std::string LockFileName(const std::string& folder) {
    return (folder.empty() ? platform::WorkingFolder() : folder) + kRunLockName;
}

// Takes the lock of the campaign folder (or of the working folder), or
// stops the run, nothing changed: another run holds it past the wait, or
// its lock file cannot be opened. A folder that is not there is not locked.
void LockOrStop(const std::string& folder, bool campaign) {
    const RunLock lock = LockRunFolder(folder, kRunLockName);
    if (lock == RunLock::kHeld || lock == RunLock::kNoFolder) return;
    mp::SetLogFolder(runFolders.campaign);
    const char* which = campaign ? "Campaign" : "Working";
    if (lock == RunLock::kFailed) {
        StopRun(runFolders.failureCode, "%s directory's lock file cannot be opened, nothing changed: %s\n", which,
                LockFileName(folder).c_str());
    }
    // The working folder (a campaign's too) by its whole path.
    StopRun(runFolders.failureCode, "%s directory in use by another run, nothing changed: %s\n", which,
            FolderNamed(folder).c_str());
}

// The campaign lies in the working folder, however its path spells it: one
// lock holds both (a second lock of the same file would wait for the first).
bool CampaignInWorkingFolder() {
    std::string folder = platform::ResolveName("", runFolders.campaign);
    if (folder.empty()) folder = ".";
    std::error_code error;
    return std::filesystem::equivalent(folder, ".", error);
}

}  // namespace

void LockRunFolders(const std::string& campaignDir, int32_t failureCode) {
    runFolders = Folders{campaignDir, failureCode, false};
    LockOrStop(campaignDir, true);
    if (!CampaignInWorkingFolder()) LockOrStop("", false);
    TestHoldRunLocks();
}

void LetGoOfWorkingFolder() {
    if (runFolders.letGo || CampaignInWorkingFolder()) return;
    UnlockRunFolder("", kRunLockName);
    runFolders.letGo = true;
}

void HoldWorkingFolder() {
    if (!runFolders.letGo) return;
    LockOrStop("", false);
    runFolders.letGo = false;
}

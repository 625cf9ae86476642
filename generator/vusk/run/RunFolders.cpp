#include "vusk/run/RunFolders.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"
#include "vusk/run/VuskLog.h"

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

std::string WorkingFolderPath() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

[[noreturn]] void WorkingFolderInUse() {
    StopRun(runFolders.failureCode, "Working directory in use by another run, nothing changed: %s\n",
            WorkingFolderPath().c_str());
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
    if (LockRunFolder(campaignDir, kRunLockName) == RunLock::kInUse) {
        mp::SetLogFolder(campaignDir);
        // A campaign in the working folder itself is named by that folder.
        StopRun(failureCode, "Campaign directory in use by another run, nothing changed: %s\n",
                campaignDir.empty() ? WorkingFolderPath().c_str() : campaignDir.c_str());
    }
    if (!CampaignInWorkingFolder() && LockRunFolder("", kRunLockName) == RunLock::kInUse) {
        mp::SetLogFolder(campaignDir);
        WorkingFolderInUse();
    }
    TestHoldRunLocks();
}

void LetGoOfWorkingFolder() {
    if (runFolders.letGo || CampaignInWorkingFolder()) return;
    UnlockRunFolder("", kRunLockName);
    runFolders.letGo = true;
}

void HoldWorkingFolder() {
    if (!runFolders.letGo) return;
    if (LockRunFolder("", kRunLockName) == RunLock::kInUse) WorkingFolderInUse();
    runFolders.letGo = false;
    // Other campaigns' runs may have committed changes of its files meanwhile.
    SettleWorkingFolder(runFolders.failureCode);
}

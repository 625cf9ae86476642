// One run at a time on a campaign (RunLock.h, "Vusk.lock" in each folder):
// a run holds its campaign folder from before it reads conf.dat to its end,
// and the working folder, whose "Parsed.dat", "NewConf.dat" and situation
// texts every campaign of the server writes, only while it needs it: at its
// start, while it finishes a run of its campaign stopped after its commit,
// and again from before it writes its first file there to its end. Always
// the campaign folder first: runs that wait for each other never wait in a
// circle.
#pragma once

#include <cstdint>
#include <string>

// Locks the campaign folder, then the working folder. A lock that another
// run holds past the wait, or whose lock file cannot be opened in a folder
// that is there, stops the run with 'failureCode', nothing changed, and the
// reason in the campaign's log. A campaign folder that is not there is not
// locked: the run meets what it always met (a conf.dat that does not open).
void LockRunFolders(const std::string& campaignDir, int32_t failureCode);
// Lets go of the working folder until HoldWorkingFolder (not of a campaign
// that lies in the working folder itself).
void LetGoOfWorkingFolder();
// Takes the working folder again, if the run let it go; stops as
// LockRunFolders does.
void HoldWorkingFolder();

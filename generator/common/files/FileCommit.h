// A run that changes several state files (a new campaign, a campaign turn, a
// debriefing, a server's generate run) changes them all or none: a redo
// journal, written whole before any file changes, is its one commit point.
//
// Prepare: while a commit is open (BeginFileCommit), a StateFile that is
// committed does not replace its target: its new version waits beside it
// ("<name>.staged", or ".staged2" while the one before is still read), and
// OpenForReading gives that version, so the run reads what it has written;
// a file the run deletes waits the same way (DeleteStateFile). Nothing of
// any campaign changes yet.
//
// Commit: CommitFiles reads every new version into one journal
// (CommitJournal.h) and renames it into place: that rename is the commit.
// The journal lies in the campaign folder ("commit.journal"), or, when the
// run changes files of the program's shared folder (files every campaign
// writes), in that folder ("commit.<key>.journal", the key a hash of the
// campaign folder's PathKey). Then each change is put in place through a
// temporary beside its target and a rename: the new versions first, those
// that name the others (SetLast) after them, the deletions last. The
// journal goes as the run's very last act (RemoveFinishedJournal, where the
// program gives its exit code), after its last log line. Putting a change
// in place again changes nothing, so a run stopped after the commit is
// finished by the next start (RecoverFiles), which then knows that it ran.
//
// One commit per process, one thread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Where a program's runs keep their files: the campaign folder (a
// Windows-style name, with its separator or the prefix of the campaign's
// file names, "" for the working folder), the shared folder (with its
// separator, "" for the working folder) and its files that runs write (their
// names there). A run that changes a shared file holds the shared folder's
// lock.
struct CommitPlace {
    std::string campaign;
    std::string shared;
    std::vector<std::string> sharedFiles;
};

// Opens the commit for a run of that place. A commit still open from before
// is abandoned first.
void BeginFileCommit(const CommitPlace& place);
bool FileCommitOpen();
// What the run consumed (the program's own text, such as an event log's
// signature): kept in the journal, and given to the start that finishes it
// (RecoveryReport::consumed).
void RecordConsumed(const std::string& consumed);
// True when a file that waits in the commit is a shared file.
bool CommitNamesSharedFiles();

enum class CommitResult {
    kDone,        // every change in place (or none to make)
    kRefused,     // nothing changed
    kUnfinished,  // committed, but a change could not be put in place: the journal stays for the next start
};
// Commits the waiting versions and closes the commit; 'failed' names the
// file when it is not kDone. kDone, with nothing to do, when no commit is
// open. It refuses, changing nothing, when a new version could not be
// written or read, a folder stands in a target's place, the journal cannot
// be written, its name is taken already, or another whole journal in the
// shared folder names one of its shared files. An optional file
// (StateFile::SetOptional) that cannot be read so, or put in place, is left
// out instead, its old version standing (past the commit point the journal
// records that first), and the rest goes on (LeftOutFiles). Files are named
// as the run names them: the campaign folder or the shared folder as its
// CommitPlace gives them, then the file's name. With kDone the journal stays
// for RemoveFinishedJournal.
CommitResult CommitFiles(std::string& failed);
// The run's last act, where it gives its exit code: the journal of its
// commit, every change in place (kDone), goes. A run stopped before leaves
// it: the next start finishes it, a no-op, and says what the run consumed.
// False, with 'journal' naming it as CommitFiles names files, when it
// cannot be removed now: the next start finishes it and takes it for a run
// stopped before its end, so the run ends as one whose commit the next start
// finishes (its failure code, "committed, finished at the next start").
// True without such a commit; a new commit begun removes the one before's.
bool RemoveFinishedJournal(std::string& journal);
// The optional files the last CommitFiles or start left out (named as
// CommitFiles names them); a start's are those of the journals it finished,
// left out when they were put in place or by the run that wrote them.
std::vector<std::string> LeftOutFiles();
// The new version of 'standIn' waiting in the commit (a Windows-style name)
// stands in for the optional file 'optional' of the same folder: it goes in
// when 'optional' is left out; when 'optional' goes in, 'standIn' is
// deleted instead. (The lines a logbook left out would take wait so.)
void MakeStandIn(const char* standIn, const char* optional);
// Throws every waiting version away and closes the commit.
void AbandonFiles();

enum class Recovery {
    kNothing,     // no journal of the campaign's own
    kFinished,    // its journal finished and removed
    kOldFormat,   // a journal (CommitJournal.h) or owner file of an earlier version: nothing changed
    kDamaged,     // its journal is no whole one, or names a file outside its campaign folder
                  // but the shared files: nothing changed
    kUnreadable,  // a journal is there but cannot be read now: nothing changed
    kUnfinished,  // a change could not be put in place, or a journal not removed: the rest stays
};
// Files are named as CommitFiles names them.
struct RecoveryReport {
    std::string file;      // the journal or file a result but kNothing or kFinished names
    std::string consumed;  // what the run whose journal was finished consumed
    std::vector<std::string> deletedCampaigns;  // journals of campaigns whose folder is gone, settled
    // Other campaigns' damaged journals, left as they are: each named once
    // in a process (again only when its bytes change).
    std::vector<std::string> passedOver;
    // The new names of damaged journals set aside: a deleted campaign's
    // under the name of the campaign whose folder is not there, which a new
    // one in that folder would take for its own ("<journal>.damaged", or
    // ".damaged.2", ... when that is taken).
    std::vector<std::string> setAside;
};
// A run's start, under the locks of its campaign folder and the shared
// folder: a journal of an earlier version stops it; its own journal is
// checked (one damaged stops it); what runs stopped before their commit
// left goes (new versions in the campaign folder, the shared files' and
// journals' temporaries in the shared folder); the other campaigns'
// journals in the shared folder are settled (SettleSharedFolder); last its
// own is finished and removed. All is read before anything changes. A
// campaign whose folder is not there has no journal of its own: a damaged
// one under its name in the shared folder is a deleted campaign's, set
// aside (RecoveryReport::setAside).
Recovery RecoverFiles(const CommitPlace& place, RecoveryReport& report);
// Other campaigns' journals in the shared folder (a run that takes the
// shared folder again, or whose campaign folder is not there yet): the
// shared files they name are put in place and taken out of them (rewritten),
// their own folders left to their own starts; one whose campaign folder is
// gone is removed once its shared files are in place; a damaged one is
// passed over, or set aside as RecoverFiles does when it lies under the
// name of the place's campaign and that campaign's folder is not there.
// kNothing, or kOldFormat, kUnreadable or kUnfinished as RecoverFiles gives
// them.
Recovery SettleSharedFolder(const CommitPlace& place, RecoveryReport& report);

// Opens a file for reading as the run sees it: the waiting version while a
// commit holds one, else the file itself; null when there is none (or the
// commit removes it). The test hook of ReadFault.h fails it, and
// FileSignature's read.
std::FILE* OpenForReading(const char* name);
// True when there is such a file as the run sees it (OpenForReading), whether
// or not it can be opened now (another program may hold it for a moment).
bool StateFileExists(const char* name);

// Deletes a file (a Windows-style name): at the commit while one is open,
// else at once.
void DeleteStateFile(const char* name);

// A file's size and a hash of its bytes (a Windows-style name): "size:hash"
// (FNV-1a, 16 hex digits), "-" when there is no such file, "?" when it
// cannot be read.
std::string FileSignature(const std::string& name);

// What StateFile uses.
namespace filecommit {

// The name of a new version of 'target' (a resolved path): beside it, and
// other than the version waiting now, so that the waiting one can still be
// read while the new one is written.
std::string StagingName(const std::string& target);
// The new version is complete: it waits in place of the one before
// ('optional': a file the run can do without).
void Stage(const std::string& target, const std::string& version, bool optional = false);
// A new version of 'target' could not be written: the commit will refuse.
void StageFailed(const std::string& target);
// 'target' goes in place after every other new version of the commit: it
// names them (the server's conf.dat, the campaign's status and mission list).
void PutInPlaceLast(const std::string& target);
// A new version of the optional file 'target' could not be written: the
// file is left out of the commit for the rest of the run (its old version
// stands, and the run reads that one), whatever the run writes to it later.
// One the run deleted before (DeleteStateFile) stays deleted; such a file
// is no optional one at the commit.
void LeaveOut(const std::string& target);

// Tests stop or fail a run at one step, counted from 1 in the order the
// steps come: each new version finished (but an optional file's,
// StateFile::SetOptional), the journal's temporary written, the journal
// renamed (the commit point); then each temporary written and each rename or
// deletion that puts a change in place, each rewrite of the journal (its
// temporary, its rename), every write of the run after its commit
// (WroteAfterCommit), and last the journal's removal. UX7_TEST_COMMIT_STOP=k ends the
// process at once before step k, as a kill would, with exit code
// kStoppedExit (kStoppedAfterCommitExit past the commit point);
// UX7_TEST_COMMIT_FAIL=k makes step k fail as a full disk or a held file
// would, through every retry. UX7_TEST_RECOVERY_STOP=k ends a start (or a
// settling of the shared folder) the same way (kStoppedExit) before the k-th
// file it changes. Without them nothing changes.
constexpr int kStoppedExit = 99;
constexpr int kStoppedAfterCommitExit = 98;
// Counts the step; true when it must fail.
bool TestStep();
// A write of the run (a text logged, a file written) after its commit: a
// step of its own, so that tests stop the run there too; nothing before
// it, or without a commit.
void WroteAfterCommit();

}  // namespace filecommit

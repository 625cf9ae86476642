// A run that changes several state files (a campaign turn, a debriefing)
// changes them all or none.
//
// While a commit is open (BeginFileCommit), a StateFile that is committed does
// not replace its target yet: its new version waits beside it
// ("<name>.staged"), and OpenForReading gives that version in place of the
// target, so the run reads what it has written. A file written again gets a
// newer version that takes the place of the waiting one; a file the run
// deletes waits the same way (DeleteStateFile).
//
// CommitFiles puts them all in place: it removes copies that an earlier
// commit left, names its journal in every other folder it changes
// ("commit.<key>.owner"), writes the journal (the targets, their new
// versions, whether each target existed and a signature of what it puts in
// place and of what it keeps a copy of, then "commit"), keeps a copy
// of every existing target ("<name>.previous"), deletes the targets it
// deletes, renames every new version over its target (so that each file is
// whole, old or new, at every moment), those of files it creates last, and
// rewrites the journal with "done", the commit's point of no return;
// then the old versions, the owner files and the journal go (the journal
// last: a copy is never left without it). The next run's start
// (RecoverFiles) finishes that for a "done" journal, and undoes a "commit"
// journal: the old versions go back, files the commit created go, the
// waiting versions, the journal and then the owner files go. Undone rather
// than finished: after a failed run the simulator and the server run the
// same step again, and that run must not count the mission a second time. A
// run that ends before its commit changes nothing.
//
// Names of files and folders (the journal's, its entries', an owner file's,
// the folders a start is given) are compared as the platform resolves them:
// whatever their case and separators, and whether they are given whole
// (absolute) or from the working folder.
//
// One commit per process, one thread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The journal of the run's campaign folder ("<folder>commit.journal").
std::string CommitJournalOf(const std::string& campaignFolder);

// Opens the commit; 'journal' is a Windows-style name in the folder that holds
// the run's state. A commit still open from before is abandoned first.
void BeginFileCommit(const std::string& journal);
bool FileCommitOpen();

// Puts every waiting version in place, and closes the commit. False when a
// new version could not be written (then nothing is put in place) or the
// commit itself failed (then everything it had done is undone); 'failed'
// names the file. True, with nothing to do, when no commit is open.
// An optional file (StateFile::SetOptional) is the exception: one that
// cannot be kept a copy of or put in place is left out, its old version
// standing, and the commit goes on (LeftOutFiles).
bool CommitFiles(std::string& failed);
// The optional files the last CommitFiles left out (resolved names).
std::vector<std::string> LeftOutFiles();
// The new version of 'standIn' waiting in the commit (a Windows-style name)
// stands in for the optional file 'optional': it goes in only when the
// commit leaves 'optional' out; when 'optional' goes in, 'standIn' is
// deleted instead. (The lines a logbook left out would take wait so.)
void MakeStandIn(const char* standIn, const char* optional);
// Throws every waiting version away and closes the commit.
void AbandonFiles();

// At a run's start: the journal of the last commit is finished ("done": its
// old versions go) or undone ("commit"), then new versions that a run which
// stopped before its commit left in the folders (Windows-style folder names
// with their separator, "" for the working folder) are removed.
//
// Without a journal, a copy of an old version ("<name>.previous") in the
// folders (or of a shared file, while the campaign's owner file is beside
// it) that holds what its file holds goes; one that differs, or whose file is
// missing, may be all that is left of an interrupted commit whose journal
// was removed or lost: then nothing is removed or put back, and the run must
// stop (kJournalMissing, 'failed' names the copy). A commit puts the files it
// creates in place after those it replaces, so that one that created a file
// has left such a copy. So it is with a journal that does not name such a
// copy, or a new version ("<name>.staged", "<name>.staged2") that differs
// from its file: lines lost from it (cut, then mended by hand) named them,
// and it would undo or finish only part of its commit. The copies no
// journal names that hold what their files hold go.
//
// 'sharedFiles' (Windows-style names) are the files that other campaigns'
// commits change too (in the data folder), in folders that hold every
// campaign's files. A journal names no other file of those folders. There a
// file goes back only while it is still the version the commit put in place
// (a later run's version stays), and only the commit's own copy is put back
// or removed. A journal written without signatures is undone as in the
// campaign's own folders. Other campaigns' commits found there through their
// owner files are settled: one under way is undone there (its own folder
// stays for its own start), one that stands is tidied up, and their journals
// name those files no more; so a run never builds on a shared file that an
// undo will take back. An owner file names the journal of a campaign's
// folder (AcceptCampaignJournals), as its commit wrote it; one whose
// campaign folder is gone (a career deleted) stops nobody: the shared files
// stay as they stand, their copies beside it and it go
// (RemovedCampaignsSettled).
//
// A journal names only files of those folders, each with its own staged
// version: one that names anything else, or does not end as a journal ends,
// is damaged (not the commit's): nothing is removed or put back, and it stays
// ('failed' names it); the run must then commit nothing while it is there.
// So it is with another campaign's journal found through an owner file, and
// with an owner file that names no campaign's journal ('failed' names the
// one damaged): what that commit did to a shared file is not known until it
// is mended, so every campaign's start stops. Another campaign's journal
// gone while a copy in its folder (or beside a shared file) differs from its
// file stops the start as a missing journal of its own does
// (kJournalMissing). All of this is found before anything changes. An
// undo or a tidy-up that cannot put a file back or remove one leaves the
// journal and the copies for the next start ('failed' names the file), and so
// does a journal or an owner file that is there but cannot be read now
// (kUndoFailed, 'failed' names it). kFinished: the last commit had reached
// its point of no return, and only its tidy-up is done now (the run that made
// it was stopped after its "done"). kTidyUpFailed: so had it, but its tidy-up
// cannot remove a file now ('failed' names it): the commit stands, and its
// journal and what is left of its copies stay for the next start.
enum class Recovery { kNothing, kUndone, kUndoFailed, kDamaged, kJournalMissing, kFinished, kTidyUpFailed };
Recovery RecoverFiles(const std::string& journal, const std::vector<std::string>& folders,
                      const std::vector<std::string>& sharedFiles, std::string& failed);
inline Recovery RecoverFiles(const std::string& journal, const std::vector<std::string>& folders,
                             std::string& failed) {
    return RecoverFiles(journal, folders, {}, failed);
}

// The journals (as their owner files name them) of the campaigns whose folder
// was gone (a career deleted) when the last RecoverFiles or
// SettleSharedFiles found their owner file beside a shared file: their
// commit's versions of the shared files were left as they stood, and the
// copies of those and the owner files removed.
const std::vector<std::string>& RemovedCampaignsSettled();

// For a run that has no campaign folder to recover yet (a new campaign): the
// other campaigns' commits found in the folders of 'sharedFiles' are settled
// as RecoverFiles settles them, so that the run reads those files as no undo
// will change them. kNothing, or kDamaged, kJournalMissing or kUndoFailed as
// RecoverFiles gives them, nothing changed then.
Recovery SettleSharedFiles(const std::vector<std::string>& sharedFiles, std::string& failed);

// Which journals (a path as an owner file names it: resolved, as a commit
// gives its journal's name there) are a campaign's of the program. By default
// "commit.journal" in a relative folder inside the working folder, with no
// link (a junction on Windows) among its parts; null puts that back.
using CampaignJournalCheck = bool (*)(const std::string& journal);
void AcceptCampaignJournals(CampaignJournalCheck check);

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

// A file's size and a hash of its bytes (a Windows-style name), as the
// journal's signatures are made: "size:hash", "-" when there is no such
// file, "?" when it cannot be read.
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
// 'target' goes in place after every other file of the commit: it names
// them (the server's conf.dat, the campaign's status and mission list).
void PutInPlaceLast(const std::string& target);
// A new version of the optional file 'target' could not be written: the
// file is left out of the commit for the rest of the run (its old version
// stands, and the run reads that one), whatever the run writes to it later.
// One the run deleted before (DeleteStateFile) stays deleted; such a file
// is no optional one at the commit.
void LeaveOut(const std::string& target);

// Tests stop or fail a run at one step of a commit, counted from 1 in the
// order the steps come: each new version finished (but an optional file's,
// StateFile::SetOptional), each owner file written and put in place, the
// journal written and put in place, each old version
// copied and put in place, each new version renamed over its target (or a
// target deleted), the "done" journal written and put in place; then, past
// the point of no return, each old version removed, each owner file removed
// and the journal removed, and every write that follows in the run
// (WroteAfterCommit). UX7_TEST_COMMIT_STOP=k ends the process at
// once before step k, as a kill would, with exit code kStoppedExit (or
// kStoppedAfterCommitExit past the point of no return);
// UX7_TEST_COMMIT_FAIL=k makes step k fail as a full disk or a refused
// rename would. Without them, and outside a commit, nothing changes.
// UX7_TEST_RECOVERY_STOP=k ends a start's RecoverFiles the same way (exit
// code kStoppedExit) before the k-th file it changes (a file put back or
// removed, a journal or owner file written).
constexpr int kStoppedExit = 99;
constexpr int kStoppedAfterCommitExit = 98;
// Counts the step; true when it must fail.
bool TestStep();
// A write of the run (a text logged, a file written) after its commit has
// passed the point of no return: a step of its own, so that tests stop the
// run there too; nothing before it, or without a commit.
void WroteAfterCommit();

}  // namespace filecommit

// A run that changes several state files (a new campaign, a campaign turn, a
// debriefing, a server's generate run) changes them all or none: a redo
// journal in the campaign's own folder, written whole before any file
// changes, is its one commit point. FileCommit.cpp states the rules in the
// order they happen.
//
// Prepare: while a commit is open (BeginFileCommit), a StateFile that is
// committed does not replace its target: its new version waits beside it
// ("<name>.staged", or ".staged2" while the one before is still read), and
// OpenForReading gives that version, so the run reads what it has written;
// a file the run deletes waits the same way (DeleteStateFile). Nothing of
// any campaign changes yet.
//
// Commit: CommitFiles writes every new version into the journal
// ("commit.journal" after the campaign's prefix) and renames it into place:
// that rename is the commit. Then each change is put in place; the journal
// goes as the run's very last act (EndRunJournal), so that the same step run
// again is a new step. A run stopped after the commit is finished by the
// next start (RecoverFiles), which keeps the journal as the record that the
// run ended until a run of the same kind has matched it (EndAsRecorded) or
// the campaign commits again.
//
// One commit per process, one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where a program's runs keep their files: the campaign folder (a
// Windows-style name, with its separator or the prefix of the campaign's
// file names, "" for the working folder), the shared folder (with its
// separator, "" for the working folder) and its files that runs write (their
// names there); of those, the ones other campaigns' runs read, reached
// through a notice ('noticedFiles'); and a campaign file whose version the
// journal records, so that a start knows a campaign reset in place since
// ('guardFile', after the campaign's prefix, or ""). A run that changes a
// shared file holds the shared folder's lock from before it writes the
// first one to its end.
//
// 'campaignFiles': the names the runs write after the campaign's prefix
// ('#' stands for one or more digits; the journal and the guard file go
// without saying): a start removes what runs stopped before their commit
// left of those alone, never the files of another campaign beside them.
// 'noticeCampaigns': the folder (with its separator) below which lie the
// campaigns whose notices count ("" any folder a run may name).
struct CommitPlace {
    std::string campaign;
    std::string shared;
    std::vector<std::string> sharedFiles;
    std::vector<std::string> noticedFiles = {};
    std::string guardFile = std::string();
    std::vector<std::string> campaignFiles = {};
    std::string noticeCampaigns = std::string();
};

// Opens the commit for a run of that place. A commit still open from before
// is abandoned first.
void BeginFileCommit(const CommitPlace& place);
bool FileCommitOpen();
// The run's kind (the program's own word), what it consumed (the program's
// own text, such as an event log's signature) and the exit code it ends
// with once committed: kept in the journal, and given to the starts that
// find it (RecoveryReport).
void RecordConsumed(const std::string& kind, const std::string& consumed, int32_t code);
// True when a file that waits in the commit is a shared file.
bool CommitNamesSharedFiles();

enum class CommitResult {
    kDone,        // every change in place (or none to make)
    kRefused,     // nothing changed
    kUnfinished,  // committed, but a change or a flush failed: the journal stays for the next start
};
// Commits the waiting versions and closes the commit; 'failed' names the
// file when it is not kDone. kDone, with nothing to do, when no commit is
// open. It refuses, changing nothing, when a new version could not be
// written or read, a folder stands in a target's place, the journal or its
// notice cannot be written, or the journal there is not the one the start
// left, or a noticed file's notice would not count (CommitPlace::noticeCampaigns). An
// optional file (StateFile::SetOptional) that cannot be read so, or put in
// place, is left out instead, its old version standing (past the commit
// point the journal records that first), and the rest goes on; one whose
// new version stands under its name but whose folder's flush failed is
// the run's failure (kUnfinished), as a required file's
// (LeftOutFiles). A target or a journal whether there cannot be told, or a
// noticed file held back (SettleNotices), stops the run before the commit
// point, nothing changed ("Can't read", StopUnreadableStateFile). Files are
// named as the run names them: the campaign folder or the shared folder as
// its CommitPlace gives them, then the file's name. With kDone the journal
// stays for EndRunJournal.
CommitResult CommitFiles(std::string& failed);
// The run's last act, where it gives its exit code: the journal of its
// commit, every change in place (kDone), goes, or the record the run matched
// (EndAsRecorded); its folder is flushed. A run stopped before leaves it.
// 'journal' names it but with kGone.
enum class JournalEnd {
    // Gone and its folder flushed, or nothing to do (a new commit begun
    // does the same first).
    kGone,
    // A check found it gone, its files in place, but the flush of its folder
    // failed: the run ends with its step's code all the same, no record
    // written back (a journal a power cut brings back is finished by the
    // next start, changing nothing). The caller logs the flush.
    kUnflushed,
    // It cannot be removed now, or cannot be known to be gone: the run's
    // record (its kind, run id, what it consumed and its code; no changes)
    // is put back, and the run ends as one whose commit the next start
    // finishes (its failure code, "committed, finished at the next start").
    kKept,
};
JournalEnd EndRunJournal(std::string& journal);
// The optional files the last CommitFiles or start left out (named as
// CommitFiles names them); a start's are those of the journal it finished,
// left out when they were put in place or by the run that wrote it.
std::vector<std::string> LeftOutFiles();
// The same, each with its name as a message says it: the file, or the folder
// whose listing failed as its name was looked up (UnreadName of
// StateFileRead.h, kept as the failure left it).
struct LeftOutFile {
    std::string file;
    std::string named;
};
std::vector<LeftOutFile> LeftOutFilesNamed();
// True while the open commit leaves the optional file out (a Windows-style
// name; a version of it could not be written or read in this run): the run
// reads the version before, or none.
bool LeftOutNow(const char* name);
// The new version of 'standIn' waiting in the commit (a Windows-style name)
// stands in for the optional file 'optional' of the same folder: it goes in
// when 'optional' is left out; when 'optional' goes in, 'standIn' is
// deleted instead. (The lines a logbook left out would take wait so.)
void MakeStandIn(const char* standIn, const char* optional);
// Throws every waiting version away and closes the commit.
void AbandonFiles();

enum class Recovery {
    kNothing,     // no journal of the campaign's own, or (a new campaign) one it replaces
    kFinished,    // its journal's changes put in place now; the record stays
    kRecorded,    // the record of a run that an earlier start finished, or whose end failed
    kOldFormat,   // a journal of an earlier version: nothing changed
    kDamaged,     // its journal is no whole one: nothing changed
    kUnreadable,  // a journal, a notice or a folder's listing cannot be read now: nothing changed
    kReset,       // the campaign's guard file is neither version its journal knows: nothing changed
    kUnfinished,  // a change or a flush failed: the rest stays for the next start
};
// Files are named as CommitFiles names them.
struct RecoveryReport {
    std::string file;  // the journal, notice, file or folder a stop names
    // With kFinished or kRecorded: the run's record (RecordConsumed), and the
    // version of the place's guard file it wrote ("" when it wrote none).
    std::string kind;
    std::string consumed;
    int32_t code = 0;
    std::string guardWritten;
    // Notices that no longer counted, removed.
    std::vector<std::string> voidNotices;
};
// A run's start, under the locks of its campaign folder and the shared
// folder. All is read before anything changes: a journal of an earlier
// version, a damaged or unreadable one, or one whose guard file is neither
// the version it read nor the one it wrote stops it; so does its own notice
// that cannot be read now, and a listing or a look whether a file is there
// that fails (kUnreadable, naming it, or the folder whose listing failed).
// Then what runs stopped before their commit point left of the campaign's
// own files goes (CommitPlace::campaignFiles); the notices are settled
// (SettleNotices); and its journal's changes are put in place once, the
// journal rewritten as their run's record (kFinished), or its record found
// (kRecorded). A record of version 2, which every run of that version left
// at its end, is none (kNothing); the run's commit replaces it.
Recovery RecoverFiles(const CommitPlace& place, RecoveryReport& report);
// The start of a run that replaces its campaign (a new campaign in its
// folder): the same, but the journal's changes are never put in place, and a
// damaged journal does not stop it (its notice is void); the run's commit
// replaces it.
Recovery RecoverReplacedCampaign(const CommitPlace& place, RecoveryReport& report);
// Before a run reads or writes a noticed file, under the shared folder's
// lock: each notice in the shared folder whose campaign's journal is whole,
// of the same run and not yet a record has that journal's noticed files put
// in place from it (its folder only read), and goes; any other (one whose
// campaign is no folder below CommitPlace::noticeCampaigns as runs name
// it, among them) is void, removed and said (RecoveryReport::voidNotices);
// one that cannot be read now, or whose journal cannot, or (another
// campaign's) whose noticed files cannot be put in place now, stays, and the
// noticed files are held back: they cannot be read in this run, as files
// that are there but unreadable, and a commit that would write one stops
// the run, nothing changed ("Can't read" what could not be read or put in
// place, HeldBackBy). kNothing, or kUnreadable (the shared folder's
// listing) or kUnfinished.
Recovery SettleNotices(const CommitPlace& place, RecoveryReport& report);
// The run matched what the record its start found records (its own input,
// consumed already): the record goes as the run's last act
// (EndRunJournal).
void EndAsRecorded();
// The names of a campaign folder's journal and of its temporary, which a run
// that empties the folder leaves alone (any case).
bool IsJournalName(const std::string& name);

// What holds back the noticed file 'name' (a Windows-style name) in this
// run (SettleNotices): the notice, or its journal, that cannot be read now,
// or the file that cannot be put in place, as the run names it; "" when it
// is not held back.
std::string HeldBackBy(const char* name);

// Opens a file for reading as the run sees it: the waiting version while a
// commit holds one, else the file itself; null when there is none (or the
// commit removes it, or SettleNotices holds it back). The test hook of
// ReadFault.h fails it, and FileSignature's read.
std::FILE* OpenForReading(const char* name);
// Whether there is such a file as the run sees it (OpenForReading), whether
// or not it can be opened now (another program may hold it for a moment):
// kUnknown when that cannot be told (a look that failed, a name whose
// folder could not be listed, a noticed file held back), never "not there".
enum class FileThere { kNo, kYes, kUnknown };
FileThere StateFileThere(const char* name);
// StateFileThere is kYes or kUnknown.
bool StateFileExists(const char* name);

// Deletes a file (a Windows-style name): at the commit while one is open,
// else at once.
void DeleteStateFile(const char* name);

// A file's size and a hash of its bytes (a Windows-style name): "size:hash"
// (FNV-1a, 16 hex digits), "-" when there is no such file. One there that
// cannot be read, or one whether there cannot be told, stops the run
// (StopUnreadableStateFile of StateFileRead.h).
std::string FileSignature(const std::string& name);

// What StateFile uses.
namespace filecommit {

// The name of a new version of 'target' (a resolved path): beside it, and
// other than the version waiting now, so that the waiting one can still be
// read while the new one is written.
std::string StagingName(const std::string& target);
// The new version is complete: it waits in place of the one before
// ('optional': a file the run can do without).
// 'unread': the file as a message names it when its name could not be
// looked up as it was written (StateFile::Named), else "".
void Stage(const std::string& target, const std::string& version, bool optional = false,
           const std::string& unread = std::string());
// A new version of 'target' could not be written: the commit will refuse
// ('unread' as Stage's: then it stops, "Can't read" and that name).
void StageFailed(const std::string& target, const std::string& unread = std::string());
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
// StateFile::SetOptional), the journal's temporary written, the notice
// written and its folder flushed, the journal renamed (the commit point) and
// its folder flushed; then each temporary written and each rename or
// deletion that puts a change in place, each folder flushed, each rewrite of
// the journal (its temporary, its rename, its folder's flush), the notice's
// removal and its flush, every write of the run after its commit
// (WroteAfterCommit), and last the journal's removal (also the removal of a
// record the run matched), then the flush of its folder, a step only
// UX7_TEST_COMMIT_FAIL takes (a kill there is one after the run's last
// act). UX7_TEST_COMMIT_STOP=k ends the
// process at once before step k, as a kill would, with exit code
// kStoppedExit (kStoppedAfterCommitExit past the commit point);
// UX7_TEST_COMMIT_FAIL=k makes step k fail as a full disk or a held file
// would, through every retry. UX7_TEST_RECOVERY_STOP=k ends a start (or a
// settling of the notices) the same way (kStoppedExit) before the k-th file
// it changes or folder it flushes. Without them nothing changes.
constexpr int kStoppedExit = 99;
constexpr int kStoppedAfterCommitExit = 98;
// Counts the step; true when it must fail.
bool TestStep();
// A write of the run (a text logged, a file written) after its commit: a
// step of its own, so that tests stop the run there too; nothing before
// it, or without a commit.
void WroteAfterCommit();

}  // namespace filecommit

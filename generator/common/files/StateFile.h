// Whole-file rewrites of the campaign's state files (status, roster, conf,
// damage and kill files).
//
// The new text goes to a temporary file beside the target ("<name>.tmp" in
// the same folder); Commit closes it and renames it over the target in one
// step. Until then the old file stays as it was, so a run that stops half-way
// never leaves half a file. Text is written with CR LF line ends.
//
// While a run's commit is open (FileCommit.h), the new version is
// "<name>.staged" and Commit only finishes it: it waits beside the target
// until the run commits all its files, and a failed one makes that commit
// refuse.
#pragma once

#include "platform/PrintfFormat.h"

#include <cstdio>
#include <string>

class StateFile {
public:
    StateFile() = default;
    ~StateFile();  // a file not committed is thrown away
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Starts the new version of the file 'name' (a Windows-style name);
    // false when the temporary file cannot be created. A file format may name
    // its own temporary file (also a Windows-style name, in the same folder;
    // not while a commit is open).
    bool Open(const char* name, const char* temporaryName = nullptr);
    // Starts the new version with the bytes of the file as the run sees it
    // (OpenTextFile, so without a byte-order mark): what is written next is
    // appended, and the file is replaced whole. 'existed' tells whether there was a file.
    bool OpenAppending(const char* name, bool* existed = nullptr);
    // The same for a file of lines (a record a line): a last line without
    // its line end (a file edited by hand, or cut) is ended first, so that
    // the next record does not run on into it.
    bool OpenAppendingLines(const char* name);
    // The last append could not start because the file is there but could
    // not be read whole (an optional one's; any other stops the run).
    bool Unreadable() const { return unreadable_; }
    bool IsOpen() const { return file_ != nullptr; }
    // A file the run can do without (a document, the log book): when it
    // cannot be written (a folder stands in its place, a write fails), or
    // the commit cannot put it in place, it is left out of the run's commit
    // (for the rest of the run), the version before it standing, instead of
    // making the commit refuse. Before Open.
    void SetOptional() { optional_ = true; }
    // A file the run needs unless it cannot be written at all (a career's
    // last lines): one there that the run has no right to write (a
    // read-only file or disk, WriteDenied.h), whose new version it has no
    // right to create, or with a folder in its place (or in its new
    // version's, which no start removes), is left out as an
    // optional file is; any other failure (a write, a flush, a full disk, an
    // I/O error), and one that is there but cannot be read now, fail the
    // run as a required file's does (the commit refuses, nothing changed;
    // past its commit point the next start finishes it). Before Open.
    void SetOptionalWhenDenied() { optionalWhenDenied_ = true; }
    // The last Open or Commit that failed left the file out of the run's
    // commit (an optional file's; any failure outside a commit): its old
    // version stands. Else the commit will refuse.
    bool LeftOut() const { return leftOut_; }
    // A file that names the run's other files (the mission the simulator or
    // the server plays next): while a commit is open, it goes in place after
    // every other, so that it never names one not yet there.
    void SetLast() { last_ = true; }
    // The new version as an open file, for writers that take one (they write
    // CR LF themselves); their failed writes show at Commit.
    std::FILE* Stream() const { return file_; }

    // A text, each "\n" written as CR LF.
    void Write(const char* text);
    // A text as it stands, byte for byte.
    void WriteBytes(const std::string& bytes);
    // A printf-style line of our own (never a text from a data file).
    void Format(const char* format, ...) UX7_PRINTF(2, 3);

    // Ends the new version and puts it in place of the old file, on the disk
    // (its folder flushed after the rename). False, with the old file
    // untouched, when a write or the rename failed; false too when the
    // flush after the rename failed (the new version may stand, not known to
    // be kept).
    bool Commit();
    // Throws the new version away. (A run that ends while one is written
    // throws it away at the process's end.)
    void Abandon();

    // The resolved path of the target.
    const std::string& Target() const { return target_; }
    // 'name' (the file as the caller names it) as a message of this file's
    // failure names it: the folder whose listing failed as the last Open or
    // append looked its name up (UnreadName of StateFileRead.h, kept as the
    // failure left it: a later lookup of the name that succeeds forgets
    // it), else 'name'.
    std::string Named(const std::string& name) const { return unread_.empty() ? name : unread_; }

private:
    bool Append(const char* name, bool* existed, bool endLastLine);
    // A new version that could not be written ('denied': for want of a
    // right) while a commit is open: the commit refuses, or leaves an
    // optional file out.
    void Unwritten(bool denied = false);

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    std::string unread_;  // the folder whose listing failed as the name was looked up; "" for none
    bool failed_ = false;
    bool unreadable_ = false;
    bool staged_ = false;  // the new version waits for the run's commit
    bool optional_ = false;
    bool optionalWhenDenied_ = false;
    bool leftOut_ = false;
    bool last_ = false;
};

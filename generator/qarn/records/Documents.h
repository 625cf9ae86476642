// The campaign's documents that the simulator shows: war diary, air
// victories, summary, personnel news and the campaign's copy of the hall of
// fame ("<name>.txt" in the campaign folder), and their index "Documents.dat".
//
// None of these stops the run: a document that cannot be written, or is
// there but cannot be read now, is left out, and said (LogLeftOut); while a
// run's commit is open, it is left out of the commit for the rest of the
// run, its old version standing (FileCommit.h).
// Appends replace a document whole (StateFile).
#pragma once

#include <string>

class StateFile;

// Why an optional file is left out: it cannot be written, or it is there
// but cannot be read now (its lines would be lost).
enum class LeftOutBy { kWrite, kRead };

// "Can't write " or "Can't read " and the path ('named' instead when
// given: the folder whose listing failed as its name was looked up), then
// what was left out: "Logbook left out" for a logbook, "Hall of fame left
// out" for a hall of fame, else "Document left out".
void LogLeftOut(const std::string& path, LeftOutBy by = LeftOutBy::kWrite, const std::string& named = std::string());
// The same for a file the run writes, as 'file' names it (StateFile::Named).
void LogLeftOut(const StateFile& file, const std::string& path);
// The same for an append that could not start (StateFile::OpenAppending):
// by a read when the file could not be read.
void LogAppendLeftOut(const StateFile& file, const std::string& path);

// Appends the text to "<campaignDir><name>.txt"; a new document starts with
// the text of the key "title<name>" and a line end. The title is drawn
// whenever the document is new to the undisturbed run, written or not.
void AppendDocument(const char* campaignDir, const char* name, const char* text);

// Appends to 'target' a dashed line and every line of 'source' that does not
// begin with "SOUND"; nothing when either file cannot be opened.
void AppendDiaryFile(const char* target, const char* source);

// Rewrites "Documents.dat": one line "<file> <title>" for each document that
// exists, in the order war diary, air victories, summary, personnel, hall of
// fame. The titles are drawn as in the undisturbed run, for the documents
// the run left out too ('hallOfFameHeldBack': the campaign's copy of the
// hall of fame, which a hall that cannot be read leaves out), whether or not
// the index can be written.
void WriteDocumentsList(const char* campaignDir, bool hallOfFameHeldBack = false);

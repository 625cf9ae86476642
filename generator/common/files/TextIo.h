// Text files as the simulator's platform writes them: lines end in CR LF.
// Files are opened in binary; these calls do what a text-mode stream does
// there, so the same bytes come out on every system.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

// Opens a text file for reading (a Windows-style name, relative names from
// the working folder) as the run sees it (OpenForReading: a new version
// waiting in the run's commit, else the file), past a leading UTF-8
// byte-order mark, which many editors write and which is read as nothing.
// Null when the file does not open (a folder never does), and when text that
// begins with the mark's first byte alone cannot be read again from its
// start (the seek back failed). The stream keeps the name, for the stop of
// a read that fails (below), and where its text begins.
std::FILE* OpenTextFile(const char* name);
// The same step for a file read again from its start (after a rewind):
// false when the seek back failed, the stream then at no known place.
bool SkipByteOrderMark(std::FILE* file);
// Where the text of a stream OpenTextFile opened begins: 3 past a
// byte-order mark, else 0 (no seek asked of the system).
int64_t TextStart(std::FILE* file);

// A stream back to its first byte (RewindOrStop: a byte-order mark read as
// bytes) or to its text's start (RewindTextOrStop, past a mark).
// A seek that fails leaves the stream where the system left it, to read on
// from there as if from the start: it is a failed read, and stops the run
// as ReadText's does (StopUnreadableStateFile: "Can't read <name>: nothing
// changed").
void RewindOrStop(std::FILE* file);
void RewindTextOrStop(std::FILE* file);

// Writes a text with each "\n" as "\r\n". Returns false when a write failed.
bool WriteText(std::FILE* file, const char* text);

// A read that fails (an I/O error: ferror) is never the end of the file:
// what was read before it is not the file, and written back or acted on it
// would lose or change the rest. ReadText and ReadLine stop the run on one
// (StopUnreadableStateFile of StateFileRead.h: "Can't read <name>: nothing
// changed", the name OpenTextFile was given); a reader that reads a stream
// its own way (fgetc, fread) calls StopIfReadFailed after its reads. Only a
// reader that can do without the file (a document, a copy in the log), or
// one that reads a stream not opened by OpenTextFile (whose name the stop
// would not know), asks TryReadText or TryReadLine, which tell the failure
// from the end.
void StopIfReadFailed(std::FILE* file);

// fgets that gives "\r\n" as "\n" (a lone "\r" stays). Like fgets, a line
// longer than size - 1 arrives in pieces, and a piece that holds a NUL reads
// as the text before it. Null at the end of the file.
char* ReadText(char* buffer, int size, std::FILE* file);

// One whole line, "\r\n" given as "\n" (the "\n" is kept; the last line of a
// file may have none). A NUL ends the line's text, as for the C string
// functions, not the line: the rest of it to its end is passed over (a last
// line without its end whose text is empty so is none). False at the end of
// the file.
bool ReadLine(std::FILE* file, std::string& line);
// The same, and whether the bytes read held a NUL ('heldNul'; also when
// they read as no line: a last line without its end that begins with one),
// for a reader that refuses such a line.
bool ReadLine(std::FILE* file, std::string& line, bool& heldNul);

enum class TextRead { kText, kEnd, kFailed };
// ReadText and ReadLine that return a failed read (nothing of the piece or
// line given) instead of stopping.
TextRead TryReadText(char* buffer, int size, std::FILE* file);
TextRead TryReadLine(std::FILE* file, std::string& line);

// A line without its final "\n".
std::string WithoutLineEnd(const char* line);

// vsnprintf into a string of any length; for the program's own formats only
// (texts from data files go through FormatText).
std::string PrintToString(const char* format, std::va_list args);

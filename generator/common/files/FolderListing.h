// A folder's listing as FindFirstFileA and FindNextFileA give it, with their
// failures told apart: only "no such file or folder" (at the first call) and
// "no more files" end a listing. Any other failure, at its start or part
// way (an I/O error, no right to read the folder), is a failed read, never
// an empty or a shorter folder.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;  // as the folder spells it
    bool folder = false;
};

// The entries of 'folder' (a Windows-style name with its separator at its
// end, "" for the working folder) that match 'pattern' ("*.*", "*.staged").
// False when the listing failed: 'entries' then holds what was read before.
bool ListFolder(const std::string& folder, const char* pattern, std::vector<FolderEntry>& entries);

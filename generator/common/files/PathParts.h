// The parts of a Windows-style file name, as the run time's _splitpath gives
// them: "C:\Qarn\Kursk.DB" has the drive "C:", the directory "\Qarn\" (with
// its final separator), the base name "Kursk" and the extension ".DB".
// Either '\\' or '/' separates folders.
#pragma once

#include <string>

struct PathParts {
    std::string drive;
    std::string directory;
    std::string baseName;
    std::string extension;

    // Drive and directory: the folder with its final separator.
    std::string Folder() const { return drive + directory; }
};

PathParts SplitPath(const std::string& path);

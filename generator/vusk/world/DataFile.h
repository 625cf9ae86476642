// The installation's data tables of Vusk ("Vusk\Maps\...", "Vusk\Towns\..."):
// text files read line by line, each line without its line end and its
// outer blanks; empty lines and lines beginning with ";" are passed over.
// A file that does not open, or a line that does not parse, stops the run
// with the code its reader gives.
#pragma once

#include "common/files/LineReader.h"

#include <cstdint>
#include <string>

namespace mp {

class DataFile {
public:
    // Opens the file (a Windows-style name from the working folder); a file
    // that does not open stops the run: "Error - can't open %s".
    DataFile(const std::string& path, int32_t failCode);

    // The next line that holds data; false at the end of the file.
    bool Next();
    const std::string& Text() const { return text_; }
    const std::string& Path() const { return path_; }

    // Stops the run: "<path>: can't parse <line>".
    [[noreturn]] void Refuse() const;
    // Stops the run: "<path>: <found> <what>, <expected> expected".
    [[noreturn]] void RefuseCount(const char* what, int32_t found, int32_t expected) const;

private:
    std::string path_;
    int32_t failCode_;
    LineReader lines_;
    std::string text_;
};

}  // namespace mp

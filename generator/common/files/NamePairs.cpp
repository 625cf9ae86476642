#include "common/files/NamePairs.h"

#include "common/files/LineReader.h"
#include "common/text/TextScanner.h"

bool ReadNamePairs(const char* path, std::vector<NamePair>& pairs, std::vector<std::string>* badLines) {
    // There but unreadable stops the run: read as missing, the run would
    // write the towns' own names.
    LineReader lines(std::string(path ? path : ""), LineReader::kStateFile);
    if (!lines.IsOpen()) return false;
    while (lines.Next()) {
        const std::string& text = lines.Text();
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        TextScanner s(text.c_str());
        NamePair pair;
        if (s.Word(pair.key, text.size()) && s.Literal(" ") && s.Until(pair.text, "")) {
            pairs.push_back(std::move(pair));
        } else if (badLines) {
            badLines->push_back(text);
        }
    }
    return true;
}

#include "qarn/records/Documents.h"

#include "qarn/messages/MessageTable.h"

#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/TextIo.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Document {
    const char* file;
    const char* titleKey;
};

const Document kDocuments[] = {
    {"WarDiary.txt", "fileWarDiary"},   {"AirKills.txt", "fileAirKills"}, {"Summary.txt", "fileSummary"},
    {"Personnel.txt", "filePersonnel"}, {"HallOfFame.txt", "fileHall"},
};

// A document another program holds for a moment is still listed.
bool Exists(const std::string& path) { return StateFileExists(path.c_str()); }

}  // namespace

void AppendDocument(const char* campaignDir, const char* name, const char* text) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir) + name + ".txt";
    // An append that replaces the document whole, as the run's other files.
    StateFile file;
    file.SetOptional();
    bool existed = false;
    if (!file.OpenAppending(path.c_str(), &existed)) return;
    if (!existed) {
        // The title is the text of "title" joined with the document's name
        // ("titlePersonnel", "titleAirKills"), the document's first line.
        const std::string title = TheMessages.GetExpanded((std::string("title") + name).c_str());
        file.Write((title + "\n").c_str());
    }
    file.Write(text ? text : "");
    file.Commit();
}

void AppendDiaryFile(const char* target, const char* source) {
    std::FILE* in = OpenTextFile(source);
    if (!in) return;
    StateFile out;
    out.SetOptional();
    if (!out.OpenAppending(target)) {
        std::fclose(in);
        return;
    }
    out.Write("-------------------------------------\n");
    std::string line;
    while (ReadLine(in, line)) {
        if (line.compare(0, 5, "SOUND") != 0) out.Write(line.c_str());
    }
    std::fclose(in);
    out.Commit();
}

void WriteDocumentsList(const char* campaignDir) {
    RequireContainedName(campaignDir);
    StateFile out;
    out.SetOptional();
    if (!out.Open((std::string(campaignDir) + "Documents.dat").c_str())) return;
    for (const Document& document : kDocuments) {
        if (!Exists(std::string(campaignDir) + document.file)) continue;
        const std::string title = TheMessages.GetExpanded(document.titleKey);
        out.Write((std::string(document.file) + " " + title + "\n").c_str());
    }
    out.Commit();
}

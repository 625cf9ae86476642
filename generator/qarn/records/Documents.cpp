#include "qarn/records/Documents.h"

#include "qarn/messages/MessageTable.h"

#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/files/TextIo.h"

#include "platform/PathResolve.h"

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

bool Exists(const std::string& path) {
    std::FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

}  // namespace

void AppendDocument(const char* campaignDir, const char* name, const char* text) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir) + name + ".txt";
    const bool isNew = !Exists(path);
    std::FILE* file = platform::OpenFile(path.c_str(), "ab");
    if (!file) return;
    if (isNew) {
        // The title is the text of "title" joined with the document's name
        // ("titlePersonnel", "titleAirKills"), the document's first line.
        const std::string title = TheMessages.GetExpanded((std::string("title") + name).c_str());
        WriteText(file, (title + "\n").c_str());
    }
    WriteText(file, text ? text : "");
    std::fclose(file);
}

void AppendDiaryFile(const char* target, const char* source) {
    std::FILE* in = OpenTextFile(source);
    if (!in) return;
    std::FILE* out = platform::OpenFile(target, "ab");
    if (!out) {
        std::fclose(in);
        return;
    }
    WriteText(out, "-------------------------------------\n");
    std::string line;
    while (ReadLine(in, line)) {
        if (line.compare(0, 5, "SOUND") != 0) WriteText(out, line.c_str());
    }
    std::fclose(out);
    std::fclose(in);
}

void WriteDocumentsList(const char* campaignDir) {
    RequireContainedName(campaignDir);
    StateFile out;
    if (!out.Open((std::string(campaignDir) + "Documents.dat").c_str())) return;
    for (const Document& document : kDocuments) {
        if (!Exists(std::string(campaignDir) + document.file)) continue;
        const std::string title = TheMessages.GetExpanded(document.titleKey);
        out.Write((std::string(document.file) + " " + title + "\n").c_str());
    }
    out.Commit();
}

#include "qarn/records/Documents.h"

#include "qarn/messages/MessageTable.h"

#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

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

// A document another program holds for a moment is still listed; one whether
// there cannot be told stops the run, nothing changed (listed or not, the
// index could be wrong).
bool Exists(const std::string& path) {
    const FileThere there = StateFileThere(path.c_str());
    if (there == FileThere::kUnknown) StopUnreadableStateFile(path.c_str());
    return there == FileThere::kYes;
}

bool EndsWithName(const std::string& path, const char* name) {
    const std::size_t length = std::strlen(name);
    if (path.size() < length) return false;
    const std::size_t at = path.size() - length;
    return (at == 0 || path[at - 1] == '\\' || path[at - 1] == '/') && ascii::EqualNoCase(path.c_str() + at, name);
}

}  // namespace

void LogLeftOut(const std::string& path, LeftOutBy by, const std::string& named) {
    LogText(by == LeftOutBy::kRead ? "Can't read " : "Can't write ");
    LogLine(named.empty() ? path.c_str() : named.c_str());
    if (EndsWithName(path, "logbook.dat")) {
        LogText("Logbook left out\n");
    } else if (EndsWithName(path, "HallOfFame.txt")) {
        LogText("Hall of fame left out\n");
    } else {
        LogText("Document left out\n");
    }
}

void LogLeftOut(const StateFile& file, const std::string& path) { LogLeftOut(path, LeftOutBy::kWrite, file.Named(path)); }

void LogAppendLeftOut(const StateFile& file, const std::string& path) {
    LogLeftOut(path, file.Unreadable() ? LeftOutBy::kRead : LeftOutBy::kWrite, file.Named(path));
}

void AppendDocument(const char* campaignDir, const char* name, const char* text) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir) + name + ".txt";
    // Left out before in this run: the undisturbed run has made it by now.
    const bool made = LeftOutNow(path.c_str());
    // An append that replaces the document whole, as the run's other files.
    StateFile file;
    file.SetOptional();
    bool existed = false;
    const bool opened = file.OpenAppending(path.c_str(), &existed);
    // For the title's draw only: one that could not be read is there; one
    // whose name could not be looked up (its folder's listing failed) may be
    // there in another spelling, and stops the run.
    if (!opened && file.Unreadable()) existed = Exists(path);
    // Deliberately drawn whether or not the document can be written: the
    // title draws a random number, and skipping it would change every later
    // draw of the run (the next mission). Its text is dropped then.
    std::string title;
    if (!existed && !made) {
        // The title is the text of "title" joined with the document's name
        // ("titlePersonnel", "titleAirKills"), the document's first line.
        title = TheMessages.GetExpanded((std::string("title") + name).c_str());
    }
    if (!opened) {
        LogAppendLeftOut(file, path);
        return;
    }
    if (!existed) file.Write((title + "\n").c_str());
    file.Write(text ? text : "");
    if (!file.Commit()) LogLeftOut(file, path);
}

void AppendDiaryFile(const char* target, const char* source) {
    // A text that is there but cannot be read now (or whose name cannot be
    // looked up): the diary is left out, as one that cannot be written.
    std::FILE* in = nullptr;
    std::string named;
    if (OpenStateFile(source, in, &named) == StateRead::kUnreadable) LogLeftOut(source, LeftOutBy::kRead, named);
    if (!in) return;
    StateFile out;
    out.SetOptional();
    if (!out.OpenAppending(target)) {
        std::fclose(in);
        LogAppendLeftOut(out, target);
        return;
    }
    out.Write("-------------------------------------\n");
    std::string line;
    TextRead read;
    while ((read = TryReadLine(in, line)) == TextRead::kText) {
        if (line.compare(0, 5, "SOUND") != 0) out.Write(line.c_str());
    }
    std::fclose(in);
    // A text that fails on the way is left out as one that cannot be opened.
    if (read == TextRead::kFailed) {
        out.Abandon();
        LogLeftOut(source, LeftOutBy::kRead);
        return;
    }
    if (!out.Commit()) LogLeftOut(out, target);
}

void WriteDocumentsList(const char* campaignDir, bool hallOfFameHeldBack) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir) + "Documents.dat";
    StateFile out;
    out.SetOptional();
    const bool opened = out.Open(path.c_str());
    if (!opened) LogLeftOut(out, path);
    // The titles are drawn as the undisturbed run draws them, whether or not
    // the index or a document the run left out is written (their lines are
    // dropped then), so that no later draw changes.
    for (const Document& document : kDocuments) {
        const std::string file = std::string(campaignDir) + document.file;
        const bool there = Exists(file);
        const bool heldBack = hallOfFameHeldBack && std::strcmp(document.file, "HallOfFame.txt") == 0;
        if (!there && !heldBack && !LeftOutNow(file.c_str())) continue;
        const std::string title = TheMessages.GetExpanded(document.titleKey);
        if (there) out.Write((std::string(document.file) + " " + title + "\n").c_str());
    }
    if (opened && !out.Commit()) LogLeftOut(out, path);
}

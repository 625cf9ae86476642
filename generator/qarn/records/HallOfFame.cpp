#include "qarn/records/HallOfFame.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/records/Documents.h"

#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <string>

namespace {

const char kHallOfFameFile[] = "Qarn\\HallOfFame.txt";
// Lines are read in pieces of up to 511 characters.
const int kLineSize = 512;

std::string EntryLine(int32_t score, const char* text) {
    char number[16];
    std::snprintf(number, sizeof number, "%d ", score);
    return number + std::string(text) + "\n";
}

}  // namespace

void HallOfFame::Read() {
    std::FILE* file = nullptr;
    // Held back: said by the step that uses it.
    heldBackBy = HeldBackBy(kHallOfFameFile);
    std::string named;
    unreadable = !heldBackBy.empty() || OpenStateFile(kHallOfFameFile, file, &named) == StateRead::kUnreadable;
    if (unreadable) {
        if (heldBackBy.empty()) LogLeftOut(kHallOfFameFile, LeftOutBy::kRead, named);
        return;
    }
    if (!file) return;
    count = 0;
    char line[kLineSize];
    TextRead read = TextRead::kEnd;
    while (count < kMaxEntries && (read = TryReadText(line, sizeof line, file)) == TextRead::kText) {
        TextScanner s(line);
        int32_t score = 0;
        std::string text;
        if (!s.Int(score) || !s.Literal(" ") || !s.Until(text, "\n")) break;
        entries[count].score = score;
        CopyText(entries[count].text, text.c_str());
        ++count;
    }
    // A read that fails on the way: the careers not read would be lost.
    unreadable = read == TextRead::kFailed;
    std::fclose(file);
    if (unreadable) LogLeftOut(kHallOfFameFile, LeftOutBy::kRead);
}

void HallOfFame::WriteCampaignCopy(const char* campaignDir) const {
    RequireContainedName(campaignDir);
    // Deliberately drawn whether or not the copy is written (a hall that
    // cannot be read or is held back, a copy that cannot be written): no
    // later draw of the run changes.
    const std::string title = TheMessages.GetExpanded("titleHall");
    const std::string record = TheMessages.GetExpanded("recHall");
    if (!heldBackBy.empty()) LogLeftOut(kHallOfFameFile, LeftOutBy::kRead);
    if (unreadable) return;
    const std::string name = std::string(campaignDir) + "HallOfFame.txt";
    StateFile file;
    file.SetOptional();
    if (!file.Open(name.c_str())) {
        LogLeftOut(file, name);
        return;
    }
    file.Write((title + "\n\n").c_str());
    for (int i = 0; i < count && i < kMaxEntries; ++i) {
        char place[16];
        std::snprintf(place, sizeof place, "%d. ", i + 1);
        file.Write((place + std::string(entries[i].text) + "\n").c_str());
    }
    file.Write("\n\n");
    file.Write(("* " + record + "\n").c_str());
    if (!file.Commit()) LogLeftOut(file, name);
}

void HallOfFame::Insert(int32_t score, const char* text) const {
    // One entry is one line: a line break in the text would end the list
    // for the next reader and lose the entries below it.
    std::string entry = text ? text : "";
    for (char& c : entry) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (entry.size() >= sizeof entries[0].text) entry.resize(sizeof entries[0].text - 1);
    // A held-back list, or one that is there but could not be read, refuses
    // the run's commit rather than lose the line (its retry adds it).
    if (!heldBackBy.empty()) StopUnreadableStateFile(heldBackBy.c_str());
    if (unreadable) StopUnreadableStateFile(kHallOfFameFile);

    // A career's line, which no later run would add: left out only when
    // the list cannot be written at all; any other failure fails the run,
    // nothing changed, and its retry adds it.
    StateFile out;
    out.SetOptionalWhenDenied();
    if (!out.Open(kHallOfFameFile)) {
        if (out.LeftOut()) LogLeftOut(out, kHallOfFameFile);
        return;
    }
    int written = 0;
    bool placed = false;
    for (int i = 0; i < count && i < kMaxEntries && written < kMaxEntries; ++i) {
        if (!placed && entries[i].score < score) {
            out.Write(EntryLine(score, entry.c_str()).c_str());
            placed = true;
            if (++written == kMaxEntries) break;
        }
        out.Write(EntryLine(entries[i].score, entries[i].text).c_str());
        ++written;
    }
    if (!placed && written < kMaxEntries) out.Write(EntryLine(score, entry.c_str()).c_str());
    if (!out.Commit() && out.LeftOut()) LogLeftOut(out, kHallOfFameFile);
}

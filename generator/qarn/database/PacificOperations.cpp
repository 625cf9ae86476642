#include "qarn/database/PacificOperations.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/Operations.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/DbMacros.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxMacroName = 19;
constexpr std::size_t kMaxMacroText = 255;
constexpr std::size_t kMaxWords = 19;
constexpr std::size_t kMaxWord = 79;
constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);

// The element words of both groups, and the group that alone knows a word.
enum class OnlyIn : uint8_t { Both, Usn, Ijn };

struct PacificElement {
    const char* word;
    int32_t code;
    OnlyIn group;
};

const PacificElement kPacificElements[] = {
    {"Y", ElementCode::Y, OnlyIn::Both},     {"U", ElementCode::U, OnlyIn::Both},
    {"N", ElementCode::N, OnlyIn::Both},     {"Bx", ElementCode::Bx, OnlyIn::Both},
    {"nBx", ElementCode::nBx, OnlyIn::Both}, {"Ff", ElementCode::Ff, OnlyIn::Both},
    {"nFf", ElementCode::nFf, OnlyIn::Both}, {"F", ElementCode::F, OnlyIn::Both},
    {"nF", ElementCode::nF, OnlyIn::Both},   {"aF", ElementCode::aF, OnlyIn::Both},
    {"A", ElementCode::A, OnlyIn::Both},     {"B", ElementCode::B, OnlyIn::Both},
    {"nB", ElementCode::nB, OnlyIn::Both},   {"hB", ElementCode::hB, OnlyIn::Usn},
    {"dB", ElementCode::dB, OnlyIn::Both},   {"fB", ElementCode::fB, OnlyIn::Both},
    {"aB", ElementCode::aB, OnlyIn::Both},   {"T", ElementCode::T, OnlyIn::Both},
    {"R", ElementCode::R, OnlyIn::Both},     {"P", ElementCode::P, OnlyIn::Both},
    {"H", ElementCode::H, OnlyIn::Both},     {"Hr", ElementCode::Hr, OnlyIn::Both},
    {"Br", ElementCode::Br, OnlyIn::Both},   {"nBr", ElementCode::nBr, OnlyIn::Both},
    {"K", ElementCode::K, OnlyIn::Ijn},      {"Kr", ElementCode::Kr, OnlyIn::Ijn},
};

// The code messages name the European groups, as the Pacific reader always has.
const GroupGrammar kUsnGroup{1, "USN", "VVS", PacificElementCode};
const GroupGrammar kIjnGroup{2, "IJN", "LW", PacificElementCode};

// The four transfer objectives flag no presence.
bool IsTransfer(int32_t opCode) { return opCode >= kFirstPacificOpCode && opCode < kFirstPacificOpCode + 4; }

// The inherited file named on the header line; empty for none.
std::string InheritedName(const std::string& header, const PacificOperationsRead& read) {
    TextScanner s(header.c_str());
    std::string names[3];
    int n = s.Literal("[Operations] <<") ? ScanOperationsFiles(s, names) : 0;
    const std::size_t init = header.find("(Init) <<");
    if (init != std::string::npos) {
        if (read.newCampaign) {
            TextScanner initial(header.c_str() + init + std::strlen("(Init) <<"));
            std::string initNames[3];
            n = ScanOperationsFiles(initial, initNames);
            for (int i = 0; i < 3; ++i) names[i] = initNames[i];
        } else {
            // Later reads keep the first name after the header word; a line
            // with no such name reads the database's own operations.
            n = 1;
        }
    }
    return ChooseOperationsFile(names, n, read.difficulty);
}

// [Macros] of the inherited file, from its header (the current line) to the
// next line that begins with "[", which is left current.
void ReadMacrosSection(DatabaseFile& file, CampaignContext& context) {
    context.dbMacroCount = 0;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        // "%s %[^\n]"
        TextScanner s(file.Text());
        std::string name, text;
        if (!s.Word(name, kMaxMacroName) || !(s.Literal(" "), s.Until(text, "\n")) || text.size() > kMaxMacroText) {
            DatabaseStop("Cannot parse macro description", QuotedLine(file.Line()), "\n");
        }
        if (context.dbMacroCount == CampaignContext::kMaxDbMacros) DatabaseStop("Error - more than 100 macros\n");
        DbMacro& macro = context.dbMacros[context.dbMacroCount++];
        CopyText(macro.name, name.c_str());
        CopyText(macro.text, text.c_str());
    }
}

// A kept line must fit the reader's fields.
void CheckFields(const std::string& text, const std::vector<std::string>& words) {
    if (text.size() >= sizeof OperationRecord::text) DatabaseStop("Operation line too long: ", QuotedLine(text), "\n");
    if (words.size() > kMaxWords) DatabaseStop("Too many words in operation: ", QuotedLine(text), "\n");
    for (const std::string& word : words) {
        if (word.size() > kMaxWord) DatabaseStop("Operation word too long: ", word, "\n");
    }
}

// One operation line, expanded, into the record; false when it is skipped.
bool ReadOperationLine(const std::string& line, OperationRecord& record, bool roomLeft, CampaignContext& context,
                   bool carrierPlayer) {
    const std::string text = ExpandDBMacro(context, line.c_str(), carrierPlayer);
    CopyText(record.text, text.c_str());
    const std::vector<std::string> words = SplitWords(text);
    // A macro with no alternative for today empties its line; a line of
    // blanks holds no operation either.
    if (words.empty()) return false;

    Validity validity;
    if (ScanValidity(WordAt(words, 1).c_str(), validity) && !ValidityHolds(validity, context.date, carrierPlayer)) {
        return false;
    }
    if (!roomLeft) DatabaseStop("Error - more than 1000 operations\n");
    CheckFields(text, words);

    record.opCode = PacificOperationCode(words[0].c_str());
    if (record.opCode >= 0 && !IsTransfer(record.opCode)) context.opAvailable[PresenceSlot(record.opCode)] = 1;

    ReadOperationGroups(record, words, kUsnGroup, kIjnGroup);
    return true;
}

}  // namespace

int32_t PacificElementCode(const char* word, bool firstGroup) {
    if (!word) return 0;
    for (const PacificElement& element : kPacificElements) {
        if (std::strcmp(element.word, word) != 0) continue;
        if (element.group == OnlyIn::Usn && !firstGroup) return 0;
        if (element.group == OnlyIn::Ijn && firstGroup) return 0;
        return element.code;
    }
    return 0;
}

int32_t PacificOperationCode(const char* name) {
    const int32_t opCode = GetPacificOpCode(name);
    if (opCode >= 0) return opCode;
    const bool landing = name && (std::strcmp(name, "oUsDDayPara") == 0 || std::strcmp(name, "oUsDDay") == 0);
    return landing ? GetOpCode(name) : -1;
}

void ReadOperationsSection(DatabaseFile& file, CampaignContext& context, const PacificOperationsRead& read) {
    if (!file.Begins("[Operations]")) DatabaseStop("Error - [Operations] header was expected\n");
    const std::string inherited = InheritedName(file.Line(), read);
    if (!inherited.empty()) {
        RequireContainedName(inherited.c_str());
        const std::string path = read.folder + inherited;
        LogText("Inherits operations from ");
        LogText(path.c_str());
        LogText("\n");
        if (!file.Open(path.c_str())) DatabaseStop("Error - can't open ", path, "\n");
        while (file.Next()) {
            if (file.Begins("[Macros]")) ReadMacrosSection(file, context);
            if (file.Begins("[Operations]")) break;
        }
    }

    // Records beyond the last one are never written: a line read when all are
    // taken goes into a spare record and stops the run if it is kept.
    OperationRecord spare;
    context.operationCount = 0;
    while (file.Next()) {
        const bool roomLeft = context.operationCount < CampaignContext::kMaxOperations;
        OperationRecord& record = roomLeft ? context.operations[context.operationCount] : spare;
        if (ReadOperationLine(file.Line(), record, roomLeft, context, read.carrierPlayer)) ++context.operationCount;
    }
}

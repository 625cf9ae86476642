#include "qarn/database/Operations.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/objectives/EuropeObjectives.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxPlanesPerElement = 39;
constexpr int32_t kMaxElements = 10;
constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);

struct ElementWord {
    const char* word;
    int32_t code;
};

// The European groups' element words; "hB" only in the first group.
const ElementWord kEuropeElements[] = {
    {"Y", ElementCode::Y},   {"U", ElementCode::U},   {"Z", ElementCode::Z},   {"Bx", ElementCode::Bx},
    {"By", ElementCode::By}, {"Bz", ElementCode::Bz}, {"F", ElementCode::F},   {"A", ElementCode::A},
    {"B", ElementCode::B},   {"hB", ElementCode::hB}, {"dB", ElementCode::dB}, {"fB", ElementCode::fB},
    {"aB", ElementCode::aB}, {"T", ElementCode::T},   {"R", ElementCode::R},   {"P", ElementCode::P},
};

// The presence slots that are not the OpCode minus 4.
struct SwappedSlot {
    int32_t opCode;
    int32_t slot;
};
const SwappedSlot kSwappedSlots[] = {
    {79, 76}, {80, 75},  // oUsDDayPara, oUsDDay
    {84, 81}, {85, 80},  // oRuVerify, oDeRescue
    {88, 83}, {87, 84},  // oRuIceRoad, oDeIceRoad
    {90, 85}, {89, 86},  // oRuLadoga, oDeLadoga
};

// The inherited file by the header's names and the mission difficulty; empty
// when the header names none.
std::string InheritedName(const std::string& header, int32_t difficulty) {
    TextScanner s(header.c_str());
    std::string names[3];
    const int n = s.Literal("[Operations] <<") ? ScanOperationsFiles(s, names) : 0;
    return ChooseOperationsFile(names, n, difficulty);
}

const GroupGrammar kVvsGroup{1, "VVS", "VVS", EuropeElementCode};
const GroupGrammar kLwGroup{2, "LW", "LW", EuropeElementCode};

// The group's elements from word i on, up to 'end' or the word 'endWord'
// (none for the last group). Leaves i at the word that ended the group.
void ReadElementGroup(OpGroup& group, const GroupGrammar& grammar, const std::vector<std::string>& words,
                      std::size_t& i, std::size_t end, const char* endWord) {
    const std::string name = grammar.name;
    group.side = grammar.side;
    group.count = 0;
    group.naval = 0;
    for (; i < end && !(endWord && words[i] == endWord); ++i) {
        const std::string& word = words[i];
        TextScanner s(word.c_str());
        int32_t planes = 0;
        std::string element;
        if (!s.Int(planes) || !s.Word(element, kAnyLength)) {
            DatabaseStop(("Invalid " + name + " element: ").c_str(), word, "\n");
        }
        if (planes < 0 || planes > kMaxPlanesPerElement) {
            DatabaseStop(("Invalid " + name + " element number: ").c_str(), word, "\n");
        }
        const int32_t code = grammar.code(element.c_str(), grammar.side == 1);
        if (code == 0) {
            DatabaseStop((std::string("Invalid ") + grammar.codeName + " element code: ").c_str(), element, "");
        }
        if (group.count == kMaxElements) DatabaseStop(("Too many " + name + " elements: ").c_str(), word, "\n");
        group.kind[group.count] = code;
        group.number[group.count] = planes;
        // Reading: the flag's two statements disagree (N alone; N or any n-word): the n-words count too, so
        // that a group of carrier elements is naval, as the task force builder reads the flag.
        if (IsNavalElement(code)) group.naval = 1;
        ++group.count;
    }
}

// One operation line into the record; false when the line is skipped.
bool ReadOperation(const std::string& line, OperationRecord& record, CampaignContext& context, CampaignDate date) {
    CopyText(record.text, line.c_str());
    const std::vector<std::string> words = SplitWords(line);

    if (line.find_first_of("YUZ") == std::string::npos) {
        LogText("Groups Y, U or Z not specified - line ignored");
        LogText(QuotedLine(line).c_str());
        LogText("\n");
        return false;
    }

    TextScanner span(WordAt(words, 1).c_str());
    int32_t from = 0, to = 0;
    if (span.Int(from) && span.Literal(":") && span.Int(to) && (date < from || date > to)) return false;

    const std::string& objective = WordAt(words, 0);
    const int32_t opCode = GetOpCode(objective.c_str());
    if (opCode >= 0) {
        record.opCode = opCode;
        if (opCode >= 4) context.opAvailable[PresenceSlot(opCode)] = 1;
    } else if (!BeginsWith(line.c_str(), "[Operation")) {
        DatabaseStop("Operation code not valid ", objective, "\n");
    }

    ReadOperationGroups(record, words, kVvsGroup, kLwGroup);
    return true;
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    const char* const blanks = " \t\n\r\v\f";
    std::size_t start = line.find_first_not_of(blanks);
    while (start != std::string::npos) {
        const std::size_t end = line.find_first_of(blanks, start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

const std::string& WordAt(const std::vector<std::string>& words, std::size_t i) {
    static const std::string absent;
    return i < words.size() ? words[i] : absent;
}

int ScanOperationsFiles(TextScanner& scanner, std::string (&names)[3]) {
    int n = 0;
    while (n < 3 && scanner.Word(names[n], kAnyLength)) ++n;
    return n;
}

std::string ChooseOperationsFile(const std::string (&names)[3], int n, int32_t difficulty) {
    if (n <= 0) return std::string();
    if (n >= 2 && difficulty == 0) return names[1];
    if (n == 3 && difficulty == 2) return names[2];
    return names[0];
}

void ReadOperationGroups(OperationRecord& record, const std::vector<std::string>& words, const GroupGrammar& first,
                         const GroupGrammar& second) {
    if (WordAt(words, 2) != first.name) {
        DatabaseStop("Invalid param ", WordAt(words, 2), (std::string(", ") + first.name + " expected\n").c_str());
    }
    std::size_t i = 3;
    ReadElementGroup(record.red, first, words, i, words.size() - 1, second.name);
    if (WordAt(words, i) != second.name) {
        DatabaseStop("Invalid param ", WordAt(words, i), (std::string(", ") + second.name + " expected\n").c_str());
    }
    ++i;
    ReadElementGroup(record.blue, second, words, i, words.size(), nullptr);
}

// Not N alone: a group of n-words only (nF, nB) flies from carriers too, and
// mission generation tests the flag for its carrier rules.
bool IsNavalElement(int32_t code) {
    return code == ElementCode::N || code == ElementCode::nBx || code == ElementCode::nFf || code == ElementCode::nF ||
           code == ElementCode::nB || code == ElementCode::nBr;
}

int32_t EuropeElementCode(const char* word, bool firstGroup) {
    if (!word) return 0;
    for (const ElementWord& element : kEuropeElements) {
        if (std::strcmp(element.word, word) != 0) continue;
        return element.code == ElementCode::hB && !firstGroup ? 0 : element.code;
    }
    return 0;
}

int32_t PresenceSlot(int32_t opCode) {
    if (opCode < 4) return -1;
    for (const SwappedSlot& swapped : kSwappedSlots) {
        if (swapped.opCode == opCode) return swapped.slot;
    }
    return opCode - 4;
}

void ReadOperations(DatabaseFile& file, CampaignContext& context, const std::string& folder, CampaignDate date,
                    int32_t difficulty) {
    if (!file.Begins("[Operation")) DatabaseStop("Error - [Operations] header was expected\n");
    const std::string inherited = InheritedName(file.Line(), difficulty);
    if (!inherited.empty()) {
        RequireContainedName(inherited.c_str());
        const std::string path = folder + inherited;
        LogText("Inherits operations from ");
        LogText(path.c_str());
        LogText("\n");
        if (!file.Open(path.c_str())) DatabaseStop("Error - can't open ", path, "\n");
        while (file.Next() && !file.Begins("[Operations]")) {
        }
    }

    // Records beyond the last one are never written: a line read when all are
    // taken goes into a spare record and stops the run if it is accepted.
    OperationRecord spare;
    context.operationCount = 0;
    while (file.Next()) {
        const bool roomLeft = context.operationCount < CampaignContext::kMaxOperations;
        OperationRecord& record = roomLeft ? context.operations[context.operationCount] : spare;
        if (!ReadOperation(file.Line(), record, context, date)) continue;
        if (!roomLeft) DatabaseStop("Error - more than 1000 operations\n");
        if (file.Line().size() >= sizeof record.text) DatabaseStop("Operation line too long: ", QuotedLine(file.Line()), "\n");
        ++context.operationCount;
    }
}

// The [Operations] section of a European or Eastern war database: one
// operation a line, "objective from:to VVS <elements> LW <elements>", each
// element a number of planes (0 to 39) directly followed by its element word
// ("4Y"). The section runs to the end of its file.
//
// The header "[Operations] <<A B C" takes the operations of another database
// of the same folder instead (A, B or C by the mission difficulty, one level
// only).
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DatabaseFile;
class TextScanner;
struct CampaignContext;
struct OperationRecord;

// Element codes (OpGroup::kind), one numbering for both theatres.
namespace ElementCode {
enum : int32_t {
    Y = 1, U = 2, N = 3, Z = 4, Bx = 5, nBx = 6, Ff = 7, nFf = 8, By = 9, Bz = 10, F = 11, nF = 12, aF = 13,
    A = 14, B = 15, nB = 16, hB = 17, dB = 18, fB = 19, aB = 20, T = 21, R = 22, P = 23, H = 24, Hr = 25,
    Br = 26, nBr = 27, K = 28, Kr = 29,
};
}  // namespace ElementCode

// The element code of a word in a European group (case counts): the first
// group ("VVS") knows Y U Z Bx By Bz F A B hB dB fB aB T R P, the second
// ("LW") the same without hB. 0 for any other word. The Pacific's groups:
// PacificOperations.h.
int32_t EuropeElementCode(const char* word, bool firstGroup);

// The carrier elements: N and the words that begin with "n" (nBx, nFf, nF,
// nB, nBr). Only the Pacific groups know them, so only a Pacific group is
// ever naval.
bool IsNavalElement(int32_t code);

// The blank-separated words of a line.
std::vector<std::string> SplitWords(const std::string& line);
// Word i of the words; the empty text when the line has fewer.
const std::string& WordAt(const std::vector<std::string>& words, std::size_t i);

// Up to three file names after the text that 'scanner' stands at ("%s %s
// %s"); their number.
int ScanOperationsFiles(TextScanner& scanner, std::string (&names)[3]);
// The operations file of n (0 to 3) names for the mission difficulty (0
// Easy, 1 Normal, 2 Hard): one name serves every level; of two, Easy takes
// the second; of three, Easy the second and Hard the third; the first
// otherwise. Empty for none.
std::string ChooseOperationsFile(const std::string (&names)[3], int n, int32_t difficulty);

// The grammar of one side's group on an operation line.
struct GroupGrammar {
    int32_t side;
    const char* name;      // the word that opens the group ("VVS", "USN"), also in its messages
    const char* codeName;  // in the code message ("VVS", "LW")
    int32_t (*code)(const char* word, bool firstGroup);  // 0 for a word the group refuses
};

// The two groups of an operation line from its third word on: the first
// group's own name ("VVS", "USN"), its elements up to the second group's name
// ("LW", "IJN") or the line's last word, that name, and the second group's
// elements to the line's end. Each element is a number of planes (0 to 39)
// directly followed by an element word; a naval element (IsNavalElement)
// marks its group naval.
// Stops the run: "Invalid param %s, <name> expected\n" for a missing group
// name, "Invalid <name> element: %s\n", "Invalid <name> element number:
// %s\n", "Invalid <codeName> element code: %s", "Too many <name> elements:
// %s\n".
void ReadOperationGroups(OperationRecord& record, const std::vector<std::string>& words, const GroupGrammar& first,
                         const GroupGrammar& second);

// The objectivePresent slot of an OpCode of 4 or more: the OpCode minus 4,
// except for four swapped pairs (oUsDDayPara 76, oUsDDay 75, oRuVerify 81,
// oDeRescue 80, oRuIceRoad 83, oDeIceRoad 84, oRuLadoga 85, oDeLadoga 86).
// -1 for the transfers 0 to 3.
int32_t PresenceSlot(int32_t opCode);

// The [Operations] step of ReadDB: the current line is the section's header.
// Fills operationCount, operations and the presence slots of opAvailable. The
// database's folder prefixes an inherited file's name; 'date' is the date the
// lines' spans are tested against; 'difficulty' is 0 Easy, 1 Normal, 2 Hard.
// Leaves the file it read last at its end. Every error stops the run.
void ReadOperations(DatabaseFile& file, CampaignContext& context, const std::string& folder, CampaignDate date,
                    int32_t difficulty);

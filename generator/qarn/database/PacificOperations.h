// The [Operations] section of a Pacific war database and the [Macros] of the
// file it inherits: one operation a line,
//     <objective> <from>:<to>:<letters> USN <elements> IJN <elements>
// each element a number of planes (0 to 39) directly followed by its element
// word ("4F", "12nBx"). The validity word limits the line to its dates and to
// the services whose letters it holds ("A" land, "N" carriers); a second word
// of another form limits nothing. A line may instead be "<objective>
// {<macro>}", which the macros of the inherited file expand.
//
// The header "[Operations] <<A B C" takes the operations (and macros) of
// another database of the same folder instead: A, B or C by the mission
// difficulty. "(Init) <<D E F" on the same line names the files of a new
// campaign's first read; later reads take A.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

class DatabaseFile;
struct CampaignContext;

// The element code of a word in a Pacific group (case counts): both groups
// know Y U N Bx nBx Ff nFf F nF aF A B nB dB fB aB T R P H Hr Br nBr; the
// first ("USN") also hB, the second ("IJN") also K and Kr. 0 for any other
// word.
int32_t PacificElementCode(const char* word, bool firstGroup);

// The OpCode of a Pacific operation's objective: the Pacific vocabulary, and
// the two European landings oUsDDayPara (79) and oUsDDay (80); -1 for any
// other name.
int32_t PacificOperationCode(const char* name);

// What the operations step needs of the read.
struct PacificOperationsRead {
    std::string folder;      // the database's drive and directory
    bool newCampaign;        // the reader was given date 0
    bool carrierPlayer;      // the player's plane flies from carriers
    int32_t difficulty;      // 0 Easy, 1 Normal, 2 Hard
};

// The [Operations] step of ReadPacificDB: the current line must begin with
// "[Operations]" ("Error - [Operations] header was expected\n"). Chooses and
// opens an inherited file (the file then holds it; "Inherits operations from
// %s\n"), reads its [Macros] (ReadMacrosSection: dbMacroCount and dbMacros),
// and passes every operation line to the end of the file to
// ReadOperationLine, which keeps those that hold on the context's date for
// the player's service (operationCount, operations, the opAvailable slots of
// their objectives but the four transfers). Every error stops the run.
void ReadOperationsSection(DatabaseFile& file, CampaignContext& context, const PacificOperationsRead& read);

// The built-in order of battle of the Pacific, and the [OOB] section of a
// Pacific war database that picks from it.
//
// [OOB] is free text up to the next line that begins with "[": every line of
// it, with its line end, goes into one text of at most 9,999 characters. A
// unit takes part when its probe stands anywhere in that text (case counts):
// for most units its name between equals signs ("=USN_VF_10A="), for the
// IJN_ units the bare name (so "=IJN_C_Akagi_FS_VB=" also brings in
// IJN_C_Akagi_FS), for 87PRURAAF "=87PRURAAF", a tab and "=". The generic
// units ja01, usa01 and gb01 have no probe and always take part.
#pragma once

#include <cstdint>
#include <string>

class DatabaseFile;

enum class SquadProbe : uint8_t {
    Quoted,  // "=" name "="
    Bare,    // the name
    None,    // always entered
    Tabbed,  // "=" name, a tab, "="
};

struct PacificSquad {
    const char* name;
    int32_t kind;    // 0 any role, 1 bomber, 4 fighter, 5 naval air unit
    int32_t side;    // 1 Allies, 2 Japan
    int32_t nation;  // 4 US, 9 Britain, 11 Australia, 13 Japan; 1 for ja01
    SquadProbe probe;
};

extern const PacificSquad kPacificSquads[];
extern const int32_t kPacificSquadCount;

// The text whose presence in the order of battle enters the unit; empty for
// the units without a probe.
std::string ProbeText(const PacificSquad& squad);

// The [OOB] step of ReadPacificDB, entered with the section's header as the
// current line (it begins with "[OO", else "Error - [OOB] header was
// expected\n" and the fatal stop) and left at the line that ends the text.
// Only while the run's registry is empty (the run's first read): enters the
// present units in table order and, when no squad of the player's side
// (2 for a Japanese player, else 1) is named UnitName, replaces UnitName by
// the squad FindSquad gives for the player's plane. Always: MarkSquadWings
// for UnitName. A text beyond 9,999 characters stops the run.
void ReadOobSection(DatabaseFile& file, bool carrierPlayer, bool fighterPlayer);

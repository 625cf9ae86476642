// The built-in order of battle of the European and Eastern theatres, and the
// [OOB] section of a war database that picks from it.
//
// [OOB] is one header line (it begins with "[OO") and one list line that
// names units as "=name=" anywhere in the line (case counts); what stands
// between the names does not matter, and a name the table does not hold is
// ignored.
#pragma once

#include <cstdint>

class DatabaseFile;
struct CampaignContext;

// When an entry of the built-in table is entered.
enum class SquadRule : uint8_t {
    ListedOrPlayer,                   // the list line names it or it is the player's unit
    PlayerIsEskadrila54,              // the player's unit is "Eskadrila54"
    ListedUnlessPlayerIsEskadrila54,  // listed, and the player's unit is another
    FinnishMap,                       // the map is Leningrad or Murmansk
    PlayerHungarian,                  // the player's nation is Hu
    PlayerSlovak,                     // Sk
    PlayerRomanian,                   // Ro
    Always,
    NotWest,  // the West test fails
    West,     // the West test holds
};

struct BuiltinSquad {
    const char* name;
    int32_t kind;
    int32_t side;
    int32_t nation;
    SquadRule rule;
};

// The table in its order (425 entries; a name may stand more than once).
extern const BuiltinSquad kBuiltinSquads[];
extern const int32_t kBuiltinSquadCount;

// The West test: the player's nation is US, or the map is Ardennes or
// Normandy, or Berlin before 50314, or Balaton before 50201.
bool WestTest(const char* mapName, int32_t nation, int32_t date);

// The [OOB] step of ReadDB, entered with the section's header as the current
// line: reads the list line, enters the entries whose rule holds into an
// empty registry (a registry that holds squads stays as it is) and places the
// player's squad with PlayerWing (UnitName, SquadronNumber). A wrong header:
// "Error - [OOB] header was expected\n" and the fatal stop.
void ReadOrderOfBattle(DatabaseFile& file, CampaignContext& context);

/*
 * Fills an empty wing registry from the built-in squad table and then hands the player's squad to
 * PlayerWing. The list line, the player's unit and nation, the map and the date decide which
 * entries go in. The registry has to be filled before PlayerWing runs, because PlayerWing stops
 * the run when it finds no squad of the name.
 */
#include "qarn/wings/OrderOfBattle.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

bool IsMap(const char* mapName, const char* name) { return std::strcmp(mapName, name) == 0; }

// Whether the entry's rule holds for this read.
bool Enters(const BuiltinSquad& entry, const std::string& list, const CampaignContext& context, bool west) {
    // The equals signs on both sides keep a name from matching inside a longer one: AB is found in
    // "=AB=" but not in "=ABC=". Neighbours may share a sign, so "=AB=CD=" names both.
    const bool listed = list.find(std::string("=") + entry.name + "=") != std::string::npos;
    const bool player = std::strcmp(UnitName, entry.name) == 0;
    const bool playerIsEskadrila54 = std::strcmp(UnitName, "Eskadrila54") == 0;
    switch (entry.rule) {
        case SquadRule::ListedOrPlayer: return listed || player;
        case SquadRule::PlayerIsEskadrila54: return playerIsEskadrila54;
        case SquadRule::ListedUnlessPlayerIsEskadrila54: return listed && !playerIsEskadrila54;
        case SquadRule::FinnishMap:
            return IsMap(context.mapName, "Leningrad") || IsMap(context.mapName, "Murmansk");
        case SquadRule::PlayerHungarian: return Nation == NationNo::Hungary;
        case SquadRule::PlayerSlovak: return Nation == NationNo::Slovakia;
        case SquadRule::PlayerRomanian: return Nation == NationNo::Romania;
        case SquadRule::Always: return true;
        case SquadRule::NotWest: return !west;
        case SquadRule::West: return west;
    }
    return false;
}

}  // namespace

bool WestTest(const char* mapName, int32_t nation, int32_t date) {
    // The date bounds are exclusive: Berlin passes at 50313 and fails at 50314.
    return nation == NationNo::UnitedStates || IsMap(mapName, "Ardennes") || IsMap(mapName, "Normandy") ||
           (IsMap(mapName, "Berlin") && date < 50314) || (IsMap(mapName, "Balaton") && date < 50201);
}

void ReadOrderOfBattle(DatabaseFile& file, CampaignContext& context) {
    if (!file.Begins("[OO")) DatabaseStop("Error - [OOB] header was expected\n");
    file.Next();
    const std::string list = file.Line();
    if (Wings.Count() == 0) {
        const bool west = WestTest(context.mapName, Nation, context.date);
        for (int32_t i = 0; i < kBuiltinSquadCount; ++i) {
            const BuiltinSquad& entry = kBuiltinSquads[i];
            if (!Enters(entry, list, context, west)) continue;
            EnterSquad(std::make_unique<SquadRecord>(entry.name, entry.kind, entry.side, entry.nation));
        }
    }
    // Runs for a kept registry too, so each read sets the player's squad back to its starting
    // wing.
    PlayerWing(UnitName, SquadronNumber);
}

#include "qarn/wings/PacificOrderOfBattle.h"

#include "qarn/database/DatabaseFile.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"

#include "common/text/FixedText.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxOrderOfBattle = 9999;

// UnitName, the player's squadron, when no squad of the player's side has
// its name: the squad of the side that flies the player's kind of plane.
void PlacePlayerSquad(bool carrierPlayer, bool fighterPlayer) {
    const int32_t side = Nation == NationNo::Japan ? 2 : 1;
    if (TestWing(side, UnitName)) return;
    // The generic units of both sides (kind 0) make the last choice succeed.
    if (const char* squad = FindSquad(side, UnitName, carrierPlayer, fighterPlayer)) {
        const std::string name = squad;
        CopyText(UnitName, name.c_str());
    }
}

}  // namespace

std::string ProbeText(const PacificSquad& squad) {
    switch (squad.probe) {
        case SquadProbe::Quoted: return std::string("=") + squad.name + "=";
        case SquadProbe::Bare: return squad.name;
        case SquadProbe::None: return std::string();
        case SquadProbe::Tabbed: return std::string("=") + squad.name + "\t=";
    }
    return std::string();
}

void ReadOobSection(DatabaseFile& file, bool carrierPlayer, bool fighterPlayer) {
    if (!file.Begins("[OO")) DatabaseStop("Error - [OOB] header was expected\n");
    std::string text;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        text += file.Line();
        if (text.size() > kMaxOrderOfBattle) DatabaseStop("Error - [OOB] longer than 9999 characters\n");
    }
    if (Wings.Count() == 0) {
        for (int32_t i = 0; i < kPacificSquadCount; ++i) {
            const PacificSquad& squad = kPacificSquads[i];
            if (squad.probe != SquadProbe::None && text.find(ProbeText(squad)) == std::string::npos) continue;
            EnterSquad(std::make_unique<SquadRecord>(squad.name, squad.kind, squad.side, squad.nation));
        }
        PlacePlayerSquad(carrierPlayer, fighterPlayer);
    }
    MarkSquadWings(UnitName);
}

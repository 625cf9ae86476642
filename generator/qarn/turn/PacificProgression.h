// How a Pacific career goes on after the debriefing of a turn: the same
// campaign with the next sortie or day, a switch to the next campaign, or
// the end of the war with a victory, a defeat or the historical end; the
// site and objective of the next mission (a link followed or a fresh
// choice, in the main or the second war database); and the state files.
#pragma once

#include <cstdint>

struct CampaignContext;
struct DamageDB;
struct TurnState;

// The Pacific mission builder: builds and writes the mission in the context
// and returns 1. Its arguments: the player's airfield (-1 none, -2 a
// carrier), the site (logged), a point (logged), the objective just flown
// ("" for none), its outcome and the link flag (logged).
using PacificBuilder = int32_t (*)(CampaignContext& context, int32_t orgAF, int32_t site, double x, double y,
                                   const char* lastObjective, bool success, bool linked);

// The Pacific turn after "Debriefing done", to its end: the next mission
// through 'build' and the state files ("Next Mission OK"), or the war's end
// ("Last Mission OK"). Ends the process itself.
[[noreturn]] void PacificProgression(TurnState& turn, PacificBuilder build);

// The war's end files for the outcome and the player: the ".mis" and the
// ".properties" of "Qarn\Ja(V).mis", "Qarn\US(D)%s.properties" and their
// kin ('mis' and 'properties' empty for a nation without them). 'points' are
// the war points, against the limits of the settings.
struct WarEndFiles {
    const char* mis;
    const char* properties;
};
WarEndFiles WarEndFilesOf(int32_t points, int32_t side, int32_t nation);

// The language suffix of the war's end briefing ("_de", "_fr", "_ru", else "").
const char* WarEndSuffix(int32_t language);

// The base of a Pacific campaign's start: -2 for a carrier pilot, -1 for the
// Japan raids, else an airfield of the side (a US player's eighth on New
// Guinea); none stops the run ("Qarn: can't pickup starting base").
int32_t PacificStartingBase(const CampaignContext& context, int32_t side, bool carrierBorne, bool japanRaid);

// The Pacific base of a turn: -2 for a carrier pilot; any other base below 0
// becomes an airfield of the side; an airfield the other side now holds
// gives way to the side's nearest.
int32_t PacificBase(const CampaignContext& context, int32_t base, bool carrierBorne);

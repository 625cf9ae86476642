// The mission's briefings: one ".properties" file per message language
// beside the mission file, which the game host shows the players of both
// armies.
//
// A briefing holds three keys: "Name" (the mission and the machine's UTC
// time), "Short" and "Description". The Description is one physical line;
// its line breaks are the two characters backslash and n. It carries the
// weather, the situation text (SituationText.h) and the campaign's latest
// report page, then one part per army between "<ARMY RED>" or
// "<ARMY BLUE>" and "</ARMY>": its weather, task, escort, target area,
// route, patrol, enemy and supply (land war), or its mission and cover
// (carrier battle). The Red army reads feet and miles on the western maps
// (and always in a carrier battle), the Blue army metres and kilometres.
//
// Texts are the message table's formats, filled through FormatText; plane
// keys, airfield names, area names and the weather word are looked up as
// keys too. Every lookup that finds its key draws one random number, so the
// order of lookups is fixed: on an army's mission and enemy lines the format
// first, then its argument; on every other line the arguments from the last
// to the first, the format last (a long date counting as its line's first
// argument). Lines end in CR LF.
#pragma once

#include "vusk/campaign/CampaignState.h"
#include "vusk/messages/Calendar.h"

#include <cstdint>
#include <string>

namespace mp {

// One briefing at 'path' from the state's mission (whose weather word it
// sets), with the pass's situation text (WriteSituation's, "\n" for its
// line ends) and the report page of the campaign folder, skipped when
// missing. Counts and plane keys of conf.dat that are 0 or not set take
// their carrier variant's, for good.
// The first land briefing of a run lengthens the mission keys of the armies
// with escorts by "Esc". In a carrier battle WriteCarrierBriefing's. A
// briefing that cannot be written ends the run as a mission file does
// (MissionOutput.h), conf.dat untouched.
void WriteBriefing(CampaignState& state, const char* path, const std::string& situation, const char* reportPage,
                   Calendar calendar, const char* missionName);
// The carrier battle's briefing; once the battle is over it ends after the
// report page.
void WriteCarrierBriefing(CampaignState& state, const char* path, const std::string& situation,
                          const char* reportPage, Calendar calendar, const char* missionName);

// The seven languages of a mission, in the order of their passes.
struct LanguagePass {
    int32_t language;
    const char* briefingSuffix;  // after the campaign folder and mission name
    const char* situationFile;   // working folder
    const char* reportPage;      // campaign folder
};
constexpr int kLanguagePassCount = 7;
extern const LanguagePass kLanguagePasses[kLanguagePassCount];

// The passes: each loads its language's message table, writes its situation
// text, then its briefing. The table is left in the last language.
void WriteBriefings(CampaignState& state, Calendar calendar, const char* missionName);

// The end of a mission build, land or carrier: the mission file
// "<campaign folder><mission name>.mis" with the world model's map and
// winter flag, the seven briefings, then the world model, the mission, the
// target areas, the wings and the loadout table are released.
void FinishMission(CampaignState& state, CampaignDate date, const char* missionName);

}  // namespace mp

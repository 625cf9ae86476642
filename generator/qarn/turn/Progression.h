// How a career goes on after the debriefing of a campaign turn: the same
// campaign with a next mission, a switch to the next campaign of the
// nation file, or the end of the career; the kind of the next mission
// (transfer, target or linked) with its target; and the state files.
#pragma once

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;
struct DamageDB;
struct TurnState;

// The European turn after "Debriefing done", to its end: writes the next
// mission and the state files and returns; ends the process itself after
// the career's last mission ("It was the last mission").
void EuropeProgression(TurnState& turn);
// The first steps of a switch to the career's next campaign, in both
// theatres: the damage records emptied and written, the old campaign's
// context and wings let go.
void LeaveCampaign(TurnState& turn);

// The transfer test of a campaign that goes on: where the player's side
// holds more towns at the next date ('ahead') than now, the airfield of the
// side nearest to its frontier town, unless the last base change lies three
// or fewer missions back or it is under 50,000 m from the base; and where
// the base belongs to the other side at the next date, the side's airfield
// nearest to the base whatever the rest. -1 for no transfer.
int32_t TransferDestination(const CampaignContext& now, const CampaignContext& ahead, int32_t base,
                            int32_t missionsSinceBaseChange);

// The resupply after a mission was built: a squadron whose group had to be
// cut and that awaits no resupply gets one in 5 missions, in 4 when the
// player's side lost fewer than 15 cars and trains over the campaign, in 6
// from 51 on. A running countdown is left alone.
void ScheduleResupply(DamageDB& damage, bool groupCut, int32_t side);

// The builder of the next mission: the transfer when the destination is an
// airfield other than the base; the target mission when the last mission
// lies five or more days back; else the linked mission.
enum class NextMission { Transfer, Target, Linked };
NextMission ChooseNextMission(int32_t base, int32_t destination, CampaignDate missionDate, CampaignDate date);

// The report on the state of the war that each briefing carries, written
// just before it in the briefing's language: for the land war the front and
// its reserves, the losses, the most exposed towns, how the front stands
// against the campaign's plan and the running casualty totals (kept in the
// campaign's "Casualties.dat"); for the carrier battle each side's ships and
// planes and, when a side can fight no more, the end of the battle.
//
// A situation file is a scratch text file of the working folder ("Situation.txt",
// "Situation_ru.txt", ...), lines in CR LF. Its texts are the message table's
// formats (looked up with GetVariant, so every lookup that finds its key
// draws one random number): on every line the format is looked up first,
// then its arguments from the last to the first.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include <cstdint>
#include <string>

namespace mp {

// The land war's text, written to the situation file and returned ("\n"
// for its line ends); in a carrier battle WriteSituationCarrier's. A file
// that cannot be created is logged ("Can't open Situation file"), one that
// cannot be written is left out, and the run goes on: either way the text is
// made whole, with its draws, and Casualties.dat is rewritten with the
// mission date's figures.
std::string WriteSituation(CampaignState& state, const char* fileName);
// The carrier battle's text; sets TheConf.carrierBattleOver when a side is
// out of carriers, planes (below 30) or fuel (below 20.0).
std::string WriteSituationCarrier(CampaignState& state, const char* fileName);

// Sets TheConf.carrierBattleOver unless both sides have a carrier, 30 planes
// and 20.0 fuel.
void CheckCarrierBattleEnd(const CampaignState& state);

// The name key of the side's town nearest to (x, y), strictly within
// 300,000 m (the first of equally near towns), else "target area".
std::string NearestAreaName(const CampaignState& state, double x, double y, int32_t side);

// The key of the plan's outcome: 'planned' Blue towns by the schedule,
// 'start' by the first day's points, 'now' held now.
const char* PlanOutcomeKey(int32_t planned, int32_t start, int32_t now);

}  // namespace mp

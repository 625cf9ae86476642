// The rules by which a campaign of the European theatre starts on its map,
// shared by the new campaign and the campaign turns: the special starts of
// the western maps, the player's starting airfield, the message tables of
// the map and nation, and the briefing's opening texts.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

// Two points of a special start (the context's inXYPoint and inXYPoint2).
struct SpecialStartPoints {
    Vec2 first;
    Vec2 second;
};

// The entry chosen for the player, who then starts in the air without a base
// (SpecialStart), or for the mission's other flights while the player flies
// from an airfield (SpecialStartOther); null for none.
extern const SpecialStartPoints* SpecialStart;
extern const SpecialStartPoints* SpecialStartOther;

// Clears both, then the first rule that applies sets one with an entry drawn
// by rand() % 10 from the map's table: Balaton for an American (SpecialStart)
// and before 1 February 1945 (SpecialStartOther); Berlin for an American and
// before 14 March 1945; Normandy for an American or Briton and before 8 June
// 1944, then for everybody before that day.
void ChooseSpecialStart(const CampaignContext& context);

// The new campaign's starting airfield: none (-1) with a special start;
// where the parked planes stand on the Murmansk map or with UseParkedPlanes;
// the own airfield nearest to a point drawn from the map's list on the
// Leningrad map, on Berlin before 14 March 1945, on Normandy before 8 June
// 1944 and on Balaton before 1 February 1945; else any of the side's. No
// airfield without a special start stops the run ("Qarn: can't pickup
// starting base").
int32_t PickStartingBase(const CampaignContext& context);
// The same on a switch to the career's next campaign, without the Leningrad
// points and the parked planes ("Qarn: can't pickup starting base for new
// campaign").
int32_t PickNextCampaignBase(const CampaignContext& context);

// Loads the message table of the language for the map and the player's
// nation: the Murmansk variant set, else the set of the British for a
// British player, of the Finns for a Soviet player on the Leningrad map, of
// the Americans on the Ardennes and Normandy maps, on Berlin before 14 March
// 1945 and on Balaton before 1 February 1945, else of the player's nation.
void LoadCampaignMessages(const CampaignContext& context, int32_t language);

// The message key of a campaign's introduction by the player's nation
// ("<campaign>DeBr" and its kin).
const char* CampaignIntroKey(const char* campaign);

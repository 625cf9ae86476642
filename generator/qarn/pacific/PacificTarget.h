// The target object and objective point of a Pacific mission, chosen for the
// site that the context's TargetStats describe (its last scored site) and the
// objective.
#pragma once

#include <cstdint>

struct CampaignContext;

// Chooses by objective, from the objects of the site's side around the
// site's position: a column, train, armour group, airfield, bridge, ship or
// cluster (one draw among those its TargetStats count), the sea point of a
// rescue or submarine hunt (one draw) with the pilot boat or submarine put
// there, a convoy's or landing group's ships (one draw, the groups marked
// for the mission), the carriers of either side, the Pearl Harbor point, or
// a reinforcement point 10 to 40 km off the player's carrier or airfield
// (two draws). Writes targetIndex (and its two companions and secondPoint
// where the objective has them) and targetPos. 'planeClass' is the player's
// plane's class bits, 'orgAF' his home airfield (-1 none).
//
// Returns the objective, or -1 for one it cannot place: the Allied-train
// objectives but at an Allied-held site for a plane with the air-to-air bit
// and trains there, and the codes no builder knows. An objective whose
// objects are not there (a count of 0, a side without carriers, no sea
// point) aims at the site's position and leaves its target indexes as they
// were.
int32_t Select_Zemt_Target(CampaignContext& context, int32_t type, int32_t planeClass, int32_t orgAF);

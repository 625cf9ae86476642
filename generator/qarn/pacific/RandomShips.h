// Single ships put into the world model's stationary units near a point, so
// that a Pacific objective or a random flight has something to find: a
// surfaced submarine, a pilot boat of a rescue, or a merchant ship or small
// warship. The mission's selection of stationary units always takes them
// (their keep flag is set).
//
// Each draws a heading h from -180 to 179 degrees first and puts the ship at
// the point plus (1,000, 0) turned by h and scaled to the distance; the ship
// heads h and is named "<index>_StaticR" after its index in the list. A full
// list stops the run ("Maximum 40000 stationary units allowed").
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

// A submarine of the side 5,000 m off the point: side 1 a Greenling or, for an
// odd number of a third draw, a Gato; any other side a type VII C.
Vec2 AddRandomSubmarines(CampaignContext& context, int32_t side, Vec2 point);
// A pilot boat of the player's side 5,000 m off the point.
Vec2 AddPilotBoats(CampaignContext& context, Vec2 point);
// A ship of the side 0 to 9,999 m off the point (a second draw): by a third
// draw modulo 3 a tramp, a tanker, or a destroyer (side 1) or motor boat.
Vec2 AddRandomShips(CampaignContext& context, int32_t side, Vec2 point);

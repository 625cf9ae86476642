// Places in the player's language: town display names, the side that holds a
// point, the nearest place of the map's place table and the phrases built from
// it ("north of Orel", "over the airfield"), and the airfield at a point.
//
// Texts come from the message table and are raw (code-page bytes, as plain
// text files take them); a briefing escapes them. Each phrase lives in a
// buffer of its own until the next call of the same operation.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;
struct MapSite;
struct WarDB;

// The display name of a town key by the town display-name table, the first
// pair whose key equals it (case counts); an unknown key comes back unchanged.
//
// The table is data, read once from "Qarn\TownNames.dat": one pair a line,
// the key (no blanks), blanks or a tab, and the display name up to the line
// end; empty lines are skipped. A missing file is logged once and leaves
// every key unchanged; a line without a display name is fatal.
const char* TownDisplayName(const char* key);
// Drops the table read so far; the next lookup reads the file again.
void ForgetTownNames();

// The side (1 or 2) that holds the point: 1 when the nearest town of side 1 is
// strictly nearer than the nearest of side 2 (squared distances from 4e11
// down); 2 otherwise, also for an empty town list.
int32_t SideOfPoint(const CampaignContext& context, Vec2 point);

// The row of the context's place table nearest to the point among those
// nearer than 400,000 m (the first of equals); null when none.
const MapSite* NearestPlace(const CampaignContext& context, Vec2 point);

// The compass word ("dirN" ... "dirSW", "dirOver" within 3,000 m on both
// axes) and the nearest place, in the player's language. "" without a place.
const char* DirectionPhrase(const CampaignContext& context, Vec2 point);
// The logbook's form: "dirIn" for "dirOver", and never the French elision.
const char* DirectionPhraseIn(const CampaignContext& context, Vec2 point);

// The Russian town word (or a blank in other languages) and the raw text of
// the nearest place's display name; "" without a place.
const char* NearestTownText(const CampaignContext& context, Vec2 point);
// The nearest place's display name (no message lookup); "" without a place.
const char* NearestTownName(const CampaignContext& context, Vec2 point);
// The nearest place's key; "" without a place.
const char* NearestTownKey(const CampaignContext& context, Vec2 point);

// The raw text of the name key of the nearest airfield of either side when
// its reference point lies within 3,000 m (valid until the next raw lookup
// of the message table); null otherwise.
const char* AirfieldNameAt(const CampaignContext& context, Vec2 point);

// How the place texts reach the airfields of the world model: the nearest
// airfield of either side by its reference point (below 300,000 m; -1 when
// none), an airfield's reference point and its name key. The world model
// gives the lookup; a test can install its own.
struct AirfieldLookup {
    int (*nearest)(const WarDB* world, Vec2 point);
    Vec2 (*position)(const WarDB* world, int index);
    const char* (*name)(const WarDB* world, int index);
};

// Installs a lookup; one with null members restores the world model's.
void SetAirfieldLookup(const AirfieldLookup& lookup);
// Whether an airfield's reference point lies closer than 'range' to the
// point (the nearest airfield is within reach exactly when any is).
bool AirfieldWithin(const CampaignContext& context, Vec2 point, double range);

// The aircraft, wing names and skills of the flights that the mission builders
// generate, and the small judgements that go with them.
//
// A generated flight flies a plane the campaign has: the plane stock of the
// war database, weighted by the number of aircraft of each type, among the
// types whose loadout table rows offer a wanted loadout code on the flight's
// side. Every random number comes from the run's one sequence (CrtRand), in
// the order the functions below state.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;
struct LoadoutRecord;
struct MissionRecord;

// A record of the side whose loadout code is code1, or code2 or code3 where
// these are not 0, drawn from the plane stock by weight (one draw). The result
// for a stock entry is the first matching record of the active table with the
// entry's plane key. Without stock to draw from: "Plane not found: %d,%d,%d"
// and FindFirstPlane. A draw past the stock stops the run ("Plane Index not
// found: %d (%d)").
const LoadoutRecord* PickPlane(const CampaignContext& context, int32_t side, int32_t code1, int32_t code2,
                               int32_t code3);
// The first matching record of the active table; none stops the run ("Can't
// find any plane matching %d %d %d").
const LoadoutRecord* FindFirstPlane(int32_t side, int32_t code1, int32_t code2, int32_t code3);
// PickPlane with the national variants: a Romanian player's planes (variant
// 7), and on the Leningrad map side 2's Finnish planes (variant 2) north of
// y = 100 km and German ones (1) south of it. A variant with nothing to draw
// from logs "Special not found" and falls back on PickPlane.
const LoadoutRecord* PickPlaneSpecial(const CampaignContext& context, int32_t side, Vec2 point, int32_t code1,
                                      int32_t code2, int32_t code3);
// PickPlane's weighted draw among the records of one nation (the record's
// variant); null, without a draw, when that stock weighs nothing.
const LoadoutRecord* DrawPlaneOfNation(const CampaignContext& context, int32_t side, int32_t nation, int32_t code1,
                                       int32_t code2, int32_t code3);

// The base skill 0 to 3 of a generated flight of the side, from the side's
// skill distribution moved by the campaign's kills and losses (one draw).
// 0 without a draw when the mission is flown at night. The first draw of a
// run logs the distribution and the factors.
int32_t PickSkill(const CampaignContext& context, int32_t side);
// Forgets that the distribution was logged (a run starts without it).
void ForgetSkillLog();

// The wing name of a generated flight: a wing of a squad of the campaign's
// squads that flies the plane (one draw among them; never the player's
// unit), else a wing of a squad of the plane's side, the wing class and the
// plane's nation. The text is the wing registry's; null when no wing is left.
// With 'ownUnitLast' a plane no other squad flies takes, when even the
// registry has none, a wing of the player's unit (the Pacific's random
// flights).
const char* PickAiWing(const CampaignContext& context, const LoadoutRecord& plane, int32_t wingClass,
                       bool ownUnitLast = false);

// 1 when the side-1 flights of the mission hold more aircraft, 2 when the
// side-2 flights do, 0 when they are even (and without flights).
int32_t StrongerSide(const MissionRecord& mission);

// Whether the player's mission is flown at night, by his plane: the TB-3
// always, the He 111 from 1943 on and otherwise when a draw is odd, the
// Ju 87 D-5 on the Normandy and Ardennes maps.
bool ChooseNightMission(const CampaignContext& context);

// The context's town table is the built-in table of the Normandy or the
// Ardennes map (the western maps); of the Leningrad map.
bool OnWesternMap(const CampaignContext& context);
bool OnLeningradMap(const CampaignContext& context);

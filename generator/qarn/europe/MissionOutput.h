// The ground of a built mission and its saving. After a builder has chosen
// the objective and placed the flights, these steps copy the world model's
// objects that matter into the context's mission record: moving groups,
// stationary units and buildings around the four airfields of the mission
// and the target, heavy FLAK marking the airfields, what earlier steps kept
// (target groups, corridor FLAK, special scenarios), the extra landing areas
// of the player's other airfields and the aircraft of a rescue or
// verification. SaveMission then writes the mission and ends the builder.
//
// The four airfields are the context's red and blue home and second
// airfields (-1 for none). Every distance is strict: within r means nearer
// than r. Objects are appended in the world model's order.
#pragma once

#include <cstdint>
#include <string>

struct CampaignContext;

// Every airfield of the player's side but his home airfield becomes an extra
// target area: the middle of its first and fourth points.
void AddOwnAirfieldTargets(CampaignContext& context);

// Moving groups whose last road point lies within 2,500 m of an airfield of
// their side (with the airfield limit: only while the mission holds at most
// five, unless the ground intensity is High), or within 2,500 m of the
// target point on the target town's side; groups kept by earlier steps (the
// same limit); with the "_ChiefS" rule, groups whose name holds "_ChiefS".
// With the ships rule (the Pacific) a ship group joins only when kept.
void SelectMissionGroups(CampaignContext& context, bool airfieldLimit, bool chiefsRule, bool shipsRule = false);

// Stationary units kept by earlier steps, campfires, units within 2,500 m of
// an airfield of their side, units of the target town's side within 5,000 m
// of the target point (and, with the second-point rule, of the second
// point); unless NoAirfieldHighlight, the 88 mm and 85 mm guns within
// 2,500 m of any airfield of their side. With the D-Day rule no aircraft
// stands on 6 June 1944.
void SelectMissionStatics(CampaignContext& context, bool dDayRule, bool secondPointRule);

// A rescue or verification mission's aircraft at the second point
// ("2000_Static", its whole line in the class text). A text too long for the
// field stops the run.
void AddObjectiveAircraft(CampaignContext& context);

// Buildings kept by earlier steps, within 2,500 m of any of the four
// airfields, or within 5,000 m of the target or the second point.
void SelectMissionBuildings(CampaignContext& context);

// The mission's home area: the home airfield's centre and half length; when
// there is none (-1), the second special-start point and the point-objective
// radius.
void SetHomeArea(CampaignContext& context, int32_t homeAirfield);
// The campaign folder's path of the mission's files without the extension:
// "<folder><date>", in the Pacific "<folder><date>-<sortie of the day>".
std::string MissionFileStem(const CampaignContext& context);

// Writes the mission of the context's date into its campaign folder
// ("<date>.mis" and ".properties"; in the Pacific "<date>-<sortie>"), with
// its home area (the home airfield's centre and half length; without one the
// second special-start point and the point-objective radius), the logbook's
// header, the squadron skins; then empties the wing registry and frees the
// world model, the mission record, the scenario templates and the target
// statistics of the context (their pointers become null).
void SaveMission(CampaignContext& context, int32_t homeAirfield);

// The Pacific mission's save: its home area ((0, 0) and 0 for a carrier
// pilot, else as SaveMission), the logbook header with the given text, the
// skins, the briefing placeholders and the Pacific writer; then as
// SaveMission.
void SavePacificMission(CampaignContext& context, int32_t homeAirfield, const char* logbookLine);

// The transfer flight's save: its home area is the new airfield's (with
// instant success the old one's centre with the new one's half length;
// without an old airfield the second special-start point and the
// point-objective radius), and it logs only the names of its two files.
void SaveTransferMission(CampaignContext& context, int32_t oldAirfield, int32_t newAirfield);

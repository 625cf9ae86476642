// Chance meetings on the player's way: RandomEncounter adds one flight, or an
// attacker with his escort or wingmen, that the player may meet besides his
// task force. The target and linked missions call it once per wanted random
// flight, after the task force and the corridor FLAK.
//
// Airfield roles: "own" is the player's side, "enemy" the other; each side
// has a home and a second airfield (the context's red/blue home and second
// airfields), and p0..p3 are an airfield's four route points. Every flight
// goes to the next entry of the context's mission.
//
// Random draws follow the program order of the builders; a draw whose value
// is not used (the count of a pair of vulchers, escorts or scramblers) still
// takes its place.
#pragma once

#include <cstdint>

struct CampaignContext;

// The run's counters: calls so far and the flights added of the kinds whose
// later flights shift (enemy reconnaissance 5 km, enemy hunters 10 km) or
// change airfields (the two raids, our returning flights).
struct EncounterCounters {
    int32_t calls = 0;
    int32_t enemyRecon = 0;
    int32_t enemyHunters = 0;
    int32_t enemyBombers = 0;
    int32_t ownBombers = 0;
    int32_t ownReturning = 0;
};
extern EncounterCounters Encounters;

// One encounter: an airfield scramble under the player's route (when his
// side is the stronger one), American fighters on the Balaton and Berlin
// maps, or one of eleven kinds (attack on take-off, enemy ace, enemy or own
// reconnaissance, a staff plane, vulchers, hunters, raids of either side,
// our returning flights). At night the daylight kinds add nothing and the
// call is not counted. No enemy fighter in the stock to attack the take-off
// stops the run ("No random enemy fighters found"); so does an airfield role
// the world does not have.
void RandomEncounter(CampaignContext& context);

// The builders, each adding its flights to the mission. The first returns
// whether it found an enemy airfield within 10 km of the leading flight's
// way to its objective; the second whether the call ended with it.
bool AddAirfieldScramble(CampaignContext& context);
bool AddUsEncounter(CampaignContext& context);
void AddUsPass(CampaignContext& context);
void AddUsVulchers(CampaignContext& context);
void AddTakeoffAttack(CampaignContext& context);
void AddAceAttack(CampaignContext& context);
void AddEnemyRecon(CampaignContext& context);
void AddOwnRecon(CampaignContext& context);
void AddStaffPlane(CampaignContext& context);
void AddEnemyVulchers(CampaignContext& context);
void AddEnemyHunters(CampaignContext& context);
void AddOwnBombers(CampaignContext& context);
void AddEnemyBombers(CampaignContext& context);
void AddOwnReturning(CampaignContext& context);

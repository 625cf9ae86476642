// The individual skills of a flight's aircraft and the seating of the
// player's squadron, as the mission writer does them flight by flight.
#pragma once

#include <cstdint>

struct Flight;
struct MissionRecord;

// Four skill slots from the flight's base skill and the random draws of its
// rule; multi-seat planes are held at MaxBomberSkill unless 'uncapped'.
void DrawSkills(const Flight& flight, int32_t (&slots)[4], bool uncapped = false);

// The skill a roster pilot flies with: from 5 x air + 2 x ground victories
// + sorties, below 3 Rookie (0), below 10 Novice (1), below 31 Veteran (2),
// else Ace (3). 'word' names it.
int32_t SkillFromScore(int32_t sorties, int32_t airKills, int32_t groundKills, const char** word);

// CampaignAI: Easy raises every slot of the player's side's flights by one
// and lowers the others', Hard does the opposite; slots end within 0 to 3.
void CorrectForDifficulty(int32_t flightSide, int32_t playerSide, int32_t (&slots)[4]);

// Adds the flight's aircraft to MissionCrew and seats the pilots: the enemy
// ace, the player and squadron pilots chosen by the roster's finders.
// 'rows' receives the roster row of each slot, -1 for none. A crew beyond
// the table's 100 entries stops the run. In the Pacific the squadron's
// flights are the mission's player group (playerGroup, ownGroup2 and
// ownGroup3), every pilot takes the "RANK%d" text, the first pilot seated
// at the head of one of them sets {LDR_NAME}, {LDR_RANK} and
// {LDR_FULLRANK}, and each pilot of the player's own flight his wingman
// macros.
void SeatCrew(const MissionRecord& mission, int32_t flightIndex, int32_t (&rows)[4]);

// Starts the leader macros afresh: the next leader seated sets them.
void ForgetSeatedLeader();

// {W<slot>_NAME}, {W<slot>_RANK} and {W<slot>_FULLRANK} (slot 0 to 3) from
// the crew entry just filled and the roster row's rank; another slot does
// nothing.
void SetWingmanMacros(int32_t slot, int32_t row);

// A flight belongs to the player's squadron: its wing name without the last
// two characters (the flight's two digits) is UnitName.
bool IsOwnSquadronWing(const char* wingName);

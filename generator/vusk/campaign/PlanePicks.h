// The plane picks: the plane a flight builder flies in a role, chosen among
// the planes the campaign owns (the campaign plane list) at random with
// weights equal to their counts, as a row of the active loadout table.
//
// A weighted pick takes the entries whose role flags hold the pick's bits
// and for which the table holds a row with the entry's plane key (case
// counts) that passes the pick's row test (the first such row is the
// entry's). Their counts summed, one draw r = rand() % sum picks the entry
// where the running total first exceeds r. Nothing eligible (or a sum of 0)
// takes the pick's fall-back, which may make its own draw. A failure is
// logged and stops the run with code -1000.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include <cstdint>

namespace mp {

// Key-prefix picks (the key fixes the side); none when nothing is eligible.
const LoadoutRecord* PickBlueDiveBomber(const CampaignState& state);    // "JU_87"
const LoadoutRecord* PickRedHeavyBomber(const CampaignState& state);    // "TB_3"
const LoadoutRecord* PickRedAttacker(const CampaignState& state);       // "UX_7"
const LoadoutRecord* PickBlueMediumBomber(const CampaignState& state);  // "HE_111"

// Fighters (class Fighter, group 1).
const LoadoutRecord* PickFighter(const CampaignState& state, int32_t side);
const LoadoutRecord* PickEscortFighterWeighted(const CampaignState& state, int32_t side);
const LoadoutRecord* PickPatrolFighterWeighted(const CampaignState& state, int32_t side);
// Carrier fighters (class CFighter, group 1, carrier-based entries).
const LoadoutRecord* PickCarrierEscortFighter(const CampaignState& state, int32_t side);
const LoadoutRecord* PickCarrierPatrolFighter(const CampaignState& state, int32_t side);
// A fighter-bomber (class FBomber, group 1) of an attack entry with more than
// three planes; else a bomber.
const LoadoutRecord* PickJabo(const CampaignState& state, int32_t side);
const LoadoutRecord* PickRecon(const CampaignState& state, int32_t side);
const LoadoutRecord* PickCarrierRecon(const CampaignState& state, int32_t side);
const LoadoutRecord* PickTransport(const CampaignState& state, int32_t side);
// Classes LBomber, DBomber and FBomber.
const LoadoutRecord* PickBomber(const CampaignState& state, int32_t side);
const LoadoutRecord* PickPlaneOfClass(const CampaignState& state, int32_t side, int32_t classCode);

// By key: the first entry with the role bit and this key (no draw); without
// one the weighted partner (escort, patrol) or a bomber (attack).
const LoadoutRecord* PickEscortFighter(const CampaignState& state, int32_t side, const char* planeKey);
const LoadoutRecord* PickPatrolFighter(const CampaignState& state, int32_t side, const char* planeKey);
const LoadoutRecord* PickAttackPlane(const CampaignState& state, int32_t side, const char* planeKey);

// Each side's attack plane by the attack type conf.dat configured; these set
// the side's attack flight size (nAttRed, nAttBlue) and, after a fall-back
// to a bomber, its attack type to 0.
const LoadoutRecord* PickRedAttackPlane(const CampaignState& state);
const LoadoutRecord* PickBlueAttackPlane(const CampaignState& state);

}  // namespace mp

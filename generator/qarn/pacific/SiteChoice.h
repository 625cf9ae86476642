// The site and objective of the next Pacific mission.
//
// A Pacific mission is flown at one of the campaign's sites (the context's
// towns: the war database's sites, each held by side 1, the Allies, or side
// 2, Japan). ScoreSite measures a site into the context's TargetStats and
// lists the objectives the player could fly there (candidateOps); the turn
// driver then asks PickNextSite for the site, and with it the objective when
// no link gave one. Every random number comes from the run's one sequence in
// the order stated here.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

// The candidate list's room; one addition beyond it overwrites the last
// entry.
constexpr int32_t kMaxSiteCandidates = 200;

// The site of the side whose position lies nearest the point (the first of
// equal distances). A side without a site stops the run ("Can't find carrier
// sector").
int32_t FindCarrierSite(const CampaignContext& context, Vec2 point, int32_t side);

// Sets ownCarrierSite and enemyCarrierSite (the sites nearest each side's
// first carrier, -1 for a side without carriers), fills TargetStats for the
// site (its side and position; within 20,000 m of it the side's airfields,
// armour, columns, trains and clusters; the sea points within 40,000 m when
// the site lies more than 20,000 m and less than 100,000 m from the own
// carrier site; the side's convoys, landing groups and, at a carrier site,
// carrier groups bound for it) and lists the objectives offered there: those
// of the player's side whose rule finds its count above 0, whose class bit
// the player's plane has and which the database's operations hold. Returns
// candidateOpCount. Draws nothing.
int32_t ScoreSite(CampaignContext& context, int32_t site);

// The site of the next mission. A linked objective (opCode not -1) goes to
// the first site that offers it, searched from a random site on (one draw).
// Else a site drawn by its number of candidates, the objective just flown
// (lastOpCode) counting one less, and an objective drawn among its
// candidates, where the last one is passed over; when every site offers only
// the last objective, a plain draw by the number of candidates. opCode is
// then the chosen objective, and TargetStats and candidateOps describe the
// site. No site: -1, or with 'mustFind' the log line "Can't find any Site,
// suitable for the next mission" and the fatal stop.
int32_t PickNextSite(CampaignContext& context, bool mustFind);

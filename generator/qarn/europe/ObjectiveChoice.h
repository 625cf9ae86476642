// The player's objective at the target town, the object it is flown against
// and the key of the briefing's situation paragraph.
//
// Both operations read the context's TargetStats, which must describe the
// target town (ComputeTargetStats), and pick objects of the town's side near
// it: k = rand() % count, then the k-th such object (within 20,000 m unless
// said otherwise). On success they write situationKey, the context's
// targetPos and, where an object is picked, targetIndex; reconnaissance-like
// objectives also write secondPoint.
//
// Situation keys: the acting side ("De", "Ru"), the action ("A" attack by
// that side's own planes, "B" bombing, "R" reconnaissance), the object
// ("Col", "Train", "Town", "Arm", "AF", "Bridge", "Ship", "Arty", "Rail",
// "Depot", "Port", "HQ", "Troop", "Con") and the player's side ("D", "R");
// and a few keys of their own ("RuDeAirRD", "DeReconR", "RuScram", ...).
#pragma once

#include <cstdint>
#include <string>

struct CampaignContext;

// The situation key of the objective chosen last.
extern std::string situationKey;

// The objective is present in the war database's [Operations] (its byte of
// the context's opAvailable); never for the transfers 0 to 3.
bool ObjectiveAvailable(const CampaignContext& context, int32_t opCode);

// Draws rows of the objective tables of the town's side until one fits the
// player's side, plane class, rank, the war database and the objects near the
// town; returns its objective. Writes the transport airfields of the
// player's side for a transport interception. A town where nothing fits
// stops the run after 10,000 draws ("No objective fits the target town").
int32_t ChooseObjective(CampaignContext& context, int32_t planeClass);

// The target of a given objective (a linked mission's next one) at the town:
// the objective when it fits, else -1 with situationKey unchanged. 'airfield'
// is the airfield a scramble defends (-1 none).
int32_t TargetForObjective(CampaignContext& context, int32_t opCode, int32_t planeClass, int32_t airfield);

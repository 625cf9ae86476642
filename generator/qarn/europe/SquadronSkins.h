// The campaign's history in a new mission: the losses the damage database
// has gathered lower the plane stock and set the loss and kill totals of the
// campaign context, and the flights of a filled mission record get the skins
// of their squadrons (or the plain skins of their plane types), in the summer
// or the winter form of the world model.
#pragma once

struct CampaignContext;
struct DamageDB;

// For each plane-stock entry, the first plane loss of its type is taken off
// its count (logged "<plane>:<count>-<lost>", the count as the subtraction
// gave it; then held at 1 or more). The context's crew losses and kills come
// from the damage database's pairs, and the destroyed objects leave the
// world model when the context has one.
void ApplySquadLosses(CampaignContext& context, const DamageDB& damage);

// Every flight of the context's mission without any skin takes the skin of
// the squad named by its wing (the wing name without its last two
// characters, compared exactly); a flight of no squad the plain skin of the
// first stock entry of its plane. An empty skin leaves the flight as it is
// (a squad's empty skin does not fall back to the plain one).
void SetSquadronSkins(CampaignContext& context);

// Scripted objectives of certain days, maps and planes, tried before the
// random objective choice: the eve of D-Day and D-Day for an American pilot
// over Normandy, the ice road across Lake Ladoga in winter and the Ladoga
// scenario in summer, the rocket interceptor's sortie over Berlin, scrambles
// from the player's airfield, and the observation balloons.
//
// Some bring ground of their own: a scenario template (a mission file of the
// data folder, "Qarn\DDay.mis" and its kin) whose objects join the world
// model, and on the Normandy and Ardennes maps a few objects of a scenery
// template around the player's airfield. Each template is loaded at most
// once in a run (the context's two slots); its objects stay in the world
// model even when no scenario follows.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

// Reads the template whole into the context's scenario slot and appends its
// stationary units ("<n>_StaticA", kept except on 6 June 1944), buildings
// ("<n>_BuildA", side 0) and moving groups ("<n>_ChiefA") to the world
// model, n being each object's new index there. Nothing when the slot is
// filled. A full world list stops the run.
void AddScenarioObjects(CampaignContext& context, const char* path);

// Reads the template's objects of the player's side within 2,000 m of the
// home airfield into the scenery slot and appends to the world model one or
// two of its stationary units drawn at random ("<n>_StaticS", not kept) and
// one of its moving groups ("<n>_ChiefS", kept). Nothing without a home
// airfield (-1) or when the slot is filled.
void AddAirfieldScenery(CampaignContext& context, const char* path, int32_t homeAirfield);

// The scripted objective of the day for the player's plane class (the bits
// of AircraftClass), or -1 for the ordinary choice. On success the target
// point and situationKey are written (and for the Allied balloon attack the
// context's secondPoint); the winter flag of the world model is set from the
// month whenever a home airfield is given.
int32_t ChooseSpecialScenario(CampaignContext& context, int32_t homeAirfield, Vec2& targetPoint, int32_t planeClass);

// Main routes of attack and bomber flights: a start, an outbound leg that
// turns towards the target and closes on it, the target point (the route's
// mark), a return leg with a landing approach, and the altitude profile.
//
// Points: p1 take-off and p2 climb-out point of the departure airfield, p3
// approach and p4 landing point of the destination, then the target. With the
// attack flag the target becomes the route's ground-attack point.
//
// Air starts lie behind the runway on the extension of the climb-out line;
// each counted air start of a run lies 400 m further back than the one before
// (the flights-placed counter, never reset). A loadout flag above 0 starts
// the variants that honour it on the runway.
#pragma once

#include "qarn/loadout/LoadoutTable.h"
#include "qarn/world/WorldRecords.h"

#include "common/geometry/Route.h"

void MainRoute(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
               bool attack);
// Targets within 5 km of the climb-out point get a dog-leg 5 km off on both axes.
void MainRouteClose(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                    bool attack);
// The air start is always 10 km back and not counted.
void MainRouteFixedStart(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                         bool attack);
// The outbound leg and the landing steer round enemy FLAK areas.
void MainRouteAvoidFlak(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                        bool attack, const FlakArea* areas, int count);
// As MainRouteAvoidFlak, but always a counted air start.
void MainRouteAvoidFlakPlain(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target,
                             const LoadoutRecord& loadout, bool attack, const FlakArea* areas, int count);
// Starts on the runway and flies a forming-up circuit (climb-out point, a
// point off it, the approach point, the climb-out point) before setting course
// round FLAK; the target is always the ground-attack point.
void BomberLeaderRoute(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                       const FlakArea* areas, int count);

// Steps that Qarn's route builders share. A builder names itself by its
// failure text ("Error in Route:MainRoute\n"); a step whose primitive fails,
// or that would write past the route's 500 points, logs that text and stops
// the run.
#pragma once

#include "common/geometry/Route.h"

[[noreturn]] void RouteFailed(const char* error);

// A primitive's result; 0 (a failed path) stops the run.
int Checked(int result, const char* error);

// Sets the position of point i; its other fields keep what the slot held.
void SetPosition(Route& route, int i, Vec2 p, const char* error);

// The outbound leg from waypoints 0 and 1: turns towards the goal in 4 km
// steps of at most 120 degrees (at most 20 points), then straight on in 50 km
// steps onto it. Returns the goal's index. The turn and the straight leg may
// fail with different texts.
int TurnAndApproach(Route& route, Vec2 goal, const char* turnError, const char* approachError);

// The way home after the point m: turns from the heading into m towards the
// approach point in 5 km steps (at most 10 points), then the landing
// approach. Returns the route's count; the caller closes the route on the
// approach and landing points.
int TurnAndLand(Route& route, int m, Vec2 approach, Vec2 landing, const char* error);

// How far a flight at `speed` gets while a reference flight at
// `referenceSpeed` covers `distance`. A reference that does not move never
// arrives: any distance it has to cover is out of reach.
double Reach(double distance, double speed, double referenceSpeed);

// One third of the way from `from` towards `to`, per coordinate
// (from + from + to) x 0.3333333333333333.
Vec2 ThirdOfTheWay(Vec2 from, Vec2 to);

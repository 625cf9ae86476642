// Turn-limited paths: the primitives that grow a route from its last leg
// towards a goal. They work in place from a base point, return the index of
// the path's last point relative to that base, and never touch the route's
// count or mark. A result of 0 is a failure the caller reports; besides the
// stated cases it also means the path would not fit into its array.
//
// To place a point is to write a default Waypoint there; to set a point's
// position is to write only its x and y.
#pragma once

#include "common/geometry/Route.h"

// A program's rotation of (x, y) by an angle in degrees. Qarn's turns
// counter-clockwise, Vusk's clockwise; the paths turn accordingly.
using Rotation = Vec2 (*)(double x, double y, double angle);

// The heading of the leg from -> to, one step long. When the two points
// coincide the leg has no heading, and the path heads straight for the goal.
Vec2 PathHeading(Vec2 from, Vec2 to, Vec2 goal, double step);

// Heading d turned by +limit or by -limit, whichever makes the smaller angle
// with toGoal; on a tie the -limit turn.
Vec2 TurnHeading(Vec2 d, Vec2 toGoal, double limit, Rotation rotate);

// Turns from the heading base[0] -> base[1] towards the goal by the turn limit
// per step, then one step straight at the goal (or onto it when it is nearer
// than a step); new points from base[2] on, at most pointLimit of them.
int TurnPath(PathBase base, double goalX, double goalY, int step, int turnLimit, int pointLimit, Rotation rotate);

// A straight leg from base[0] towards the goal in equal steps, ending on the
// goal once it is nearer than the stop distance; at most pointLimit points.
// The result is the index of the last point written, also when the leg
// stops at its limit short of the goal (the limit itself: the callers make
// that point their target or turn from it, so it must be one they wrote).
int ApproachLeg(PathBase base, double goalX, double goalY, int step, int stopDistance, int pointLimit);

// Copies n waypoints (all fields): reversed, target[0..n-1] = source[n..1];
// else target[j] = source[j]. False, with nothing copied, when the target has
// no room for n points.
bool CopyWaypoints(PathBase target, const Waypoint* source, int n, bool reversed);

/*
 * Holds the one set of counts that RouteCounts hands out by reference, so changes persist between
 * calls.
 */
#include "qarn/routes/RouteRunCounts.h"

namespace {

RouteRunCounts counts;

}  // namespace

RouteRunCounts& RouteCounts() { return counts; }

void ForgetRouteRunCounts() { counts = RouteRunCounts(); }

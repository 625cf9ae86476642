// The route builders' run-wide counts. Each grows with its builder's calls
// and moves the next such flight's start (or height) on, so that the flights
// of a run do not start on top of one another. A run starts them at the
// values below; a program that builds many missions in one process (as the
// tests do) starts them afresh with ForgetRouteRunCounts.
#pragma once

struct RouteRunCounts {
    int flightsPlaced = 0;         // counted air starts of the main routes; each 400 m further back
    int ShiftedRouteCounter = 0;   // ShiftedRoute: the s-th moves its points by 100 m x s
    int offsetStartStagger = 1;    // the next air-started OffsetStartRoute: 500 m x this off
    int FortInterceptCounter = 0;  // FortInterceptRoute: each starts 1,000 m further along x
    int RandomLegCounter = 0;      // RandomLegRoute: each 1 km further out and 300 m higher
};

RouteRunCounts& RouteCounts();

// Back to the start values, as a new run has them.
void ForgetRouteRunCounts();

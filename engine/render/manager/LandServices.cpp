/*
 * Fills two tables with the same land functions: a constant one, and the writable RenderLand,
 * through which TriangleList looks up the fog of a position.
 */
#include "render/manager/LandServices.h"

#include "land/LandState.h"
#include "land/query/TerrainQueries.h"

// Both constant-initialised: no order of static construction to mind.
const RenderLandServices LandscapeServices = {LandFogAt,      IsVisibleThroughFog, LandRayHit,
                                              LandEquationAt, LandPointLightAt,    LandPBuffer};

RenderLandServices RenderLand = {LandFogAt,      IsVisibleThroughFog, LandRayHit,
                                 LandEquationAt, LandPointLightAt,    LandPBuffer};

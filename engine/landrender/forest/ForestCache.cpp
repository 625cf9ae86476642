/*
 * Defines the three cache grids, whose records start empty with key 0.
 */
#include "landrender/forest/ForestCache.h"

ForestGeometryCache ForestCacheFar[kForestFarSide * kForestFarSide];
ForestGeometryCache ForestCacheMiddle[kForestMiddleSide * kForestMiddleSide];
ForestGeometryCache ForestCacheNear[kForestNearSide * kForestNearSide];

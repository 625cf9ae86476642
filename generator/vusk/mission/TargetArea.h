// The area of one target town of a land-war mission: the town's side and
// position and how many objects of each kind of that side lie near it.
// The campaign database readers create the two areas empty; the target
// choice fills them.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

namespace mp {

struct TargetArea {
    int32_t side = 0;  // 1: the area Blue attacks; 2: the area Red attacks
    Vec2 position;
    int32_t shipsNear = 0;
    int32_t airfieldsNear = 0;
    int32_t armourNear = 0;
    int32_t columnsNear = 0;
    int32_t trainsNear = 0;
    int32_t bridgesNear = 0;
    int32_t artilleryClustersNear = 0;
    int32_t hqClustersNear = 0;
    int32_t troopClustersNear = 0;
    int32_t crossingClustersNear = 0;
    int32_t railClustersNear = 0;
    int32_t depotClustersNear = 0;
    int32_t portClustersNear = 0;
};

}  // namespace mp

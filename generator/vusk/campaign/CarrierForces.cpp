#include "vusk/campaign/CarrierForces.h"

namespace mp {

CarrierBattlePoints BattlePoints;

}  // namespace mp

#include "landrender/terrain/BlockRing.h"

TBlockTL BlockRingTL[kBlockRingSize];
TVBO FullGridIndicesTL;
TVBO OpenSeaVerticesTL;
TVBO OpenSeaIndicesTL;

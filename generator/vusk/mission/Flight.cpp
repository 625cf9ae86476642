/*
 * Starts a new flight on the active table's first loadout, or null when there is none.
 */
#include "vusk/mission/Flight.h"

namespace mp {

Flight::Flight() {
    const LoadoutList& table = ActiveLoadoutTable();
    loadout = table.empty() ? nullptr : table.front();
}

}  // namespace mp

/*
 * Starts a flight with the active loadout table's first record, so that table is consulted at each
 * construction.
 */
#include "qarn/campaign/Flight.h"

#include "qarn/loadout/LoadoutTable.h"

Flight::Flight() : Plane(ActiveLoadoutTable().First()) {}

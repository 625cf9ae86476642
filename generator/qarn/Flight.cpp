/*
 * Starts a flight with the first record of the active loadout table.
 */
#include "Flight.h"

#include "LoadoutTable.h"

Flight::Flight() : Plane(ActiveLoadoutTable().First()) {}

#include "qarn/world/WarDB.h"

// Written out here so that a new WarDB is built once, not zeroed first.
WarDB::WarDB() = default;

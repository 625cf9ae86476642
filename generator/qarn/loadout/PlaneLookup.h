// How the campaign records reach the plane keys of the active loadout table.
//
// By default the lookups scan the active loadout table; a test can install
// its own set of planes. The records keep the pointers returned for the whole
// run.
#pragma once

struct LoadoutRecord;  // a row of the active loadout table

struct PlaneLookup {
    // The first record whose plane key equals 'key' (without regard to ASCII
    // case when asked); null when none.
    const LoadoutRecord* (*find)(const char* key, bool ignoreCase);
    // The plane key of a record.
    const char* (*planeKey)(const LoadoutRecord* record);
};

// The first record of a null-ended list whose plane key equals 'key' (without
// regard to ASCII case when asked); null when none.
const LoadoutRecord* FindPlaneIn(LoadoutRecord* const* records, const char* key, bool ignoreCase);

// Installs a lookup; one with null members restores the active loadout table.
void SetPlaneLookup(const PlaneLookup& lookup);

const LoadoutRecord* LookupPlane(const char* key, bool ignoreCase);
const char* PlaneKeyOf(const LoadoutRecord* record);

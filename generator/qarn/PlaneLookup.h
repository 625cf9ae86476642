// How the campaign records reach the plane keys of the active loadout table.
//
// The loadout tables install the lookup at start-up; the records keep the
// pointers it returns for the whole run. Without a lookup no key is found.
#pragma once

struct LoadoutRecord;  // a row of the active loadout table

struct PlaneLookup {
    // The first record of the active table whose plane key equals 'key'
    // (without regard to ASCII case when asked); null when none.
    const LoadoutRecord* (*find)(const char* key, bool ignoreCase);
    // The plane key of a record.
    const char* (*planeKey)(const LoadoutRecord* record);
};

void SetPlaneLookup(const PlaneLookup& lookup);

const LoadoutRecord* FindPlaneRecord(const char* key, bool ignoreCase);
const char* PlaneKeyOf(const LoadoutRecord* record);

/*
 * Finds loadout records by plane key and reads the key back from a record, through one replaceable
 * pair of functions. LookupPlane and PlaneKeyOf go through the installed pair, which starts as a
 * scan of the active loadout table.
 */
#include "qarn/loadout/PlaneLookup.h"

#include "qarn/loadout/LoadoutTable.h"

#include "common/text/AsciiCase.h"

#include <cstring>

namespace {

const LoadoutRecord* FindInActiveTable(const char* key, bool ignoreCase) {
    return FindPlaneIn(ActiveLoadoutTable().Records(), key, ignoreCase);
}

const char* KeyInActiveTable(const LoadoutRecord* record) { return record->plane; }

const PlaneLookup kActiveTable = {FindInActiveTable, KeyInActiveTable};
PlaneLookup installed = kActiveTable;

}  // namespace

const LoadoutRecord* FindPlaneIn(LoadoutRecord* const* records, const char* key, bool ignoreCase) {
    for (LoadoutRecord* const* entry = records; *entry; ++entry) {
        const char* plane = (*entry)->plane;
        if (ignoreCase ? ascii::EqualNoCase(plane, key) : std::strcmp(plane, key) == 0) return *entry;
    }
    return nullptr;
}

void SetPlaneLookup(const PlaneLookup& lookup) {
    // The two functions are installed together or not at all: a lookup that lacks either one
    // brings the default pair back.
    installed = lookup.find && lookup.planeKey ? lookup : kActiveTable;
}

const LoadoutRecord* LookupPlane(const char* key, bool ignoreCase) {
    return key ? installed.find(key, ignoreCase) : nullptr;
}

const char* PlaneKeyOf(const LoadoutRecord* record) {
    const char* key = record ? installed.planeKey(record) : nullptr;
    // A null record or a null key comes back as an empty string, so the result is never null.
    return key ? key : "";
}

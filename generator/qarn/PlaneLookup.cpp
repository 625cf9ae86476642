/*
 * Forwards plane key queries to the one installed lookup; until SetPlaneLookup is called, searches
 * give null and keys an empty text, never null.
 */
#include "PlaneLookup.h"

namespace {
PlaneLookup installed = {nullptr, nullptr};
}

void SetPlaneLookup(const PlaneLookup& lookup) { installed = lookup; }

const LoadoutRecord* FindPlaneRecord(const char* key, bool ignoreCase) {
    return installed.find && key ? installed.find(key, ignoreCase) : nullptr;
}

const char* PlaneKeyOf(const LoadoutRecord* record) {
    const char* key = installed.planeKey && record ? installed.planeKey(record) : nullptr;
    return key ? key : "";
}

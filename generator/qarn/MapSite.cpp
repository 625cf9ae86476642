/*
 * Searches a table by exact name; a row whose Position.x is 0.0 ends it and is never compared.
 */
#include "MapSite.h"

#include <cstring>

const MapSite* FindSite(const MapSite* table, const char* name) {
    for (const MapSite* row = table; row->Position.x != 0.0; ++row) {
        if (std::strcmp(row->Name, name) == 0) return row;
    }
    return nullptr;
}

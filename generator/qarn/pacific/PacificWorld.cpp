/*
 * Looks up an airfield by index, ending the run when the index is out of range, and tells whether
 * the context's town table is a named map's.
 */
#include "qarn/pacific/PacificWorld.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/maps/PacificSites.h"

#include "common/run/RunLog.h"

const Airfield& AirfieldOrStop(const WarDB& world, int32_t index) {
    if (index < 0 || index >= world.AirfieldCount) {
        LogFormat("Airfield %d not on map %s\n", static_cast<int>(index), world.MapName);
        FatalError();
    }
    return world.Airfields[index];
}

bool OnPacificMap(const CampaignContext& context, const char* map) {
    return IsPacificSiteTable(context.townTable, map);
}

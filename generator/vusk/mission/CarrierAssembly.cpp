// The second half of the carrier battle's build (CarrierMission.h).
#include "vusk/mission/CarrierMission.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/mission/Briefing.h"
#include "vusk/mission/MissionObjects.h"

namespace mp {
namespace {

constexpr double kCarrierEscortRadius = 5000.0;  // ships this near a carrier sail with it
constexpr double kAnchorRadius = 2000.0;

// Ships whose first road point lies near one of the carriers sail with it.
void MarkShipsNearCarriers(WarDB& world, const FleetEntry* blueCarrier, const FleetEntry* redCarrier) {
    for (int32_t i = 0; i < world.groupCount; ++i) {
        MovingGroup& group = world.groups[i];
        if (group.roadPointCount <= 0) continue;
        const RoadPoint& first = group.roadPoints[0];
        for (const FleetEntry* carrier : {blueCarrier, redCarrier}) {
            if (carrier && PointDistance(first.x, first.y, carrier->x0, carrier->y0) < kCarrierEscortRadius) {
                group.used = 1;
            }
        }
    }
}

bool NearAnchor(const StaticObject& s, int32_t side, const Vec2 (&anchors)[2]) {
    if (s.side != side) return false;
    for (const Vec2& anchor : anchors) {
        if (PointDistance(s.x, s.y, anchor.x, anchor.y) < kAnchorRadius) return true;
    }
    return false;
}

// Every ship of the fleets uses 1.0 of its own side's fuel, a ship lost
// too; every plane of a flight 0.1.
void ChargeFuel(CampaignState& state) {
    CarrierStatus& status = state.carrierStatus;
    for (int32_t i = 0; i < state.shipCount; ++i) {
        (state.ships[i].side == 1 ? status.redFuel : status.blueFuel) -= 1.0;
    }
    const MissionRecord& mission = *state.mission;
    for (int32_t i = 0; i < mission.redFlightCount && i < MissionRecord::kMaxFlights; ++i) {
        status.redFuel -= 0.1 * mission.redFlights[i].planes;
    }
    for (int32_t i = 0; i < mission.blueFlightCount && i < MissionRecord::kMaxFlights; ++i) {
        status.blueFuel -= 0.1 * mission.blueFlights[i].planes;
    }
}

}  // namespace

void CopyCarrierStatics(CampaignState& state) {
    const WarDB& world = *state.world;
    MissionRecord& mission = *state.mission;
    for (int32_t i = 0; i < world.staticCount; ++i) {
        const StaticObject& s = world.statics[i];
        const bool taken = NearAnchor(s, 2, state.blueAnchorPoints) || NearAnchor(s, 1, state.redAnchorPoints) ||
                           NearEnemyTarget(state, s) || AirfieldHeavyFlak(world, s);
        if (taken) CopyStatic(mission, s);
    }
}

void AssembleCarrierMission(CampaignState& state, CampaignDate date, const char* missionName,
                            const FleetEntry* redCarrier, const FleetEntry* blueCarrier) {
    WarDB& world = *state.world;
    MarkShipsNearCarriers(world, blueCarrier, redCarrier);
    CopyChiefsNearTargets(state, true);
    CopyCarrierStatics(state);
    ChargeFuel(state);
    WriteStatus(state);
    FinishMission(state, date, missionName);
}

}  // namespace mp

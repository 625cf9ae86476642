/*
 * Decides which world objects near the player's route go into the mission by setting flags on the
 * world model; nothing is copied or removed. AddCorridorFlak goes through statics, moving groups,
 * buildings and cameras in turn, testing positions against one corridor, and at High ground
 * intensity may go over the statics again to add units behind their own front. It has to run
 * before the selection steps that copy flagged objects.
 */
#include "qarn/europe/CorridorFlak.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/Corridor.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/Settings.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include <cstring>

namespace {

constexpr double kCorridorWidth = 15000.0;
constexpr int32_t kMostColumns = 5;
// On the Normandy map every heavy gun stays up to the eve of the landings.
constexpr CampaignDate kLastUnlimitedFlak = 40605;

// Compares whole class names, so another gun whose name merely contains Flak or Zenit is not a
// light gun here.
bool IsLightGun(const char* className) {
    return std::strcmp(className, "vehicles.artillery.Artillery$Flak30_20mm") == 0 ||
           std::strcmp(className, "vehicles.artillery.Artillery$Zenit25mm_1940") == 0;
}

bool IsHeavyGun(const char* className) {
    return std::strcmp(className, "vehicles.artillery.Artillery$Flak18_88mm") == 0 ||
           std::strcmp(className, "vehicles.artillery.Artillery$Zenit85mm_1939") == 0 ||
           std::strcmp(className, "vehicles.artillery.Artillery$Wirbelwind") == 0;
}

}  // namespace

void AddCorridorFlak(CampaignContext& context) {
    const MissionRecord& mission = *context.mission;
    if (mission.playerGroup < 0 || mission.playerGroup >= mission.flightCount) return;
    const Route& route = mission.flights[mission.playerGroup].Route;
    // NOTE: mark 0 is no objective, as for the mission writer (W0 to W0 is no corridor); nor is one past the route.
    if (route.mark <= 0 || route.mark >= route.count) return;
    const Vec2 w0 = route.points[0];
    const Vec2 wm = route.points[route.mark];
    const auto near = [&](double x, double y) { return InCorridor(w0, wm, Vec2{x, y}, kCorridorWidth); };

    WarDB& world = *context.world;
    const bool unlimited = IsMapTownTable(context.townTable, "Normandy") && context.date <= kLastUnlimitedFlak;
    int32_t heavy = 0;
    for (int32_t i = 0; i < world.StaticCount; ++i) {
        StaticObject& unit = world.Statics[i];
        if (IsLightGun(unit.Class)) {
            unit.Marked = 0;
            continue;
        }
        unit.Marked = near(unit.X, unit.Y) ? 1 : 0;
        // Own-side units and objects that are no heavy gun keep the flag just set and leave the
        // count alone.
        if (!unit.Marked || unit.Side == context.side || !IsHeavyGun(unit.Class)) continue;
        ++heavy;
        LogText("In corridor: ");
        LogText(unit.Class);
        LogText("\n");
        // The count follows the order of the world's list, not the distance. With MaxFLAK 4 the
        // first four near enemy guns keep their flags and the fifth loses its own, unless the
        // number is unlimited.
        if (heavy > Settings.MaxFLAK && !unlimited) {
            LogText("Extra FLAK excluded\n");
            unit.Marked = 0;
        }
    }

    int32_t columns = 0;
    for (int32_t i = 0; i < world.MovingGroupCount; ++i) {
        MovingGroup& group = world.MovingGroups[i];
        if (group.RoadPointCount <= 0) continue;
        const RoadPoint& last = group.RoadPoints[group.RoadPointCount - 1];
        // A column is judged by where its road ends, not where it starts. A group that is not
        // picked keeps whatever flag it had.
        if (!near(last.X, last.Y)) continue;
        if (Settings.GroundIntensity == 2 || (group.Side != context.side && columns < kMostColumns)) {
            ++columns;
            group.Marked = 1;
        }
    }

    for (int32_t i = 0; i < world.BuildingCount; ++i) {
        StaticObject& building = world.Buildings[i];
        building.Marked = near(building.X, building.Y) ? 1 : 0;
    }
    for (int32_t i = 0; i < world.CameraCount; ++i) {
        CameraPoint& camera = world.Cameras[i];
        camera.Flag = near(camera.X, camera.Y) ? 1 : 0;
    }

    if (Settings.GroundIntensity != 2 || Settings.NoActiveFrontline || BomberElementSet) return;
    const FrontMarkers front = FrontMarkers::Of(context);
    for (int32_t i = 0; i < world.StaticCount; ++i) {
        StaticObject& unit = world.Statics[i];
        // Classes with Flak or Zenit in the name are passed over, so this pass does not bring back
        // such guns after the first pass turned them away.
        if (unit.Marked || std::strstr(unit.Class, "Flak") || std::strstr(unit.Class, "Zenit")) continue;
        if (IsOnSide(unit.X, unit.Y, unit.Side, front)) unit.Marked = 1;
    }
}

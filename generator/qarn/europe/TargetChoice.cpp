/*
 * Chooses a target town at about the preferred distance, from an airfield (prefDistance) or from a
 * given map point (InXY). Both choosers measure every town through ComputeTargetStats, mark which
 * are eligible and how far away they are, and leave the search and the final draw to
 * SearchWindows. ComputeTargetStats overwrites one record in the context, so after a chooser has
 * run it describes the last town of the list, not the chosen one.
 */
#include "qarn/europe/TargetChoice.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/maps/MapSite.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The wide radius serves the main counts around a town, the near one a second set for a few kinds.
constexpr double kRadius = 20000.0;
constexpr double kNearRadius = 10000.0;
constexpr double kStep = 1000.0;
constexpr double kWidestSearch = 400000.0;
// The windows stop growing once they hold more than this many towns.
constexpr std::size_t kEnoughTowns = 6;

int32_t TownCount(const CampaignContext& context) {
    return std::min<int32_t>(context.townCount, CampaignContext::kMaxTowns);
}

const MapSite& TownSite(const CampaignContext& context, int32_t i) {
    return SiteOfPosition(context.towns[i].position);
}

// What both choosers measure for every town.
struct Town {
    // The place in the context's town list, by which the chosen town's name is looked up at the
    // end.
    int32_t index;
    Vec2 position;
    int32_t side;
    int32_t groundTargets;
    // False, like the zero distance, until the chooser fills it in; a town left so can never enter
    // a window.
    bool eligible;
    double distance;
};

// The towns with their statistics, each computed (and logged) in list order.
std::vector<Town> MeasureTowns(CampaignContext& context) {
    std::vector<Town> towns;
    for (int32_t i = 0; i < TownCount(context); ++i) {
        const MapSite& site = TownSite(context, i);
        towns.push_back(Town{i, site.Position, context.towns[i].side, ComputeTargetStats(context, site.Name), false, 0.0});
    }
    return towns;
}

// The candidates of one widening: eligible towns farther than 'low' (when
// given) and nearer than 'limit', in list order.
std::vector<int32_t> Window(const std::vector<Town>& towns, bool bounded, double low, double limit) {
    std::vector<int32_t> list;
    for (const Town& town : towns) {
        // Both ends are exclusive: a town exactly at the limit waits for the next, wider window.
        if (!town.eligible || town.distance >= limit) continue;
        if (bounded && !(town.distance > low)) continue;
        list.push_back(town.index);
    }
    return list;
}

// The two passes of both choosers and the final draw. 'logPass' writes the
// line that prefDistance logs at the start of each preferred pass.
template <class LogPass>
const char* SearchWindows(const CampaignContext& context, const std::vector<Town>& towns, double p, double v,
                          LogPass logPass) {
    std::vector<int32_t> list;
    // Only the far edge moves. With p 100000 and v 30000 the near edge stays at 70000 while the
    // limit runs from 100000 to 130000 in 31 windows, each list built anew.
    for (double limit = p;;) {
        // Logged before the limit test, so a pass that only ends the loop writes its line too.
        logPass();
        if (limit > p + v) break;
        list = Window(towns, true, p - v, limit);
        limit += kStep;
        if (list.size() > kEnoughTowns) break;
    }
    // The second search drops the near edge, so towns too close for the first one now count.
    if (list.empty()) {
        LogText("Can't find in preferred range, looking for any target\n");
        for (double limit = p;;) {
            if (limit > kWidestSearch) break;
            // Once something is found, widening ends beyond twice the preferred distance; with an
            // empty list it goes on to the widest search. For p 100000 and one town at 150000, the
            // list fills at limit 151000 and the loop ends after 200000.
            if (!list.empty() && limit > 2.0 * p) break;
            list = Window(towns, false, 0.0, limit);
            limit += kStep;
            if (list.size() > kEnoughTowns) break;
        }
        if (list.empty()) {
            LogLine("Can' find any target");
            FatalError();
        }
    }
    // The list has at least one entry here, so the remainder is valid and every candidate gets a
    // place in the draw.
    const int32_t chosen = list[static_cast<std::size_t>(CrtRand()) % list.size()];
    return TownSite(context, chosen).Name;
}

}  // namespace

int32_t ComputeTargetStats(CampaignContext& context, const char* townName) {
    int32_t found = -1;
    // The first town of that name wins; the loop condition ends the search on a match.
    for (int32_t i = 0; i < TownCount(context) && found < 0; ++i) {
        if (std::strcmp(TownSite(context, i).Name, townName) == 0) found = i;
    }
    if (found < 0) {
        LogFormat("Target %s not found\n", townName);
        FatalError();
    }
    // Allocated on the first call and reused from then on, so it must be reset before each count.
    if (!context.targetStats) context.targetStats = new TargetStats();
    TargetStats& s = *context.targetStats;
    const WarDB& w = *context.world;
    // Objects are counted for the side that holds the town, whoever the player is.
    const int32_t side = context.towns[found].side;
    const Vec2 at = TownSite(context, found).Position;
    const double x = at.x, y = at.y;
    s = TargetStats();
    s.side = side;
    s.x = x;
    s.y = y;
    s.ships = w.CountShipsNear(side, x, y, kRadius);
    s.airfields = w.CountAirfieldsNear(side, x, y, kRadius);
    s.armor = w.CountArmorNear(side, x, y, kRadius);
    s.columns = w.CountColumnsNear(side, x, y, kRadius);
    s.trains = w.CountTrainsNear(side, x, y, kRadius);
    s.artillery = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Artillery);
    s.hq = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Headquarters);
    s.troops = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Troops);
    s.rail = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Rail);
    s.special = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Landing);
    s.depots = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Depot);
    s.ports = w.CountClustersNear(side, x, y, kRadius, ClusterKind::Port);
    s.bridges = w.CountBridgesNear(side, x, y, kRadius);
    s.zones = w.CountZonesNear(side, x, y, kRadius);
    // These repeat some kinds within the smaller radius and stay out of the returned sum, which
    // would otherwise count them twice.
    s.nearDepots = w.CountClustersNear(side, x, y, kNearRadius, ClusterKind::Depot);
    s.nearArtillery = w.CountClustersNear(side, x, y, kNearRadius, ClusterKind::Artillery);
    s.nearHq = w.CountClustersNear(side, x, y, kNearRadius, ClusterKind::Headquarters);
    s.nearZones = w.CountZonesNear(side, x, y, kNearRadius);
    s.fleets = w.CountFleetsNear(side, x, y, kRadius, FleetKind::Ships);
    LogFormat("%s: Art:%d HQ:%d Rail:%d Dep:%d Prt:%d Trp:%d Car:%d Trn:%d Tnk:%d Bdg:%d\n", townName,
              static_cast<int>(s.artillery), static_cast<int>(s.hq), static_cast<int>(s.rail),
              static_cast<int>(s.depots), static_cast<int>(s.ports), static_cast<int>(s.troops),
              static_cast<int>(s.columns), static_cast<int>(s.trains), static_cast<int>(s.armor),
              static_cast<int>(s.bridges));
    // Ships, fleets, armour, bridges and zones are recorded but not summed. A town with nothing
    // but bridges returns 0 and is no target for a plane without the air-to-air bit.
    return s.artillery + s.hq + s.troops + s.rail + s.special + s.depots + s.ports + s.trains + s.columns +
           s.airfields;
}

const char* prefDistance(CampaignContext& context, int32_t airfield, const char* planeKey) {
    const double p = Settings.MissionDistance;
    // For "any distance" the variation equals the distance, so the first search reaches from 0 to
    // twice p; otherwise it is 30 percent either way.
    const double v = p == kAnyMissionDistance ? p : 0.3 * p;
    const int32_t caps = GetPlaneClass(planeKey, CareerId);
    // Drawn before the exceptions below, so the random sequence is the same whether or not they
    // apply.
    bool enemyOnly = CrtRand() % 3 == 1;
    const bool finland = Nation == NationNo::Finland;
    if (finland || WestCampaign) enemyOnly = false;
    if (airfield < 0 || airfield >= context.world->AirfieldCount) {
        LogFormat("prefDistance: no airfield %d\n", static_cast<int>(airfield));
        FatalError();
    }
    const Airfield& home = context.world->Airfields[airfield];
    const int32_t ownSide = home.Side;

    std::vector<Town> towns = MeasureTowns(context);
    // Returns after the towns are measured, so their log lines and the last statistics exist in
    // this case too, but no town is drawn.
    if (caps & AircraftClassBit::PointDefence) return "Berlin";
    const bool airToAir = (caps & AircraftClassBit::AirToAir) != 0;
    for (Town& town : towns) {
        // For Finland, towns with y below 100000 are left out.
        const bool north = !finland || !(town.position.y < 100000.0);
        // A fighter may get a town of either side unless the draw asked for enemy ones. Other
        // planes always need an enemy town with ground targets.
        const bool anySide = !enemyOnly && airToAir;
        const bool enemyTown = town.side != ownSide && (airToAir || town.groundTargets > 0);
        town.eligible = north && (anySide || enemyTown);
        town.distance = PointDistance(home.Points[0], town.position);
    }
    const int townCount = static_cast<int>(towns.size());
    return SearchWindows(context, towns, p, v, [&] {
        LogFormat("prefDistance: %f variation: %f numSites: %d caps: %d\n", p, v, townCount, static_cast<int>(caps));
    });
}

const char* InXY(CampaignContext& context, const char* planeKey) {
    const double p = Settings.MissionDistance;
    const double v = 0.3 * p;
    const int32_t caps = GetPlaneClass(planeKey, CareerId);
    std::vector<Town> towns = MeasureTowns(context);
    const bool airToAir = (caps & AircraftClassBit::AirToAir) != 0;
    for (Town& town : towns) {
        // No side is tested here: a plane without the air-to-air bit may get a town of its own
        // side if it has ground targets.
        town.eligible = airToAir || town.groundTargets > 0;
        town.distance = PointDistance(context.inXYPoint, town.position);
    }
    LogFormat("InXY:(%7.0f,%7.0f) prefDistance: %f variation: %f numSites: %d caps: %d\n", context.inXYPoint.x,
              context.inXYPoint.y, p, v, static_cast<int>(towns.size()), static_cast<int>(caps));
    // The line above is logged once for the whole search, so the passes get an empty logger.
    return SearchWindows(context, towns, p, v, [] {});
}

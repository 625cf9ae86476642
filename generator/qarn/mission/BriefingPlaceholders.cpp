/*
 * Fills the message table's placeholders from the campaign context, the roster and the calendar,
 * so that briefing texts expanded afterwards show this mission's figures. SetBriefingPlaceholders
 * does the work in one pass: it walks the route of the player's group once for distance, altitude
 * and direction, and passes the direction to CompassWord and the date to SectorOffset. The two
 * route figures are also left in globals, which hold the last call's result.
 */
#include "qarn/mission/BriefingPlaceholders.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/roster/Roster.h"

#include <cmath>
#include <cstdio>
#include <string>

int32_t RouteDistanceKm = 0;
int32_t RouteMaxAltitude = 0;

namespace {

constexpr CampaignDate kGuadalSectors = 21001;  // from 1 October 1942 the Guadalcanal map has no offset
constexpr double kCompassThreshold = 0.2;

std::string Format(const char* format, long a, long b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

Vec2 SectorOffset(const CampaignContext& context, CampaignDate date) {
    static const struct {
        const char* map;
        double x, y;
    } kOffsets[] = {
        {"CoralSea", 1000, 1000}, {"Wake", 400, 200}, {"Tarawa", 500, 500}, {"Palau", 200, 200},
        {"Marianas", 300, 100},   {"Iwo", 600, 600},  {"Chichi", 100, 60},  {"Guadal", 339, 380},
        {"Okinawa", 15, 15},      {"Midway", 121, 0},
    };
    // OnPacificMap picks the row. Guadal from 1 October 1942 leaves the loop with break, so it
    // gets 0/0 like a map without a row.
    for (const auto& row : kOffsets) {
        if (!OnPacificMap(context, row.map)) continue;
        if (std::string(row.map) == "Guadal" && date >= kGuadalSectors) break;
        return Vec2{row.x, row.y};
    }
    return Vec2{0.0, 0.0};
}

const char* CompassWord(double x, double y) {
    const int sx = std::fabs(x) < kCompassThreshold ? 0 : x > 0 ? 1 : -1;
    const int sy = std::fabs(y) < kCompassThreshold ? 0 : y > 0 ? 1 : -1;
    if (sx == 0) return sy > 0 ? "N" : "S";
    if (sx > 0) return sy == 0 ? "E" : sy > 0 ? "NE" : "SE";
    return sy == 0 ? "W" : sy > 0 ? "NW" : "SW";
}

void SetBriefingPlaceholders(CampaignContext& context, const Calendar& calendar) {
    MessageTable& m = TheMessages;
    m.SetMacro("{PLANE}", context.planeKey);
    m.SetMacro("{DATE}", calendar.DateText());
    if (TheRoster) {
        const PilotRecord& player = TheRoster->rows[0];
        m.SetMacro("{FIRSTNAME}", player.firstName);
        m.SetMacro("{LASTNAME}", player.lastName);
    }
    m.SetMacro("{RANK}", RankKey(context.side, context.rank).c_str());
    m.SetMacro("{FULLRANK}", FullRankKey(context.side, context.rank).c_str());

    // Metres become kilometres before the map's offset is added: a target at 120000/80000 on the
    // Tarawa map (500/500) reads "(620,580)".
    const Vec2 offset = SectorOffset(context, calendar.current);
    char sector[64];
    std::snprintf(sector, sizeof sector, "(%3.0f,%3.0f)", context.targetPos.x * 0.001 + offset.x,
                  context.targetPos.y * 0.001 + offset.y);
    m.SetMacro("{SECTOR}", sector);

    int32_t distance = 0;
    int32_t altitude = 0;
    double dx = 0.0, dy = 0.0;
    const MissionRecord* mission = context.mission;
    // Without a valid player group the figures stay 0, which gives "S" as the direction and,
    // through FeetValue's lower bound, "1,000" feet.
    if (mission && mission->playerGroup >= 0 && mission->playerGroup < mission->flightCount) {
        const Route& route = mission->flights[mission->playerGroup].Route;
        const int32_t count = route.count < kRouteCapacity ? route.count : kRouteCapacity;
        for (int32_t j = 0; j < count; ++j) {
            const Waypoint& p = route.points[j];
            if (p.altitude > altitude) altitude = WholeMetres(p.altitude);
            const Waypoint& start = route.points[0];
            const int32_t d = WholeMetres(Distance(start.x, start.y, p.x, p.y)) / 1000;
            // d is cut to whole kilometres and has to exceed distance, so a point less than 1 km
            // from the start is passed over and the divisions below never see 0. Of equally far
            // points the first one keeps the direction.
            if (d > distance) {
                distance = d;
                dx = (p.x - start.x) / d;
                dy = (p.y - start.y) / d;
            }
        }
    }
    RouteDistanceKm = distance;
    RouteMaxAltitude = altitude;
    m.SetMacro("{DIST_KM}", std::to_string(distance).c_str());
    m.SetMacro("{ALT_M}", std::to_string(altitude).c_str());
    m.SetMacro("{DIST_NM}", std::to_string(WholeMetres(distance * 0.6214)).c_str());
    const int32_t feet = FeetValue(altitude);
    // The thousands are split off by hand and the rest padded to three digits: 2000 m gives 6500
    // feet, "6,500" here and "6.500" in the next macro.
    m.SetMacro("{ALT_FT}", Format("%ld,%03ld", feet / 1000, feet % 1000).c_str());
    m.SetMacro("{ALT_FT.}", Format("%ld.%03ld", feet / 1000, feet % 1000).c_str());

    const std::string word = CompassWord(dx, dy);
    // The direction words are looked up as message keys, such as "from NE", "to NE" and "NE".
    m.SetMacro("{FROM}", m.GetRaw(("from " + word).c_str()));
    m.SetMacro("{TO}", m.GetRaw(("to " + word).c_str()));
    m.SetMacro("{DIR}", m.GetRaw(word.c_str()));
}

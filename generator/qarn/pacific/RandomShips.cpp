/*
 * Appends single ships to the world's stationary units around a given point and returns where each
 * one lies. The public functions draw from the run's random sequence and choose a class; all of
 * them then go through Place, which claims the next slot and fills it. The heading is drawn before
 * anything else, so changing the order or number of draws changes the results that follow.
 */
#include "qarn/pacific/RandomShips.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/world/WarDB.h"
#include "qarn/world/WorldStops.h"

#include "platform/CrtRand.h"

#include <cstdio>

namespace {

constexpr double kShipOffset = 5000.0;

// The heading of the next ship: -180 to 179 degrees.
int32_t DrawHeading() { return CrtRand() % 360 - 180; }

Vec2 Place(CampaignContext& context, int32_t side, Vec2 point, int32_t heading, double distance,
           const char* className) {
    WarDB& world = *context.world;
    if (world.StaticCount >= WarDB::kMaxStatics) {
        StopAtCapacity("Maximum %d stationary units allowed\n", WarDB::kMaxStatics);
    }
    const Vec2 at = point + ScaleVector(RotateVector(1000.0, 0.0, heading), distance);
    const int32_t index = world.StaticCount++;
    StaticObject& ship = world.Statics[index];
    // Clears the slot first, so that fields not set below hold their defaults and nothing from an
    // earlier use.
    ship = StaticObject();
    ship.X = at.x;
    ship.Y = at.y;
    ship.Heading = heading;
    ship.Side = side;
    std::snprintf(ship.Class, sizeof ship.Class, "%s", className);
    std::snprintf(ship.Name, sizeof ship.Name, "%d_StaticR", static_cast<int>(index));
    ship.Marked = 1;
    return at;
}

}  // namespace

Vec2 AddRandomSubmarines(CampaignContext& context, int32_t side, Vec2 point) {
    const int32_t heading = DrawHeading();
    const char* className = "ships.Ship$SubTypeVIIC_Srf";
    // Only side 1 makes this second draw; any other side uses up one random number instead of two.
    if (side == 1) className = CrtRand() % 2 == 0 ? "ships.Ship$USSGreenlingSS213_Srf" : "ships.Ship$USSGatoSS212_Srf";
    return Place(context, side, point, heading, kShipOffset, className);
}

Vec2 AddPilotBoats(CampaignContext& context, Vec2 point) {
    const int32_t heading = DrawHeading();
    const char* className = context.side == 1 ? "ships.Ship$PilotBoatWater_US" : "ships.Ship$PilotWater_JA";
    return Place(context, context.side, point, heading, kShipOffset, className);
}

Vec2 AddRandomShips(CampaignContext& context, int32_t side, Vec2 point) {
    const int32_t heading = DrawHeading();
    // Whole metres, drawn before the class: a random number of 12345 gives 2,345 m.
    const double distance = CrtRand() % 10000;
    const char* className = nullptr;
    switch (CrtRand() % 3) {
    case 0: className = "ships.Ship$Tramp"; break;
    case 1: className = "ships.Ship$Tanker"; break;
    default: className = side == 1 ? "ships.Ship$Destroyer_USSR_Type7_44" : "ships.Ship$MBoat"; break;
    }
    return Place(context, side, point, heading, distance, className);
}

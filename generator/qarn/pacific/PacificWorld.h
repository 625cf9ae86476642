// What Pacific mission generation asks of the world model beyond its
// queries: each side's carriers (the carriers of the fleet chosen for the
// side), seaplane points and entry/exit points, and airfields by index.
//
// A side's seaplane points are its map mission's hops from a take-off to a
// landing close by (the floatplanes on the water: WarDB::LandingLegs); its
// entry/exit points the map's other flights, which start in the air
// (WarDB::OtherLegs). Each is two points, the flight's first and second.
// Side 1 has the first list of each pair; every other side the second.
#pragma once

#include "qarn/world/WarDB.h"

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

// 0 for side 1, 1 for any other side.
inline int32_t SideList(int32_t side) { return side == 1 ? 0 : 1; }

inline int32_t CarrierCountOf(const WarDB& world, int32_t side) { return world.CarrierCount[SideList(side)]; }
inline const CarrierEntry& CarrierOf(const WarDB& world, int32_t side, int32_t i) {
    return world.Carriers[SideList(side)][i];
}
// The side's first carrier; null without carriers.
inline const CarrierEntry* FirstCarrier(const WarDB& world, int32_t side) {
    return CarrierCountOf(world, side) > 0 ? &CarrierOf(world, side, 0) : nullptr;
}
// Where a carrier is (its group's first road point) and the point it steams
// towards (the second).
inline Vec2 CarrierPosition(const CarrierEntry& carrier) { return {carrier.X0, carrier.Y0}; }
inline Vec2 CarrierSteaming(const CarrierEntry& carrier) { return {carrier.X1, carrier.Y1}; }

inline int32_t SeaplanePointCount(const WarDB& world, int32_t side) { return world.LandingLegCount[SideList(side)]; }
inline const FlightLeg& SeaplanePoint(const WarDB& world, int32_t side, int32_t i) {
    return world.LandingLegs[SideList(side)][i];
}
inline int32_t EntryPointCount(const WarDB& world, int32_t side) { return world.OtherLegCount[SideList(side)]; }
inline const FlightLeg& EntryPoint(const WarDB& world, int32_t side, int32_t i) {
    return world.OtherLegs[SideList(side)][i];
}
inline Vec2 LegStart(const FlightLeg& leg) { return {leg.X1, leg.Y1}; }
inline Vec2 LegEnd(const FlightLeg& leg) { return {leg.X2, leg.Y2}; }

// The airfield of an index the campaign holds (a home or second airfield);
// an index the map does not have stops the run ("Airfield %d not on map %s").
const Airfield& AirfieldOrStop(const WarDB& world, int32_t index);

// The context's sites are those of the named Pacific map ("Hawaii").
bool OnPacificMap(const CampaignContext& context, const char* map);

/*
 * Carries the campaign's losses into the plane stock and totals, and dresses the flights that have
 * no skin yet. The two public functions do not call each other; both work on the context's tables
 * and hold each stored count to the size of its array before looping. For skins the squadron is
 * looked up by wing name first, and the plane stock only when no squadron matches.
 */
#include "qarn/europe/SquadronSkins.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/records/DamageDB.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include <algorithm>
#include <cstring>

namespace {

// A null pointer and an empty text both count as no skin; one aircraft with a skin is enough to
// leave the whole flight alone.
bool HasSkin(const Flight& flight) {
    for (const char* skin : flight.Skins) {
        if (skin && skin[0]) return true;
    }
    return false;
}

// All four aircraft wear the skin; an empty one changes nothing.
void Wear(Flight& flight, const char* skin) {
    // Only the pointer is stored, so the text must live as long as the flight uses it.
    if (!skin[0]) return;
    for (const char*& s : flight.Skins) s = skin;
}

// The squad whose name is the wing name without its two last characters.
const Squad* SquadOfWing(const CampaignContext& context, const char* wing) {
    const std::size_t length = std::strlen(wing);
    // A shorter name would make the unsigned subtraction wrap round to a huge length.
    if (length < 2) return nullptr;
    const std::size_t code = length - 2;
    const int32_t squads = std::min<int32_t>(context.squadCount, CampaignContext::kMaxSquads);
    for (int32_t i = 0; i < squads; ++i) {
        const char* name = context.squads[i].name;
        // Equal length is required as well: for the wing "ABCDE01" the squad "ABCDE" matches, but
        // "ABC" does not.
        if (std::strlen(name) == code && std::strncmp(name, wing, code) == 0) return &context.squads[i];
    }
    return nullptr;
}

const PlaneStock* StockOfPlane(const CampaignContext& context, const LoadoutRecord* plane) {
    if (!plane) return nullptr;
    const int32_t entries = std::min<int32_t>(context.planeStockCount, CampaignContext::kMaxPlaneStock);
    for (int32_t i = 0; i < entries; ++i) {
        const PlaneStock& entry = context.planeStock[i];
        // Types are compared by name here, whereas ApplySquadLosses compares the record pointers.
        if (entry.planeClass && std::strcmp(entry.planeClass->plane, plane->plane) == 0) return &entry;
    }
    return nullptr;
}

}  // namespace

void ApplySquadLosses(CampaignContext& context, const DamageDB& damage) {
    const int32_t entries = std::min<int32_t>(context.planeStockCount, CampaignContext::kMaxPlaneStock);
    const int32_t losses = std::min<int32_t>(damage.planeCount, DamageDB::kMaxPlanes);
    for (int32_t i = 0; i < entries; ++i) {
        PlaneStock& entry = context.planeStock[i];
        for (int32_t j = 0; j < losses; ++j) {
            const PlaneLoss& loss = damage.planes[j];
            if (!entry.planeClass || loss.plane != entry.planeClass) continue;
            entry.count -= loss.count;
            // Logged before the floor is applied: a stock of 5 with 8 lost logs -3-8 and then
            // becomes 1.
            LogFormat("%s:%d-%d\n", entry.planeClass->plane, static_cast<int>(entry.count),
                      static_cast<int>(loss.count));
            if (entry.count < 1) entry.count = 1;
            break;
        }
    }
    // Losses and kills take opposite sides: side2 feeds the blue losses but the red kills.
    context.lossesBlue = damage.crews.side2;
    context.lossesRed = damage.crews.side1;
    context.killsRed = damage.aircraft.side2;
    context.killsBlue = damage.aircraft.side1;
    if (context.world) context.world->ApplyDamage(damage);
}

void SetSquadronSkins(CampaignContext& context) {
    LogLine("Setting Squadron and Generic skins");
    MissionRecord& mission = *context.mission;
    // Without a world model the summer skins are used.
    const bool winter = context.world && context.world->Winter != 0;
    const int32_t flights = std::min<int32_t>(mission.flightCount, MissionRecord::kMaxFlights);
    for (int32_t i = 0; i < flights; ++i) {
        Flight& flight = mission.flights[i];
        if (HasSkin(flight)) continue;
        if (const Squad* squad = SquadOfWing(context, flight.Name)) {
            Wear(flight, winter ? squad->skin2 : squad->skin);
        } else if (const PlaneStock* stock = StockOfPlane(context, flight.Plane)) {
            Wear(flight, winter ? stock->name2 : stock->name1);
        }
    }
    LogLine("Done.");
}

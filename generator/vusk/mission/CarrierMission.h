// The carrier battle's mission: what each army's air groups do in the next
// mission, by the mission kind of conf.dat (or the end of the battle), and
// its assembly into the mission file, "Status.dat" and the briefings.
//
// A kind has a raid side R (the army whose task the kind names; the other
// army is D) or none. Its recipe sets each army's briefing keys, target
// point, target texts, airfields and anchor points, places a convoy where
// one is fought over, and calls the flight builders in a fixed order (the
// order of the run's random draws; the builder itself draws nothing).
// Carrier k of a side is the side's k-th carrier of the world model, else
// its last one.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>

namespace mp {

// The kind when the battle is over: no flights, no keys, every count 0.
constexpr int32_t kBattleOverKind = 11;

// Builds the mission of the kind (kinds 0, 2, 6 and unknown ones build no
// flight and leave keys, counts and targets as they are), then assembles
// and writes it. A needed airfield that is missing stops the run (-1001). A
// recipe whose carriers or convoy ship the world model lacks cannot be
// flown: it is logged, and the battle-over mission is built instead.
// Returns 0.
int32_t BuildCarrierMission(CampaignState& state, int32_t kind, CampaignDate date, const char* missionName);

// The side's convoy ships of the convoy list (up to its first entry of side
// 0) as new moving groups "<n>_Convoy" sailing 150 km on parallel courses
// past the anchor, away from the middle of the two fleets; the world model's
// convoy list then holds exactly them. Full lists stop the run (code -8).
void AddConvoyChiefs(WarDB& world, int32_t side, Vec2 anchor, const ShipEntry* convoy);

// The second half of the build: the ships, groups and statics that go into
// the mission, the fuel the fleets and flights use, "Status.dat", the
// mission file and the briefings; then frees the world model, the mission,
// the target areas, the wings and the loadout table. Either carrier may be
// null.
void AssembleCarrierMission(CampaignState& state, CampaignDate date, const char* missionName,
                            const FleetEntry* redCarrier, const FleetEntry* blueCarrier);

// The statics of the world that go into a carrier battle's mission.
void CopyCarrierStatics(CampaignState& state);

}  // namespace mp

// The land war's mission: both armies fly at once, Red against the area of a
// Blue-held town and Blue against the area of a Red-held town. One build per
// generate run, after the campaign database has been read: the target towns
// at the front (quick missions), each army's task and airfields, the
// flights, the ground units near the targets and airfields, the mission file
// and the seven briefings with their situation texts.
//
// Random draws, in order: the quick set-up's candidate towns and counts; the
// Red and then the Blue 1-in-10 reconnaissance draw with that army's
// chooser; the flight builders'; then the mission file's and the message
// lookups'.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>

namespace mp {

// The two target towns of a quick mission at the front: TheConf.redTownName
// among the Red front town and the Red towns whose roads name it,
// blueTownName likewise; for a quick size other than 1 ("HostChoice") also
// the attack (4 when 0), escort and patrol counts of the size's table.
// Returns the size.
int32_t SetupQuickMission(CampaignState& state, int32_t quickSize);

// Builds and writes the mission 'missionName' of the date, then frees the
// world model, the mission, the target areas, the wings and the loadout
// table. Stops the run when a town is not found (-6) or held by the wrong
// side (-5), no target is left (-103), a side has no airfield (-3, -4) or no
// home airfield is found (-1001); nothing of the mission is written then.
void BuildLandMission(CampaignState& state, const char* redTownName, const char* blueTownName, CampaignDate date,
                      const char* missionName);

// The quick-size table: escorts of Blue and patrol of Red (first), escorts
// of Red and patrol of Blue (second) for a size and a draw r (0 to 4).
struct QuickCounts {
    int32_t blueEscortRedPatrol;
    int32_t redEscortBluePatrol;
};
QuickCounts QuickSizeCounts(int32_t quickSize, int32_t r);

// The three target texts of an attack on airfield or cluster statics: the
// two further statics of side 'side' within 2,000 m of the point and then
// the first, whose position becomes the point. 'statics' holds the chooser's
// index in entry 0.
void TakeTargetStatics(const WarDB& world, int32_t side, Vec2& point, int32_t (&statics)[3],
                       char (&texts)[3][CampaignState::kMaxTargetText + 1]);

// The statics of the world that go into a land mission.
void CopyLandStatics(CampaignState& state);

}  // namespace mp

/*
 * Clears the sortie results and town tallies gathered so far, so that sections of the event log
 * read earlier add nothing to them.
 */
#include "vusk/debrief/DebriefRecord.h"

namespace mp {

void SortieRecord::Reset() {
    pilotName[0] = '\0';
    eventTime = kNoEventTime;
    state = PilotState::Disconnected;
    fgtPiloted = fgtAi = bmbPiloted = bmbAi = 0;
    gnd = art = arm = shpMoving = shpStatic = car = trn = oth = 0;
}

std::array<int32_t, SortieRecord::kCounterCount> SortieRecord::Counters() const {
    // Raising kCounterCount without a value here compiles and yields a trailing 0.
    return {fgtPiloted, fgtAi, bmbPiloted, bmbAi, gnd, art, arm, shpMoving, shpStatic, car, trn, oth};
}

void DebriefRecord::ResetMission(TownEntry* towns) {
    for (int32_t i = 0; i < sortieCount; ++i) sorties[i].Reset();
    // The entry without a point ends the list; a null list is skipped.
    for (TownEntry* town = towns; town && town->point; ++town) {
        town->ownShotDownNew = 0;
        town->otherShotDownNew = 0;
        town->planeLossesNew = 0;
        town->armourLossesNew = 0;
        town->railLossesNew = 0;
    }
}

}  // namespace mp

// The campaign state of one Vusk run: what the campaign database, its
// template missions and the campaign's state files say about the war on the
// run's date. The driver creates it in its initial state, one database
// reader (CampaignDatabase.h) fills it, and the mission builders or the
// debriefing read and change it.
#pragma once

#include "vusk/campaign/CarrierForces.h"
#include "vusk/campaign/Towns.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/Calendar.h"
#include "vusk/mission/MissionRecord.h"
#include "vusk/mission/TargetArea.h"
#include "vusk/world/WarDB.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mp {

struct DebriefRecord;

// A closed day of History.dat; a date of 0 ends the list.
struct HistoryEntry {
    CampaignDate date = 0;
    int32_t redPoints = 0;
    int32_t bluePoints = 0;
};

// The carrier battle's side values of Status.dat (base first and fuel
// second there).
struct CarrierStatus {
    double redFuel = 0.0;
    double blueFuel = 0.0;
    double redBase = 0.0;
    double blueBase = 0.0;
};

// Role flags of a campaign plane (read in hexadecimal).
namespace RoleFlag {
enum : int32_t { Escort = 1, Patrol = 2, Attack = 4, CarrierBased = 16 };
}

struct CampaignPlane {
    const LoadoutRecord* loadout = nullptr;  // a row of the active loadout table
    int32_t count = 0;                       // planes available
    int32_t roleFlags = 3;                   // RoleFlag bits
};

// The operation codes of [Operations], in the order of the flags.
enum Operation : int32_t {
    oRedSoft, oBlueSoft, oRedTown, oBlueTown, oRedArmor, oBlueArmor, oRedAF, oBlueAF, oRedParadrop,
    oBlueParadrop, oRedBridge, oBlueBridge, oRedRecon, oBlueRecon, oRedTransport, oBlueTransport,
    oRedCluster, oBlueCluster, oRedShips, oBlueShips, kOperationCount,
};

struct CampaignState {
    static constexpr int kMaxHistory = 60;  // entries, the end entry included
    static constexpr int kMaxPlanes = 50;
    static constexpr int kMaxTowns = 100;  // entries, the end entry included
    static constexpr int kMaxShips = 200;  // entries, the end entry included
    static constexpr std::size_t kMaxMapName = 107;

    Calendar calendar;
    CampaignDate historyDate = 0;  // the last closed day (first line of History.dat)
    HistoryEntry history[kMaxHistory];
    CarrierStatus carrierStatus;
    int32_t planeCount = 0;
    int32_t nextBluePoints = 0;  // the first [Schedule] line after the run's date
    int32_t nextRedPoints = 0;
    int32_t todayBluePoints = 0;  // the [Schedule] line of the run's date
    int32_t todayRedPoints = 0;
    int32_t blueHistorySum = 0;  // History.dat points of the days before the run's date
    int32_t redHistorySum = 0;
    int32_t blueDayPoints = 0;  // points of the day being closed
    int32_t redDayPoints = 0;
    int32_t blueTownSum = 0;  // running sums of UpdateTownPoints
    int32_t redTownSum = 0;
    std::unique_ptr<TargetArea> blueTarget;  // the Red-held town Blue attacks
    std::unique_ptr<TargetArea> redTarget;   // the Blue-held town Red attacks
    uint8_t operations[kOperationCount] = {};
    std::unique_ptr<WarDB> world;
    std::string mapName;  // as the list of maps writes it
    CampaignPlane planes[kMaxPlanes];
    int32_t townCount = 0;
    TownEntry towns[kMaxTowns];  // then an entry whose point is null
    int32_t shipCount = 0;
    ShipEntry ships[kMaxShips];  // [Ships]; then an entry of side 0
    int32_t convoyCount = 0;
    ShipEntry convoy[kMaxShips];  // [Convoy]
    std::string bluePath;         // the template missions
    std::string redPath;
    const TownPoint* townTable = nullptr;  // where the [Towns] names are found
    int32_t blueTownCount = 0;  // towns of side 2: in the land war the first ones
    int32_t redTownCount = 0;
    int32_t blueTownsBySchedule = 0;  // land: towns the schedule's points alone buy
    int32_t blueTownsFirstDay = 0;    // land: towns the first day's points buy
    // What the towns' points point to: copies of their map table rows (land),
    // or the forces of [Forces] and the two rear entries (carrier).
    TownPoint townPoints[kMaxTowns];

    // ---- The mission being built (generate runs) ----
    // Filled by the mission builder, the target choice (TargetChoice.h) and
    // read by the flight builders (FlightBuilders.h); per army, Red first.
    static constexpr int kMaxTargetText = 79;
    std::unique_ptr<MissionRecord> mission;
    Vec2 redTargetPoint;   // where the army's mission flights head for
    Vec2 blueTargetPoint;
    int32_t redTargetStatics[3] = {-1, -1, -1};  // world indices of the chosen object and statics
    int32_t blueTargetStatics[3] = {-1, -1, -1};
    int32_t redAirfieldIndex = -1;  // the attack, escort and supply flights' airfield
    int32_t blueAirfieldIndex = -1;
    int32_t redSecondAirfieldIndex = -1;  // the patrol's airfield
    int32_t blueSecondAirfieldIndex = -1;
    char redTargetTexts[3][kMaxTargetText + 1] = {};  // target names of the attack wings 1 to 3
    char blueTargetTexts[3][kMaxTargetText + 1] = {};
    std::string redMissionKey;  // message key of the army's task
    std::string blueMissionKey;
    std::string redCoverKey;    // carrier battle: message key of the army's patrol line
    std::string blueCoverKey;
    // Land war: the key of the other army's town nearest the army's target,
    // or "target area" (NearestAreaName): the areas the briefings name.
    std::string redAreaName;
    std::string blueAreaName;
    // Carrier battle: the points around which the army's statics go into the
    // mission.
    Vec2 redAnchorPoints[2];
    Vec2 blueAnchorPoints[2];
    // The briefings lengthen the mission keys by "Esc" once per run.
    bool escortSuffixPending = true;

    // Debrief runs: the record of the debriefing under way (the debriefing
    // owns it; null outside it).
    DebriefRecord* debrief = nullptr;

    CampaignState() = default;
    CampaignState(const CampaignState&) = delete;
    CampaignState& operator=(const CampaignState&) = delete;

    // The land war's front: the index of the first Red town.
    int32_t Front() const { return blueTownCount; }
};

}  // namespace mp

// What a debrief run works on: one sortie per aircraft of the mission just
// played, the pilots' lasting statistics, and the moving groups and static
// objects that stood on the map.
//
// The debrief driver (Debriefing.h) creates one on the heap per run. Its
// lists have fixed capacities; entries 0 .. count-1 are in use. The two
// object lists are SlotLists, whose storage grows with the objects read.
//
// A sortie's wing, role, task, plane and route points are set once when the
// played mission is read and never change afterwards; its pilot, state, time
// and counters belong to the current mission section of the event log and
// are cleared at the start of every section (ResetMission).
//
// The work is spread over the folder by concern: the played mission
// (PlayedMission.cpp), the event log (EventLog.cpp), the scoring and
// Parsed.dat (Scoring.cpp), the pilots' statistics and report pages
// (Warriors.cpp).
#pragma once

#include "vusk/campaign/CampaignState.h"
#include "vusk/debrief/EventLog.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/world/WorldRecords.h"

#include "common/campaign/WingRegistry.h"
#include "common/geometry/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mp {

// How a sortie ended; Disconnected is also an aircraft the log says nothing
// more about (still in the air, or never flown).
namespace PilotState {
enum : int32_t { Disconnected = 0, Landed = 1, Bailed = 2, Crashed = 3, KIA = 4, MIA = 5, EmergencyLanding = 6 };
}

// The wing's role, from its fuel mark; one bit a sortie.
namespace SortieRole {
enum : int32_t { Escort = 1, Patrol = 2, Attack = 4, Recon = 8 };
}

// The task of an aircraft of a wing no player may join.
namespace AiTask {
enum : int32_t { None = 0, Recon = 1, Transport = 2 };
}

// "Seconds after midnight" that stands for no event yet.
constexpr int32_t kNoEventTime = 86400;

struct SortieRecord {
    static constexpr std::size_t kMaxPilotName = 49;
    // Deliberately more than 29 characters: an aircraft is named by its wing
    // (a squad name of up to 31 characters and the two-digit suffix) and its
    // index in the wing, and every wing the mission writer names must be
    // read back whole.
    static constexpr std::size_t kMaxAircraftName = SquadRecord::kMaxName + 2 + 2;
    static constexpr int kCounterCount = 12;

    char pilotName[kMaxPilotName + 1] = {};        // empty: flown by the computer
    char aircraftName[kMaxAircraftName + 1] = {};  // wing name and index in the wing
    int32_t eventTime = kNoEventTime;              // of the landing, kill or capture that set the state
    int32_t aiTask = AiTask::None;
    int32_t role = 0;  // SortieRole
    int32_t state = PilotState::Disconnected;
    // Kills, in the order Parsed.dat prints them.
    int32_t fgtPiloted = 0;  // fighters shot down whose pilot was a player
    int32_t fgtAi = 0;       // and the computer
    int32_t bmbPiloted = 0;  // other aircraft
    int32_t bmbAi = 0;
    int32_t gnd = 0;  // static aircraft on the ground
    int32_t art = 0;
    int32_t arm = 0;
    int32_t shpMoving = 0;  // units of moving ship groups
    int32_t shpStatic = 0;
    int32_t car = 0;
    int32_t trn = 0;  // wagons and trains
    int32_t oth = 0;
    const LoadoutRecord* plane = nullptr;  // its side is the sortie's side
    Vec2 home{-1.0, -1.0};                 // the wing's LANDING waypoint, else its first
    Vec2 farPoint{-1.0, -1.0};             // the waypoint farthest from the first

    // A new mission section: no pilot, no event, Disconnected, no kills.
    void Reset();
    std::array<int32_t, kCounterCount> Counters() const;
    int32_t Side() const { return plane ? plane->side : 0; }
    bool Piloted() const { return pilotName[0] != '\0'; }
    int32_t AirKills() const { return fgtPiloted + fgtAi + bmbPiloted + bmbAi; }
    int32_t GroundKills() const { return gnd + art + arm + shpMoving + shpStatic + car + trn + oth; }
};

// One pilot's statistics over the campaign (Warriors.dat).
struct WarriorRecord {
    static constexpr std::size_t kMaxName = 51;

    int32_t side = 0;       // 1 Red, 2 Blue
    int32_t lastState = 0;  // PilotState of his latest sortie; Disconnected when read from file
    char name[kMaxName + 1] = {};
    int32_t rank = 0;  // 0 to 6, from the points
    int32_t points = 0;
    int32_t airKills = 0;
    int32_t groundKills = 0;
    int32_t kiaMia = 0;  // sorties that ended KIA or MIA
    int32_t sorties = 0;
};

struct DebriefRecord {
    static constexpr int kMaxSorties = 64;
    static constexpr int kMaxWarriors = 1000;
    static constexpr int kMaxGroups = 3000;
    static constexpr int kMaxStatics = 30000;  // the mission record's (MissionRecord.h)

    SortieRecord sorties[kMaxSorties];
    WarriorRecord warriors[kMaxWarriors];
    int32_t sortieCount = 0;
    int32_t warriorCount = 0;
    // Where the lines of Warriors.dat that did not fit begin, in bytes from
    // the file's start (-1: every line was read); they are written back as
    // they were.
    int64_t unreadWarriors = -1;
    GroupList<kMaxGroups> groups;  // name, class and side only
    int32_t groupCount = 0;
    ObjectList<kMaxStatics> statics;
    int32_t staticCount = 0;
    // The last session of the event log that the parse read (EventLog.h).
    EventLogSession session;

    DebriefRecord() = default;
    DebriefRecord(const DebriefRecord&) = delete;
    DebriefRecord& operator=(const DebriefRecord&) = delete;

    // The start of a mission section of the event log: every sortie reset,
    // and the five mission tallies of every town of the list (up to its end
    // entry) set to 0. The towns' totals and levels stay.
    void ResetMission(TownEntry* towns);

    // ---- The played mission (PlayedMission.cpp) ----

    // Reads the ".mis" file of the mission just played: a sortie for every
    // aircraft of its wings, in file order, then its moving groups and
    // static objects. -1 when there is no such file (nothing read), else 0.
    // A file that does not parse is logged and stops the run (code -102);
    // so does one cut short ("Damaged mission file, nothing changed: " and
    // the path): empty, its last line without the line end that the
    // mission writer ends every line with, or without the "[FrontMarker]"
    // header that every mission it writes ends with. Read as it stands it
    // gives no sorties, or a part of them, and the flight would be scored
    // lost. One that is there but cannot be read now stops it too, nothing
    // changed (StateFileRead.h).
    int32_t ReadPlayedMission(const char* path);
    // The file read as it stands, whole or not (a file cut at a line end
    // reads as a shorter one): -1 when there is none, else 0; a line that
    // does not parse stops the run as above.
    int32_t ParsePlayedMission(const char* path);

    // ---- The event log (EventLog.cpp) ----

    // Settles the sorties from the server's event log: the last mission
    // section of the log, when it belongs to the played mission. Losses and
    // kills are counted at the nearest towns. -1 when there is no log
    // (nothing changed), else 0; one that is there but cannot be read now
    // stops the run, nothing changed (StateFileRead.h). A kill by an aircraft
    // of the mission whose victim is none of its aircraft is logged and
    // stops the run (code -100).
    int32_t ParseEventLog(const char* logPath, const char* missionPath, TownEntry* towns, const Airfield* airfields,
                          int32_t airfieldCount);
    // The carrier battle's twin: no emergency landings; planes shot down
    // leave the campaign's stock, destroyed units cost fuel and base
    // strength, and ships sunk leave the fleet.
    int32_t ParseEventLogCarrier(const char* logPath, const char* missionPath, TownEntry* towns, ShipEntry* ships,
                                 CampaignPlane* planes, int32_t planeCount, double& redFuel, double& blueFuel,
                                 double& redBase, double& blueBase);

    // ---- Scoring (Scoring.cpp) ----

    // Scores the mission: both sides' points balanced by their numbers of
    // players, the verdict, each player's role points, the airfield and town
    // credits, the pilots' statistics; the outcome goes to "Parsed.dat" in
    // the working folder.
    void WriteParsedResults(TownEntry* towns, Airfield* airfields, int32_t airfieldCount);

    // ---- Pilot statistics and report pages (Warriors.cpp) ----

    // The statistics of "<campaign folder>Warriors.dat"; none without it
    // (one that is there but cannot be read stops the run, StateFileRead.h),
    // none from an empty one. Its last line cut short stops the run, code
    // -101 ("<path> ends without its line end"). Reading stops when the
    // records are full.
    void ReadWarriors();
    // Writes them back, followed by the file's lines that were not read, and
    // copies the file into the run log.
    void WriteWarriors();
    // One sortie added to a pilot's statistics (a new pilot at the end).
    void AddPilotResult(int32_t side, const char* name, int32_t state, int32_t airKills, int32_t groundKills,
                        int32_t points);
    // Highest points first; pilots of equal points keep their order.
    void SortPilots();
    // The best twenty pilots in the loaded message table's language, as
    // "<campaign folder><fileName>".
    void WriteReportPage(const char* fileName);
};

}  // namespace mp

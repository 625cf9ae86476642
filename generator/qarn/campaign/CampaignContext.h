// The state of one campaign step as the turn drivers and the mission builders
// see it: the tables read from the campaign's war database, the player's
// identity, and the working fields through which target choice and mission
// building talk to each other.
//
// One large record of fixed capacities without virtual operations. The world
// model and the target statistics that the reader creates belong to it and are
// freed by the turn driver; a run creates one main context and, when needed,
// further ones for other dates or databases. It lives on the heap.
//
// Releasing a context: ReleaseContext frees the world model, then the target
// statistics, then the scenario templates, then the context (ContextPtr does
// it on its own). The mission record is not the context's: its builder frees
// it after writing.
//
// The war database readers and the roster know several fields by other names:
// towns (TownRecord or Site entries, their rows MapTown or MapSite; Sites,
// SiteCount), townTable (SiteTable), date (CurrentDate), nextDate
// (nextScheduleDate, NextScheduleDate), lastScheduleDate (LastScheduleDate),
// sorties (daySorties, SortiesToday), redTownCount and blueTownCount
// (alliedTownCount and axisTownCount, Side1SiteCount and Side2SiteCount),
// squadCount and squads (squadronCount and squadrons of SquadronEntry;
// SquadCount and SquadEntry), planeStockCount and planeStock
// (PlaneStockCount, PlaneStockEntry), aceCount and aces (AceCount, AceEntry),
// dbMacroCount and dbMacros (MacroCount, DbMacro), operationCount
// (OperationCount), linkCount (LinkCount), redSkill and blueSkill (skillRed
// and skillBlue; each side's SkillDistribution), opAvailable
// (objectivePresent, OpPresent), targetStats (auxRecord; Stats, a SiteStats),
// world (World), mapName (MapName), enemyNation (EnemyNation), secondDbName
// (SuccessorCampaign), campaignDir (CampaignDir), redMisPath, blueMisPath,
// frontMisPath and topoMisPath (redPath, bluePath, frontPath; RedMisPath,
// BlueMisPath, FrontMisPath, TopoMisPath), side (PlayerSide), rank
// (PlayerRank), fighter (FighterUnit), planeKey (PlayerPlane). The record
// types carry the Pacific reader's names as well (SquadEntry, PlaneStockEntry,
// AceEntry, DbMacro, SkillDistribution; SiteStats in TargetStats.h).
#pragma once

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>
#include <memory>

struct LoadoutRecord;  // a row of the active loadout table
struct MissionRecord;  // the mission being built
struct ScenarioTemplate;  // a special scenario's ground
struct TargetStats;    // target statistics of the war database
struct WarDB;          // the world model of the theatre

// One side's groups of an operation: ten elements, each a kind (the element
// code) and a number of planes (an OpElement's code and planes), of which the
// first count are in use.
struct OpGroup {
    int32_t side = 0;
    int32_t count = 0;
    int32_t kind[10] = {};
    int32_t number[10] = {};
    uint8_t naval = 0;  // set by the Pacific reader for a group with a naval element
};

// One line of [Operations].
struct OperationRecord {
    char text[256] = {};  // the whole line as read
    int32_t opCode = -1;
    OpGroup red;   // the first of the two groups
    OpGroup blue;  // the second
};

// One line of [Links]: where an objective leads after success and failure.
struct OpLink {
    int32_t opCode = -1;
    int32_t next1 = -1;  // after a successful mission (OnSuccess)
    int32_t next2 = -1;  // after a failed one (OnFailure)
    int32_t flag1 = 0;   // SuccessFlag
    int32_t flag2 = 0;   // FailureFlag
};

// One line of the Pacific [Macros]: a macro name and one alternative text
// (a validity token and element groups). Several lines may share a name.
struct DBMacro {
    char name[20] = {};
    char text[256] = {};
};
using DbMacro = DBMacro;

// One line of [Squadrons] and its "skin:" line.
struct Squad {
    const LoadoutRecord* planeClass = nullptr;
    char name[80] = {};
    char skin[256] = {};
    char skin2[256] = {};
};

// One line of [Planes].
struct PlaneStock {
    const LoadoutRecord* planeClass = nullptr;
    int32_t count = 0;
    char name1[256] = {};
    char name2[256] = {};
};

// One line of [Aces] and its "skin:" line.
struct Ace {
    char name[80];  // left as it is by the constructor
    char skin[256] = {};
    char skin2[256] = {};
    const LoadoutRecord* planeClass = nullptr;
    const LoadoutRecord* planeClass2 = nullptr;
    char squad[50] = {};
    bool alive = false;  // not listed in "DeadAces.dat"
};

// The records of [Squadrons], [Planes] and [Aces] by the Pacific reader's names.
using SquadEntry = Squad;
using PlaneStockEntry = PlaneStock;
using AceEntry = Ace;

// One side's percentages of aces, veterans and novices.
using SkillDistribution = int32_t[3];

// A town (Europe) or site (Pacific) along the front: side, the place's row
// (Place) and its value (Value).
struct TownEntry {
    int32_t side = 0;                // 1 or 2 once the reader has split the towns
    const Vec2* position = nullptr;  // the town's or site's record, which starts with its position
    int32_t points = 0;
};

struct CampaignContext {
    static constexpr int kMaxSquads = 100;
    static constexpr int kMaxPlaneStock = 100;
    static constexpr int kMaxAces = 50;
    static constexpr int kMaxLinks = 100;
    static constexpr int kMaxDbMacros = 100;
    static constexpr int kMaxOperations = 1000;
    static constexpr int kMaxTowns = 300;
    static constexpr int kMaxCandidateOps = 201;
    static constexpr int kOpCodeFlags = 266;

    CampaignDate nextDate = 0;  // first [Schedule] date after 'date'; 0 for none or a finished campaign
    int32_t lastScheduleDate = 0;
    int32_t availablePilots = 16;
    bool groupCut = false;
    int32_t planeStockCount = 0;
    int32_t squadCount = 0;
    int32_t blueTownCount = 0;  // towns of side 2 on 'date'
    int32_t redTownCount = 0;   // towns of side 1 on 'date'
    int32_t sorties = 0;        // 1..8, missions per day of the current [Schedule] line
    TargetStats* targetStats = nullptr;  // created by the reader
    int32_t candidateOpCount = 0;
    int32_t candidateOps[kMaxCandidateOps] = {};
    uint8_t opAvailable[kOpCodeFlags] = {};  // objectives present in [Operations]
    WarDB* world = nullptr;                  // created by the reader
    char mapName[104] = {};
    MissionRecord* mission = nullptr;
    Squad squads[kMaxSquads];
    PlaneStock planeStock[kMaxPlaneStock];
    int32_t aceCount = 0;
    Ace aces[kMaxAces];
    int32_t linkCount = 0;
    OpLink links[kMaxLinks];
    int32_t dbMacroCount = 0;
    DBMacro dbMacros[kMaxDbMacros];
    int32_t operationCount = 0;
    OperationRecord operations[kMaxOperations];
    int32_t townCount = 0;
    TownEntry towns[kMaxTowns];
    char secondDbName[256] = {};
    char campaignDir[256] = {};  // with its trailing backslash
    char blueMisPath[256] = {};
    char redMisPath[256] = {};
    char topoMisPath[256] = {};
    char frontMisPath[256] = {};
    const void* townTable = nullptr;  // the map's built-in town table
    char planeKey[40] = {};
    char unitName[40] = {};
    int32_t side = 0;
    int32_t rank = 0;
    bool fighter = false;
    bool carrierBorne = false;
    CampaignDate date = 0;
    int32_t lossesBlue = 0;
    int32_t lossesRed = 0;
    int32_t killsBlue = 0;
    int32_t killsRed = 0;
    int32_t targetIndex[9] = {};  // targetIndex ... targetIndex9
    SkillDistribution redSkill = {10, 20, 30};   // Ace, Veteran, Novice percentages of side 1
    SkillDistribution blueSkill = {10, 20, 30};  // and of side 2
    int32_t blueHomeAirfield = 0;
    int32_t redHomeAirfield = 0;
    int32_t blueSecondAirfield = 0;
    int32_t redSecondAirfield = 0;
    int32_t transportFar[2] = {};
    int32_t transportNear[2] = {};
    int32_t enemyCarrierSite = -1;
    int32_t ownCarrierSite = -1;
    int32_t opCode = 0;  // left to the reader and the driver
    int32_t lastOpCode = -1;
    Vec2 targetPos;
    Vec2 secondPoint;
    Vec2 thirdPoint;
    Vec2 targetPoint4;
    Vec2 targetPoint5;
    Vec2 targetPoint6;
    Vec2 targetPoint7;
    Vec2 targetPoint8;
    Vec2 targetPoint9;
    Vec2 inXYPoint;
    Vec2 inXYPoint2;
    Vec2 hydroPoint;
    Vec2 hydroPoint2;
    char targetRef[9][80] = {};  // targetRef1 ... targetRef9
    char targetName[80] = {};
    int32_t enemyNation = 0;
    // The special scenarios' templates, loaded at most once each in a run:
    // the scenario's own ground and the scenery around the player's
    // airfield. Owned; the mission builder frees them when it saves.
    ScenarioTemplate* scenarioTemplate = nullptr;
    ScenarioTemplate* sceneryTemplate = nullptr;

    // Clears every opAvailable flag (the constructor's state).
    void ClearOpAvailable();
};

// Frees the context's world model when set, then its target statistics when
// set, then the context itself; null does nothing.
void ReleaseContext(CampaignContext* context);

struct ContextRelease {
    void operator()(CampaignContext* context) const { ReleaseContext(context); }
};
// A context of the turn drivers: released as above when it goes.
using ContextPtr = std::unique_ptr<CampaignContext, ContextRelease>;

// A newly constructed context on the heap.
ContextPtr NewCampaignContext();

// The damage database "Damage.dat" of a campaign: the map objects destroyed
// in recent missions (left out of the next missions for a while), the
// destroyed aircraft by type, the carriers sunk, and the loss counters of both
// sides. Read at the start of a turn, fed from the mission's event log, written
// back at the end.
//
// File, four sections in this order (names have no blanks):
//   [World]     "%s %d %d %d"  name, kind, side, date
//   [Planes]    "%d %s"        count, plane key
//   [Carriers]  "%s %d %d"     name, side, date
//   [Losses]    "Squad: %d", "Resupply: %d", then the pairs (side 2 first)
//               "Planes:", "Crews:", "Tanks:", "Guns:", "Cars:", "Trains:",
//               "Ships:", "Carriers:" with "%d %d"
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

struct LoadoutRecord;

// The class of a destroyed object.
namespace DamageKind {
enum : int32_t { Rail = 0, Vehicle = 1, Armour = 2, Artillery = 3, Ship = 4, Carrier = 5, Aircraft = 6, Bridge = 7, Other = 8 };
}

struct DamageEntry {
    char name[80];  // the object's identifier (a carrier's class name)
    int32_t kind;
    CampaignDate date;
    int32_t side;
};

struct PlaneLoss {
    const LoadoutRecord* plane;  // first record of the type in the active table
    int32_t count;
};

// Losses of the two sides: the first of side 2, the second of side 1.
struct LossPair {
    int32_t side2;
    int32_t side1;
};

struct DamageDB {
    static constexpr int kMaxCarriers = 20;
    static constexpr int kMaxPlanes = 100;
    static constexpr int kMaxWorld = 2000;
    static constexpr int kMaxCandidates = 200;
    // Longest name a line of the file may carry.
    static constexpr int kMaxName = 79;

    int32_t squadLosses;
    int32_t resupply;
    int32_t planeCount;
    int32_t carrierCount;
    DamageEntry carriers[kMaxCarriers];
    PlaneLoss planes[kMaxPlanes];
    int32_t worldCount;
    DamageEntry world[kMaxWorld];
    DamageEntry candidates[kMaxCandidates];
    int32_t candidateCount;
    LossPair crews;
    LossPair aircraft;
    LossPair rail;
    LossPair vehicles;
    LossPair armour;
    LossPair artillery;
    LossPair ships;
    LossPair carrierLosses;

    DamageDB();
    // Zeroes squad losses, resupply, the four counts and every loss pair.
    void Reset();

    // Reads "<campaignDir>Damage.dat" (dumped to the log first); a missing
    // file leaves the records empty. World entries older than their kind's
    // keeping time on 'today' are dropped. A malformed file is fatal, and
    // so is one empty or cut short (CutShort.h), which says so.
    void Read(const char* campaignDir, CampaignDate today);
    // Writes the whole file, replacing the old one in one step.
    void Write(const char* campaignDir) const;

    void AddEntry(const char* name, int32_t kind, CampaignDate date, int32_t side);
    // An object the player's mission destroyed, classified by its class name.
    void AddCandidate(const char* id, const char* className, CampaignDate date, int32_t side);
    // Forgets this mission's candidates (a new log session starts).
    void ClearCandidates() { candidateCount = 0; }
    // Turns this mission's candidates into loss counts, carriers, aircraft
    // types and world entries.
    void FinalizePlanes();
};

// Days a world entry of the kind is kept.
int32_t KeepingDays(int32_t kind);

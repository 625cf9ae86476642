/*
 * Keeps the losses that a campaign carries from turn to turn, in memory and in a text file. Read
 * fills the lists and counters; AddCandidate classifies the objects a mission destroyed into a
 * separate list; FinalizePlanes turns that list into counters, carriers, plane types and world
 * entries; Write saves these, but not the candidates. FinalizePlanes leaves the candidates in
 * place, so a second call without ClearCandidates would count them again. A malformed file, a name
 * that is too long or a full list stops the run.
 */
#include "qarn/records/DamageDB.h"

#include "qarn/loadout/PlaneLookup.h"
#include "qarn/messages/Calendar.h"
#include "qarn/run/RunCodes.h"
#include "qarn/world/NameClassTables.h"

#include "common/campaign/NameTests.h"
#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines of the file are read in pieces of up to 131 characters.
const int kLineSize = 132;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

[[noreturn]] void Stop(const char* format, const std::string& line) {
    LogFormat(format, QuotedLine(line).c_str());
    FatalError();
}

// A list that cannot take one more entry.
[[noreturn]] void StopFull(int capacity, const char* what) {
    LogFormat("DamageDB: Maximum %d %s allowed\n", capacity, what);
    FatalError();
}

// 79 characters plus the terminator just fill the name field. A longer name stops the run instead
// of being cut, since a cut identifier could no longer be matched with its object.
void SetEntry(DamageEntry& entry, const char* name, int32_t kind, CampaignDate date, int32_t side) {
    if (std::strlen(name) > static_cast<std::size_t>(DamageDB::kMaxName)) {
        Stop("DamageDB: Name too long %s\n", name);
    }
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    entry.kind = kind;
    entry.date = date;
    entry.side = side;
}

// The kind of an object by its class name; its name in the records is the
// identifier, except for carriers (the class name) and parked aircraft (the
// plane key after the class prefix).
int32_t Classify(const char* id, const char* className, const char*& storedName) {
    // storedName is pointed into one of the caller's strings and nothing is copied, so both
    // strings must live until the entry has been set.
    storedName = id;
    if (StartsWith(className, kPlaneClassPrefix)) {
        storedName = className + std::strlen(kPlaneClassPrefix);
        return DamageKind::Aircraft;
    }
    // Stands before the word tests, because a carrier's class name that also contains "Ship" would
    // otherwise be filed as an ordinary ship.
    if (IsCarrier(className)) {
        storedName = className;
        return DamageKind::Carrier;
    }
    // The first word found decides, and case matters. The lower-case "vehicle" comes after "Train"
    // and "Bridge", so a class name holding both "vehicle" and "Train" is rail; tested earlier, it
    // would make it a vehicle.
    auto has = [className](const char* word) { return std::strstr(className, word) != nullptr; };
    if (has("Plane")) return DamageKind::Aircraft;
    if (has("Wagon")) return DamageKind::Rail;
    if (has("Armor") || IsTank(className)) return DamageKind::Armour;
    if (has("Ship")) return DamageKind::Ship;
    if (has("Artillery")) return DamageKind::Artillery;
    if (has("Vehicle")) return DamageKind::Vehicle;
    if (has("Train")) return DamageKind::Rail;
    if (has("Bridge")) return DamageKind::Bridge;
    if (has("vehicle")) return DamageKind::Vehicle;
    return DamageKind::Other;
}

// Bridges and objects of kind Other have no counter and give null, so the caller must test the
// result.
LossPair* LossOfKind(DamageDB& db, int32_t kind) {
    switch (kind) {
    case DamageKind::Rail: return &db.rail;
    case DamageKind::Vehicle: return &db.vehicles;
    case DamageKind::Armour: return &db.armour;
    case DamageKind::Artillery: return &db.artillery;
    case DamageKind::Ship: return &db.ships;
    case DamageKind::Carrier: return &db.carrierLosses;
    case DamageKind::Aircraft: return &db.aircraft;
    default: return nullptr;
    }
}

// The loss pairs of the [Losses] section, in the order of the file.
struct LossLine {
    const char* key;
    LossPair DamageDB::*pair;
};
// Read and Write both go through this table, so a key is always written as it is looked for. A new
// pair needs a line here and a place in Reset.
const LossLine kLossLines[] = {
    {"Planes:", &DamageDB::aircraft}, {"Crews:", &DamageDB::crews},  {"Tanks:", &DamageDB::armour},
    {"Guns:", &DamageDB::artillery},  {"Cars:", &DamageDB::vehicles}, {"Trains:", &DamageDB::rail},
    {"Ships:", &DamageDB::ships},
    // Read back like the other pairs, so that carrier losses add up over the
    // turns as the others do.
    {"Carriers:", &DamageDB::carrierLosses},
};

// "Key: %d %d" into a pair (what parses is kept).
void ReadPair(const char* line, const char* key, LossPair& pair) {
    // "Planes: 3 5" sets side 2 to 3 and side 1 to 5; "Planes: 3" sets side 2 and leaves side 1 as
    // it was.
    TextScanner s(line + std::strlen(key));
    int32_t value;
    if (!s.Int(value)) return;
    pair.side2 = value;
    if (s.Int(value)) pair.side1 = value;
}

void ReadCount(const char* line, const char* key, int32_t& count) {
    TextScanner s(line + std::strlen(key));
    int32_t value;
    if (s.Int(value)) count = value;
}

// The name is simply appended, so campaignDir must end with its path separator.
std::string DamagePath(const char* campaignDir) { return std::string(campaignDir) + "Damage.dat"; }

}  // namespace

int32_t KeepingDays(int32_t kind) {
    switch (kind) {
    case DamageKind::Rail:
    case DamageKind::Vehicle: return 2;
    case DamageKind::Artillery: return 3;
    case DamageKind::Armour: return 5;
    case DamageKind::Aircraft: return 10;
    case DamageKind::Bridge: return 15;
    default: return 100;
    }
}

DamageDB::DamageDB() {
    // Reset sets only the counts and leaves the arrays alone, so the plane pointers get their
    // first value here.
    for (PlaneLoss& loss : planes) loss = PlaneLoss{nullptr, 0};
    worldCount = 0;
    candidateCount = 0;
    Reset();
}

void DamageDB::Reset() {
    squadLosses = 0;
    resupply = 0;
    planeCount = 0;
    carrierCount = 0;
    worldCount = 0;
    candidateCount = 0;
    // Every loss pair has to be listed, or its old value would survive a reset.
    for (LossPair* pair : {&crews, &aircraft, &rail, &vehicles, &armour, &artillery, &ships, &carrierLosses}) {
        *pair = LossPair{0, 0};
    }
}

void DamageDB::Read(const char* campaignDir, CampaignDate today) {
    RequireContainedName(campaignDir);
    const std::string path = DamagePath(campaignDir);
    // Only the world list is emptied here. Planes and carriers are appended to what is already
    // held, so Read expects a new or reset object.
    worldCount = 0;
    DumpFileToLog(path.c_str());
    // None: a new database. One that is there but cannot be read now stops
    // the run, nothing changed (read as none, it would be written afresh).
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) return;
    // Cut short or empty (CutShort.h): its last entry or count would read
    // as another.
    CutLine cut;
    if (ReadStateEnd(path.c_str(), cut) == StateEnd::kCut) {
        std::fclose(file);
        StopCutShort(path.c_str(), cut);
    }
    char line[kLineSize];
    auto next = [&]() { return ReadText(line, sizeof line, file) != nullptr; };

    bool have = next();
    if (!have || !StartsWith(line, "[World]")) {
        LogText("Error - [World] header was expected\n");
        FatalError();
    }
    // Each section loop stops with the next header still in the line buffer, where the test after
    // it looks for it. At the end of the file have becomes false, which keeps old text in the
    // buffer from being taken for a header.
    while ((have = next()) && !StartsWith(line, "[Planes]")) {
        TextScanner s(line);
        std::string name;
        bool tooLong = false;
        int32_t kind, side, date;
        if (!(s.Word(name, kMaxName, &tooLong) && s.Int(kind) && s.Int(side) && s.Int(date))) {
            Stop(tooLong ? "DamageDB: Name too long %s\n" : "DamageDB: Cannot parse %s\n", WithoutLineEnd(line));
        }
        // The file has the side before the date, AddEntry takes the date first. A rail entry, kept
        // for 2 days, is still added on the second day after its date and dropped on the third.
        if (DaysBetween(date, today) <= KeepingDays(kind)) AddEntry(name.c_str(), kind, date, side);
    }
    // Ends at any header rather than at "[Carriers]", because that section may be absent outside
    // the Pacific theatre. If [Planes] was never found, have is already false and the test for
    // [Losses] stops the run.
    while (have && (have = next()) && line[0] != '[') {
        TextScanner s(line);
        int32_t count;
        std::string key;
        if (!(s.Int(count) && s.Literal(" ") && s.Until(key, " \n"))) {
            Stop("Cannot parse plane description%s\n", WithoutLineEnd(line));
        }
        const LoadoutRecord* plane = LookupPlane(key.c_str(), true);
        // An unknown type is fatal here, whereas FinalizePlanes passes over a destroyed plane it
        // cannot look up.
        if (!plane) Stop("Cannot find plane %s\n", key);
        if (planeCount >= kMaxPlanes) StopFull(kMaxPlanes, "planes");
        planes[planeCount++] = PlaneLoss{plane, count};
    }
    if (have && StartsWith(line, "[Carriers]")) {
        while ((have = next()) && !StartsWith(line, "[Losses]")) {
            TextScanner s(line);
            std::string name;
            int32_t side, date;
            if (!(s.Word(name, kMaxName) && s.Int(side) && s.Int(date))) {
                Stop("DamageDB: Cannot parse [Carriers] section %s\n", WithoutLineEnd(line));
            }
            if (carrierCount >= kMaxCarriers) {
                StopFull(kMaxCarriers, "carriers");
            }
            // The file stores no kind for carriers, so it is set here. Unlike world entries they
            // are not dropped by age.
            SetEntry(carriers[carrierCount++], name.c_str(), DamageKind::Carrier, date, side);
        }
    } else if (PacificTheatre) {
        LogText("Error - [Carriers] header was expected\n");
        FatalError();
    }
    if (!have || !StartsWith(line, "[Losses]")) {
        LogText("Error - [Losses] header was expected\n");
        FatalError();
    }
    // Order does not matter in this section: each line is recognised by its key, unknown lines are
    // ignored, and a counter without a line keeps its value.
    while (next()) {
        if (StartsWith(line, "Squad:")) {
            ReadCount(line, "Squad:", squadLosses);
        } else if (StartsWith(line, "Resupply:")) {
            ReadCount(line, "Resupply:", resupply);
        } else {
            for (const LossLine& loss : kLossLines) {
                if (!StartsWith(line, loss.key)) continue;
                ReadPair(line, loss.key, this->*loss.pair);
                break;
            }
        }
    }
    std::fclose(file);
}

void DamageDB::Write(const char* campaignDir) const {
    RequireContainedName(campaignDir);
    StateFile out;
    if (!out.Open(DamagePath(campaignDir).c_str())) {
        LogText("Can't open DamageDB\n");
        FatalError();
    }
    // The sections must follow the order in which Read expects them. [Carriers] is written even
    // when empty, which the Pacific theatre requires on reading.
    out.Write("[World]\n");
    for (int i = 0; i < worldCount; ++i) {
        const DamageEntry& e = world[i];
        out.Format("%s %d %d %d\n", e.name, e.kind, e.side, e.date);
    }
    out.Write("[Planes]\n");
    for (int i = 0; i < planeCount; ++i) out.Format("%d %s\n", planes[i].count, PlaneKeyOf(planes[i].plane));
    out.Write("[Carriers]\n");
    for (int i = 0; i < carrierCount; ++i) {
        const DamageEntry& e = carriers[i];
        out.Format("%s %d %d\n", e.name, e.side, e.date);
    }
    out.Write("[Losses]\n");
    out.Format("Squad: %d\n", squadLosses);
    out.Format("Resupply: %d\n", resupply);
    for (const LossLine& loss : kLossLines) {
        const LossPair& pair = this->*loss.pair;
        out.Format("%s %d %d\n", loss.key, pair.side2, pair.side1);
    }
    if (!out.Commit()) {
        LogText("Can't write DamageDB\n");
        FatalError();
    }
}

void DamageDB::AddEntry(const char* name, int32_t kind, CampaignDate date, int32_t side) {
    if (worldCount >= kMaxWorld) StopFull(kMaxWorld, "world entries");
    // A null name is stored as an empty one.
    SetEntry(world[worldCount++], name ? name : "", kind, date, side);
}

void DamageDB::AddCandidate(const char* id, const char* className, CampaignDate date, int32_t side) {
    id = id ? id : "";
    className = className ? className : "";
    LogText("AddCandidate ID=");
    LogLine(id);
    LogText("      name=");
    LogLine(className);
    // Classify may replace this with the class name or the plane key, so the log above shows the
    // identifier as it was passed in.
    const char* name = id;
    const int32_t kind = Classify(id, className, name);
    if (candidateCount >= kMaxCandidates) {
        StopFull(kMaxCandidates, "candidates");
    }
    SetEntry(candidates[candidateCount++], name, kind, date, side);
}

void DamageDB::FinalizePlanes() {
    for (int i = 0; i < candidateCount; ++i) {
        const DamageEntry& c = candidates[i];
        // Every candidate is counted, even one that appears twice; only the world entries below
        // are freed of duplicates. Any side other than 1 goes to side 2.
        if (LossPair* pair = LossOfKind(*this, c.kind)) {
            if (c.side == 1) {
                ++pair->side1;
            } else {
                ++pair->side2;
            }
        }
        if (c.kind == DamageKind::Carrier) {
            if (carrierCount >= kMaxCarriers) {
                StopFull(kMaxCarriers, "carriers");
            }
            SetEntry(carriers[carrierCount++], c.name, c.kind, c.date, c.side);
        } else if (c.kind == DamageKind::Aircraft) {
            LogText("Finalizing a plane:");
            LogLine(c.name);
            int found = -1;
            // Types are compared by plane key, so a type read from the file gets its count raised
            // instead of a second entry. A plane that matches no entry and has no loadout record
            // is left out of this list but stays in the aircraft total.
            for (int p = 0; p < planeCount && found < 0; ++p) {
                if (std::strcmp(PlaneKeyOf(planes[p].plane), c.name) == 0) found = p;
            }
            if (found >= 0) {
                ++planes[found].count;
                LogLine("Oldplane");
            } else if (const LoadoutRecord* plane = LookupPlane(c.name, false)) {
                if (planeCount >= kMaxPlanes) {
                    StopFull(kMaxPlanes, "planes");
                }
                planes[planeCount++] = PlaneLoss{plane, 1};
                LogLine("Newplane");
            }
        } else {
            bool seen = false;
            // Looks only at earlier candidates of this mission, not at entries read from the file.
            // For vehicles A, A, B the vehicle counter rises by 3, while the world list gains just
            // A and B.
            for (int e = 0; e < i && !seen; ++e) seen = std::strcmp(candidates[e].name, c.name) == 0;
            if (!seen) AddEntry(c.name, c.kind, c.date, c.side);
        }
    }
}

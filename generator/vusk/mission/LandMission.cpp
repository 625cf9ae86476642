/*
 * Sets up quick missions and builds a land mission by filling the shared CampaignState step by
 * step. BuildLandMission picks both target areas and tasks, searches for airfields from the
 * resulting target points, adds the flights, then copies ground units and statics and finishes the
 * mission. The order matters: ChooseTask hands the helpers references into the state, and
 * AttackCategory may move a target point after the airfields are chosen but before the statics are
 * copied. TheConf carries settings in and the chosen names, counts and reconnaissance flags out.
 * SetupQuickMission only fills TheConf with town names and counts.
 */
#include "vusk/mission/LandMission.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/Briefing.h"
#include "vusk/mission/FlightBuilders.h"
#include "vusk/mission/MissionObjects.h"
#include "vusk/mission/SituationText.h"
#include "vusk/mission/TargetChoice.h"
#include "vusk/run/RunExit.h"
#include "vusk/world/ObjectNames.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mp {
namespace {

// The towns that may be a quick mission's target for one side: its front
// town and the side's towns whose roads name it.
std::vector<const TownEntry*> QuickCandidates(const CampaignState& state, int32_t side) {
    // The two front towns are neighbours in the list: with blueTownCount 12, Blue's is index 11
    // and Red's is index 12.
    const int32_t front = side == 2 ? state.blueTownCount - 1 : state.blueTownCount;
    std::vector<const TownEntry*> candidates;
    // An entry without a point ends the list even when townCount is larger, so every candidate has
    // a name to read.
    for (int32_t i = 0; i < state.townCount && state.towns[i].point; ++i) {
        const TownEntry& town = state.towns[i];
        if (town.side != side) continue;
        for (int32_t r = 0; r < town.roadCount && r < TownEntry::kMaxRoads; ++r) {
            if (town.road[r] == front) {
                candidates.push_back(&town);
                // One matching road is enough; going on would add the town twice and double its
                // chance in the draw.
                break;
            }
        }
    }
    return candidates;
}

// A draw among the candidates; the front town is always one of them.
std::string DrawCandidate(const std::vector<const TownEntry*>& candidates, int32_t draw) {
    if (candidates.empty()) return std::string();
    // The remainder keeps the index in range for a draw of 0 or more: with 3 candidates, draw 4
    // takes entry 1.
    return candidates[draw % static_cast<int32_t>(candidates.size())]->point->name;
}

// One army's task: a reconnaissance when conf.dat asks for one or, in a
// quick mission, one time in ten; else a kind of target of its area.
int32_t ChooseTask(CampaignState& state, int32_t side) {
    // These are references, so the flag set below stays in TheConf and the chooser's results land
    // in the state of this side.
    int32_t& recon = side == 1 ? TheConf.redRecon : TheConf.blueRecon;
    Vec2& point = side == 1 ? state.redTargetPoint : state.blueTargetPoint;
    int32_t& index = side == 1 ? state.redTargetStatics[0] : state.blueTargetStatics[0];
    bool reconnaissance = recon != 0;
    // The random number is taken only in a quick mission whose flag is not already set; moving or
    // adding a draw here shifts every later random choice of the run.
    if (!reconnaissance && TheConf.quickSize != 0) reconnaissance = CrtRand() % 10 == 0;
    if (reconnaissance) {
        recon = 1;
        return side == 1 ? ChooseRedRecon(state, point) : ChooseBlueRecon(state, point);
    }
    return side == 1 ? ChooseRedTargetKind(state, index, point) : ChooseBlueTargetKind(state, index, point);
}

// Passes a found airfield index through; a negative one means the search failed and stops the run
// with the given message, so callers can index the airfields directly.
int32_t ChosenAirfield(int32_t index, const char* failure) {
    if (index < 0) StopRun(exitcode::NoHomeAirfield, "%s", failure);
    return index;
}

// A missing name becomes an empty string, because the result is assigned to the text settings of
// TheConf.
const char* AirfieldName(const WarDB& world, int32_t index) {
    const char* name = world.airfields[index].name;
    return name ? name : "";
}

// The attack flight of one army by its kind of target: the category for
// the builder and the wings' target texts. False for a kind no attack
// flight goes against.
bool AttackCategory(CampaignState& state, int32_t side, int32_t kind, int32_t& category) {
    const WarDB& world = *state.world;
    char(&texts)[3][CampaignState::kMaxTargetText + 1] = side == 1 ? state.redTargetTexts : state.blueTargetTexts;
    int32_t(&statics)[3] = side == 1 ? state.redTargetStatics : state.blueTargetStatics;
    Vec2& point = side == 1 ? state.redTargetPoint : state.blueTargetPoint;
    // The statics to attack belong to the other side, so the search in TakeTargetStatics gets the
    // enemy's number.
    const int32_t enemy = side == 1 ? 2 : 1;
    // Gives all three wings the same text, for the kinds with a single target or none.
    auto all = [&texts](const char* text) {
        for (auto& t : texts) CopyText(t, text);
    };
    // Clearing the lowest bit folds each even kind and the odd one after it into one case, so 4
    // and 5 both match 4. The Red names therefore serve both armies.
    switch (kind & ~1) {
    case TargetKind::RedRecon: category = 6; all(""); return true;
    case TargetKind::RedTown: category = 2; all(""); return true;
    case TargetKind::RedGroup:
    case TargetKind::RedArmor: category = 0; all(world.GroupTargetB(statics[0])); return true;
    case TargetKind::RedAirfield:
    case TargetKind::RedCluster:
        category = 3;
        // Besides the texts this replaces entries of statics and may move the side's target point
        // onto the first static found.
        TakeTargetStatics(world, enemy, point, statics, texts);
        return true;
    case TargetKind::RedBridge: category = 4; all(world.BridgeTargetB(statics[0])); return true;
    case TargetKind::RedShips: category = 5; all(world.ShipTargetB(statics[0])); return true;
    // The category is left as it was, so the caller may use it only after a true result.
    default: return false;
    }
}

// A static near one of the armies' airfields, unless it is a flak gun and
// the airfield has earned 150 points (its flak then stands down).
bool NearHomeAirfield(const WarDB& world, const StaticObject& s, int32_t index, int32_t side) {
    // The index is checked here because the caller passes the state's airfield indices unfiltered.
    if (s.side != side || index < 0 || index >= world.airfieldCount) return false;
    const Airfield& airfield = world.airfields[index];
    const Waypoint& start = airfield.waypoints[0];
    // Exactly 2000 is already too far, and the negated test also rejects a distance that is not a
    // number.
    if (!(PointDistance(s.x, s.y, start.x, start.y) < 2000.0)) return false;
    return !(IsFlakName(s.className) && airfield.points >= 150);
}

}  // namespace

// The size picks the row and r the column: size 8 with r 1 gives {6, 2}. A size outside the table
// or an r outside 0 to 4 gives two zeros.
QuickCounts QuickSizeCounts(int32_t quickSize, int32_t r) {
    static const int32_t kSizes[5] = {16, 12, 8, 6, 4};
    static const QuickCounts kTable[5][5] = {
        {{8, 8}, {8, 8}, {8, 8}, {2, 2}, {8, 8}},  // 16
        {{8, 4}, {8, 4}, {6, 6}, {2, 2}, {4, 8}},  // 12
        {{8, 0}, {6, 2}, {4, 4}, {2, 6}, {0, 8}},  // 8
        {{6, 0}, {4, 2}, {4, 2}, {2, 4}, {0, 6}},  // 6
        {{4, 0}, {2, 2}, {2, 2}, {2, 2}, {0, 4}},  // 4
    };
    for (int s = 0; s < 5; ++s) {
        if (kSizes[s] == quickSize && r >= 0 && r < 5) return kTable[s][r];
    }
    return QuickCounts{0, 0};
}

int32_t SetupQuickMission(CampaignState& state, int32_t quickSize) {
    const std::vector<const TownEntry*> blue = QuickCandidates(state, 2);
    const std::vector<const TownEntry*> red = QuickCandidates(state, 1);
    // Blue draws before Red, and an empty list takes no random number at all. DrawCandidate then
    // returns an empty name for it.
    const int32_t a = blue.empty() ? 0 : CrtRand() % static_cast<int32_t>(blue.size());
    const int32_t b = red.empty() ? 0 : CrtRand() % static_cast<int32_t>(red.size());
    TheConf.blueTownName = DrawCandidate(blue, a);
    TheConf.redTownName = DrawCandidate(red, b);
    // Size 1 leaves the attack, escort and patrol counts in TheConf untouched and takes no further
    // draw.
    if (quickSize == 1) return quickSize;
    ServerConf& c = TheConf;
    // Only a zero is filled in; an attack count already set is kept.
    if (c.nAttRed == 0) c.nAttRed = 4;
    if (c.nAttBlue == 0) c.nAttBlue = 4;
    const QuickCounts counts = QuickSizeCounts(quickSize, CrtRand() % 5);
    // Each number serves two opposing flights: counts {6, 2} give 6 Blue escorts against 6 Red
    // patrols, and 2 Red escorts against 2 Blue patrols.
    c.nEscBlue = c.nPatRed = counts.blueEscortRedPatrol;
    c.nEscRed = c.nPatBlue = counts.redEscortBluePatrol;
    return quickSize;
}

void TakeTargetStatics(const WarDB& world, int32_t side, Vec2& point, int32_t (&statics)[3],
                       char (&texts)[3][CampaignState::kMaxTargetText + 1]) {
    // Entries whose search fails below keep the chooser's index.
    statics[1] = statics[2] = statics[0];
    // Which searches found a static: the chooser's index in an entry whose
    // search found none is an airfield or cluster number, no static.
    bool found[3] = {false, false, false};
    // All three searches start from the same place, whatever happens to the point.
    const Vec2 around = point;
    for (int32_t n : {1, 2, 0}) {
        int32_t index = -1;
        const Vec2 at = world.StaticNear(around.x, around.y, side, n, index);
        // A failed search changes neither the index nor the point.
        if (index < 0) continue;
        statics[n] = index;
        found[n] = true;
        if (n == 0) point = at;
    }
    for (int32_t n = 0; n < 3; ++n) {
        // A wing without a static of its own shares the first one: with entries 0 and 2 found, the
        // texts name statics 0, 0 and 2. If entry 0 failed too, the text is empty, since its
        // number must not be used as an index into the statics.
        const int32_t named = found[n] ? statics[n] : found[0] ? statics[0] : -1;
        if (named < 0) {
            CopyText(texts[n], "");
            continue;
        }
        char text[CampaignState::kMaxTargetText + 1];
        std::snprintf(text, sizeof text, "%s 0", world.statics[named].name);
        CopyText(texts[n], text);
    }
}

void CopyLandStatics(CampaignState& state) {
    const WarDB& world = *state.world;
    MissionRecord& mission = *state.mission;
    for (int32_t i = 0; i < world.staticCount; ++i) {
        const StaticObject& s = world.statics[i];
        // The tests are joined by "or", so a static near several places is copied once. The
        // airfield indices and target points of the state must be final before this runs.
        const bool taken = NearHomeAirfield(world, s, state.blueAirfieldIndex, 2) ||
                           NearHomeAirfield(world, s, state.blueSecondAirfieldIndex, 2) ||
                           NearHomeAirfield(world, s, state.redAirfieldIndex, 1) ||
                           NearHomeAirfield(world, s, state.redSecondAirfieldIndex, 1) ||
                           NearEnemyTarget(state, s) || AirfieldHeavyFlak(world, s);
        if (taken) CopyStatic(mission, s);
    }
}

void BuildLandMission(CampaignState& state, const char* redTownName, const char* blueTownName, CampaignDate date,
                      const char* missionName) {
    // Marks the entries as holding no index until a chooser fills them.
    for (int32_t k = 0; k < 3; ++k) state.redTargetStatics[k] = state.blueTargetStatics[k] = -1;
    state.mission = std::make_unique<MissionRecord>();
    WarDB& world = *state.world;

    SelectRedTarget(state, redTownName);
    SelectBlueTarget(state, blueTownName);
    // Red goes before Blue because both use the same random sequence; swapping them changes the
    // mission a given seed produces.
    const int32_t redKind = ChooseTask(state, 1);
    const int32_t blueKind = ChooseTask(state, 2);
    state.blueAreaName = NearestAreaName(state, state.blueTargetPoint.x, state.blueTargetPoint.y, 1);
    state.redAreaName = NearestAreaName(state, state.redTargetPoint.x, state.redTargetPoint.y, 2);

    // Counting first gives a side with no airfield at all its own exit code, instead of the
    // general one for a failed search.
    if (world.CountAirfields(2) == 0) StopRun(exitcode::NoBlueAirfield, "No Blue airfields left\n");
    if (world.CountAirfields(1) == 0) StopRun(exitcode::NoRedAirfield, "No Red airfields left\n");
    const Vec2 blueTarget = state.blueTargetPoint;
    const Vec2 redTarget = state.redTargetPoint;
    // The first airfield of each army is sought from the point that army attacks, the second from
    // the point its enemy attacks.
    state.blueAirfieldIndex = ChosenAirfield(world.NearestRearAirfieldBeyond(blueTarget.x, blueTarget.y, 2, state.towns,
                                                                             25000.0),
                                             "Can't find Blue airfield\n");
    state.redAirfieldIndex = ChosenAirfield(world.NearestRearAirfieldBeyond(redTarget.x, redTarget.y, 1, state.towns,
                                                                            25000.0),
                                            "Can't find Red airfield\n");
    state.blueSecondAirfieldIndex = ChosenAirfield(world.NearestRearAirfield(redTarget.x, redTarget.y, 2, state.towns),
                                                   "Can't find 2nd Blue airfield\n");
    state.redSecondAirfieldIndex = ChosenAirfield(world.NearestRearAirfield(blueTarget.x, blueTarget.y, 1, state.towns),
                                                  "Can't find 2nd Red airfield\n");
    TheConf.blueHomeAirfield = AirfieldName(world, state.blueAirfieldIndex);
    TheConf.redHomeAirfield = AirfieldName(world, state.redAirfieldIndex);
    TheConf.blueSecondAirfield = AirfieldName(world, state.blueSecondAirfieldIndex);
    TheConf.redSecondAirfield = AirfieldName(world, state.redSecondAirfieldIndex);

    int32_t category = 0;
    // Red's category is used before the Blue call overwrites it. The attack flights come first
    // because the mission file takes a side's flight 0 as the leader its escorts refer to and as
    // the source of its target line.
    if (AttackCategory(state, 1, redKind, category)) AddRedAttackFlight(state, category);
    if (AttackCategory(state, 2, blueKind, category)) AddBlueAttackFlight(state, category);
    AddRedEscortFlight(state);
    AddBlueEscortFlight(state);
    AddRedPatrolFlight(state);
    AddBluePatrolFlight(state);
    AddRedTransportFlight(state);
    AddBlueTransportFlight(state);

    CopyChiefsNearTargets(state, false);
    // This has to follow the attack flights, as choosing their statics can still shift the target
    // points.
    CopyLandStatics(state);
    // This must stay last: the world and mission are released once the mission is written, so the
    // world reference above is no longer usable.
    FinishMission(state, date, missionName);
}

}  // namespace mp

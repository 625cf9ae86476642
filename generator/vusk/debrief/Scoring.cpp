/*
 * Turns a mission's sorties into points, a verdict and campaign effects. WriteParsedResults goes
 * over the sorties several times: it counts the players to get each side's balance factor, lists
 * their kills, sums side points and losses, and then works out role points. The second half
 * depends on the first, since the winners' bonus in the role points needs both side totals. On the
 * way it changes the caller's towns and airfields through the two Credit functions and hands each
 * player's result to AddPilotResult. Sums stay in 64 bits until Balanced scales them and brings
 * them into 32.
 */
#include "vusk/debrief/Scoring.h"

#include "vusk/debrief/DebriefRecord.h"
#include "vusk/messages/MessageTable.h"

#include "common/files/StateFile.h"
#include "common/run/RunLog.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace mp {

void CreditNearestEnemyTown(double x, double y, int32_t side, TownEntry* towns, int32_t points) {
    TownEntry* nearest = nullptr;
    double best = 0.0;
    // The list ends at the entry whose point is null; a null list counts as empty.
    for (TownEntry* town = towns; town && town->point; ++town) {
        if (town->side == side) continue;
        const double d = PointDistance(x, y, town->point->x, town->point->y);
        if (!nearest || d < best) {
            nearest = town;
            best = d;
        }
    }
    if (nearest) nearest->level += points;
}

void CreditNearestAirfield(double x, double y, Airfield* airfields, int32_t count, int32_t points) {
    Airfield* nearest = nullptr;
    double best = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double d = PointDistance(x, y, airfields[i].waypoints[3].x, airfields[i].waypoints[3].y);
        // The strict comparison keeps the first of equally near airfields.
        if (!nearest || d < best) {
            nearest = &airfields[i];
            best = d;
        }
    }
    if (!nearest) return;
    nearest->points += points;
    // A counter of 10 credited with -25 ends at 0, not at -15.
    if (nearest->points < 0) nearest->points = 0;
}

// The limits are exclusive: 100 points still give 0, 101 give 1.
int32_t RankOfPoints(int32_t points) {
    if (points > 4000) return 6;
    if (points > 2000) return 5;
    if (points > 1000) return 4;
    if (points > 500) return 3;
    if (points > 250) return 2;
    if (points > 100) return 1;
    return 0;
}

const char* PilotStateWord(int32_t state) {
    // The position of a word is the state's number, 0 to 6, so the order must follow the states.
    static const char* const kWords[] = {"Disconnected", "Landed", "Bailed",           "Crashed",
                                         "KIA",          "MIA",    "Emergency landing"};
    return state >= 0 && state < 7 ? kWords[state] : "?";
}

namespace {

using Weights = std::array<int32_t, SortieRecord::kCounterCount>;

// Side points of the kills, in the counters' order.
constexpr Weights kSideWeights = {10, 5, 15, 7, 3, 2, 5, 30, 15, 1, 1, 1};

// Against the side weights, an escort's first two counters count fourfold, the next two the same
// and the rest double. A patrol has double, fourfold and the same; an attack double, the same and
// fourfold.
struct RoleScale {
    Weights weights;
    const char* word;
};
constexpr RoleScale kEscortScale = {{40, 20, 15, 7, 6, 4, 10, 60, 30, 2, 2, 2}, "(Escort)"};
constexpr RoleScale kPatrolScale = {{20, 10, 60, 28, 3, 2, 5, 30, 15, 1, 1, 1}, "(Intercept)"};
constexpr RoleScale kAttackScale = {{20, 10, 15, 7, 12, 8, 20, 120, 60, 4, 4, 4}, "(Attack)"};

int64_t Weighted(const SortieRecord& sortie, const Weights& weights) {
    const auto counters = sortie.Counters();
    int64_t sum = 0;
    // Widened before the multiplication, so that a large counter cannot overflow 32 bits.
    for (int i = 0; i < SortieRecord::kCounterCount; ++i) sum += static_cast<int64_t>(counters[i]) * weights[i];
    return sum;
}

int32_t Saturated(double value) {
    // Converting a double outside the range of int32_t is undefined, hence the limits first. The
    // negated comparison also sends a NaN here.
    if (!(value > INT32_MIN)) return INT32_MIN;
    if (!(value < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Points of the side with more players shrink by its factor; its losses
// grow by it. A factor of 0 (no player on the other side) cannot divide:
// such losses stay as they are.
int32_t Balanced(int64_t points, double factor) {
    const double value = static_cast<double>(points);
    // With a factor of 0.5, 101 points become 50 and -15 become -30. Fractions are dropped towards
    // zero, and a factor of 0 leaves no gain at all.
    if (points > 0) return Saturated(std::trunc(value * factor));
    return Saturated(factor > 0.0 ? std::trunc(value / factor) : value);
}

bool IsRed(const SortieRecord& s) { return s.Side() == 1; }

// Computer sorties count here as well as the players' own.
struct SideTally {
    int64_t points = 0;
    int32_t planesLost = 0;
    int32_t kia = 0;
    int32_t mia = 0;
};

}  // namespace

// AddPilotResult adds to the warriors array, which ReadWarriors empties first, so that has to run
// before this and WriteWarriors after it.
void DebriefRecord::WriteParsedResults(TownEntry* towns, Airfield* airfields, int32_t airfieldCount) {
    int32_t redPilots = 0, bluePilots = 0;
    for (int32_t i = 0; i < sortieCount; ++i) {
        if (sorties[i].Piloted()) ++(IsRed(sorties[i]) ? redPilots : bluePilots);
    }
    // 8 red and 4 blue pilots give red 0.5 and blue 1.0. The cast keeps the division from being
    // done in integers, and the comparison rules out dividing by 0.
    const double redFactor = redPilots > bluePilots ? static_cast<double>(bluePilots) / redPilots : 1.0;
    const double blueFactor = bluePilots > redPilots ? static_cast<double>(redPilots) / bluePilots : 1.0;

    StateFile parsed;
    // Only logged: towns, airfields and pilot statistics are still brought up to date without the
    // file.
    if (!parsed.Open("Parsed.dat")) LogLine("Can't write Parsed.dat");
    const auto pilotLines = [&](int32_t side) {
        for (int32_t i = 0; i < sortieCount; ++i) {
            const SortieRecord& s = sorties[i];
            if (!s.Piloted() || s.Side() != side) continue;
            const std::string name = std::string(s.pilotName) + ":";
            const std::string plane = Messages.GetVariant(s.plane->planeKey.c_str());
            parsed.Format(
                "%-30.30s%-15.15s Fgt:%2d+%2d Bmb:%2d+%2d Gnd:%2d Art:%2d Arm:%2d Shp:%2d+%2d Car:%2d Trn:%2d "
                "Oth:%2d %-15.15s\n",
                name.c_str(), PilotStateWord(s.state), s.fgtPiloted, s.fgtAi, s.bmbPiloted, s.bmbAi, s.gnd, s.art,
                s.arm, s.shpMoving, s.shpStatic, s.car, s.trn, s.oth, plane.c_str());
        }
    };
    parsed.Write("RED PILOTS\n");
    pilotLines(1);
    parsed.Write("BLUE PILOTS\n");
    pilotLines(2);

    SideTally red, blue;
    for (int32_t i = 0; i < sortieCount; ++i) {
        const SortieRecord& s = sorties[i];
        SideTally& tally = IsRed(s) ? red : blue;
        int64_t p = Weighted(s, kSideWeights);
        // Any player's sortie that did not end in a landing costs 5 points, a disconnected one
        // included. Those killed or missing lose 5 more below, 10 in all, while a computer crew
        // loses only the second 5.
        if (s.Piloted() && s.state != PilotState::Landed && s.state != PilotState::EmergencyLanding) {
            if (s.home.x != -1.0) CreditNearestAirfield(s.home.x, s.home.y, airfields, airfieldCount, 1);
            p -= 5;
        }
        // A disconnected sortie or an emergency landing does not count as a lost plane.
        if (s.state == PilotState::Bailed || s.state == PilotState::Crashed || s.state == PilotState::KIA ||
            s.state == PilotState::MIA) {
            ++tally.planesLost;
        }
        if (s.state == PilotState::MIA) {
            p -= 5;
            ++tally.mia;
        } else if (s.state == PilotState::KIA) {
            p -= 5;
            ++tally.kia;
        }
        if (s.aiTask == AiTask::Transport && s.state == PilotState::Landed && s.home.x != -1.0) {
            CreditNearestAirfield(s.home.x, s.home.y, airfields, airfieldCount, -25);
        }
        // Reconnaissance pays in full only after a landing. Ending as Disconnected brings half the
        // town level and 10 points instead of 25; any other end brings neither.
        if (s.aiTask == AiTask::Recon && s.state == PilotState::Landed) {
            CreditNearestEnemyTown(s.farPoint.x, s.farPoint.y, s.Side(), towns, 2);
            p += 25;
        } else if (s.aiTask == AiTask::Recon && s.state == PilotState::Disconnected) {
            CreditNearestEnemyTown(s.farPoint.x, s.farPoint.y, s.Side(), towns, 1);
            p += 10;
        }
        tally.points += p;
    }
    // Scaled once on the whole sum, so gains and losses of a side offset each other before the
    // factor applies.
    const int32_t redTotal = Balanced(red.points, redFactor);
    const int32_t blueTotal = Balanced(blue.points, blueFactor);

    parsed.Write("SUMMARY\n");
    parsed.Write("  Blue losses\n");
    // Crews include the missing: 3 killed and 2 missing print as "Crews: 5 (2 MIA)".
    parsed.Format("    Planes: %d Crews: %d (%d MIA)\n", blue.planesLost, blue.kia + blue.mia, blue.mia);
    parsed.Write("  Red losses\n");
    parsed.Format("    Planes: %d Crews: %d (%d MIA)\n", red.planesLost, red.kia + red.mia, red.mia);
    parsed.Write("POINTS\n");
    parsed.Format("Red: %d Blue: %d\n", redTotal, blueTotal);
    parsed.Write(redTotal > blueTotal ? "RED VICTORY\n" : blueTotal > redTotal ? "BLUE VICTORY\n" : "DRAW\n");
    parsed.Write("ROLE POINTS:\n");

    for (int32_t i = 0; i < sortieCount; ++i) {
        const SortieRecord& s = sorties[i];
        // A role without a scale earns nothing for kills and prints "?", but the state and victory
        // points below still apply.
        const RoleScale* scale = s.role == SortieRole::Escort   ? &kEscortScale
                                 : s.role == SortieRole::Patrol ? &kPatrolScale
                                 : s.role == SortieRole::Attack ? &kAttackScale
                                                                : nullptr;
        int64_t points = scale ? Weighted(s, scale->weights) : 0;
        if (s.state == PilotState::Disconnected || s.state == PilotState::KIA || s.state == PilotState::MIA) {
            points -= 20;
        } else if (s.state == PilotState::Landed) {
            points += 20;
        }
        // Added before balancing, so the bonus is scaled too; a draw gives none. An escort with
        // one kill in the first counter who landed on the winning side has 40 + 20 + 15 = 75,
        // which a factor of 0.5 makes 37.
        if ((IsRed(s) && redTotal > blueTotal) || (!IsRed(s) && blueTotal > redTotal)) points += 15;
        const int32_t rolePoints = Balanced(points, IsRed(s) ? redFactor : blueFactor);
        if (!s.Piloted()) continue;
        const std::string name = std::string(s.pilotName) + ":";
        parsed.Format("%-30.30s%-15.15s%d\n", name.c_str(), scale ? scale->word : "?", rolePoints);
        // Called once for each sortie, so a player with several gathers all their points and keeps
        // the state of the last one.
        AddPilotResult(s.Side(), s.pilotName, s.state, s.AirKills(), s.GroundKills(), rolePoints);
    }
    // Commit is tried only on a file that was opened, so a failed Open is not reported twice.
    if (parsed.IsOpen() && !parsed.Commit()) LogLine("Can't write Parsed.dat");
}

}  // namespace mp

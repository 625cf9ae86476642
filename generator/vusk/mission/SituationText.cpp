#include "vusk/mission/SituationText.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/campaign/TownFront.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/messages/TownNames.h"
#include "vusk/run/RunExit.h"
#include "vusk/world/ObjectNames.h"

#include "common/campaign/NameTests.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace mp {
namespace {

// A message text, copied: escaped texts live in slots that later lookups
// reuse.
std::string Msg(const char* key) { return Messages.GetVariant(key); }

// A town as the players see it: its display name looked up as a key.
std::string TownText(const TownEntry& town) { return Msg(TownDisplayName(town.point->name.c_str())); }

// The pass's text, made whole whatever becomes of its scratch file (a file
// of the run's commit, complete when the writer is done with it): one that
// cannot be created or written is left out and the run goes on, its text
// the same and its draws made. (Deliberately so: the briefing quotes the
// text, and a pass that skipped its lookups would shift every later draw.)
class SituationFile {
public:
    explicit SituationFile(const char* name) {
        file_.SetOptional();
        if (!file_.Open(name)) LogText("Can't open Situation file");
    }
    ~SituationFile() {
        if (file_.IsOpen() && !file_.Commit()) {
            LogFormat("Can't write %s: left out\n", file_.Named(file_.Target()).c_str());
        }
    }
    SituationFile(const SituationFile&) = delete;
    SituationFile& operator=(const SituationFile&) = delete;

    // As the file holds it (WriteText: up to a NUL byte), "\n" for CR LF.
    void Write(const std::string& text) {
        text_ += text.c_str();
        file_.Write(text.c_str());
    }
    const std::string& Text() const { return text_; }

private:
    StateFile file_;
    std::string text_;
};

// ---- Land ----

// The side's town of the front, or none when the list has no such town.
const TownEntry* FrontTown(const CampaignState& state, int32_t index) {
    if (index < 0 || index >= state.townCount || !state.towns[index].point) return nullptr;
    return &state.towns[index];
}

std::string FrontTownText(const TownEntry* town) { return town ? TownText(*town) : std::string(); }

// "<Attack> of the front town", then the reserves when there are any.
void WriteAttackAndDefence(SituationFile& out, const char* attackKey, const TownEntry* attackTown,
                           const char* attackReservesKey, int32_t attackReserves, const char* defenceKey,
                           const TownEntry* defenceTown, const char* defenceReservesKey, int32_t defenceReserves) {
    std::string format = Msg(attackKey);
    out.Write(FormatText(format.c_str(), FrontTownText(attackTown)));
    if (attackReserves != 0) {
        format = Msg(attackReservesKey);
        out.Write(FormatText(format.c_str(), attackReserves));
    }
    format = Msg(defenceKey);
    out.Write(FormatText(format.c_str(), FrontTownText(defenceTown)));
    if (defenceReserves != 0) {
        format = Msg(defenceReservesKey);
        out.Write(FormatText(format.c_str(), defenceReserves));
    }
}

void WriteFront(SituationFile& out, const CampaignState& state) {
    const int32_t blueReserves = state.nextBluePoints;
    const int32_t redReserves = state.nextRedPoints;
    const TownEntry* blueFront = FrontTown(state, state.blueTownCount - 1);
    const TownEntry* redFront = FrontTown(state, state.blueTownCount);
    if (redReserves < blueReserves) {
        WriteAttackAndDefence(out, "BlueAttack", blueFront, "BlueReserves", blueReserves, "RedDefense", redFront,
                              "RedReserves", redReserves);
    } else if (redReserves > blueReserves) {
        WriteAttackAndDefence(out, "RedAttack", redFront, "RedReserves", redReserves, "BlueDefense", blueFront,
                              "BlueReserves", blueReserves);
    } else {
        const std::string format = Msg("Parity");
        const std::string red = FrontTownText(redFront);
        const std::string blue = FrontTownText(blueFront);
        out.Write(FormatText(format.c_str(), blue, red));
    }
}

// The reserves a side lost: what the next day's points would have bought
// (1,000 a point) less its losses, less the share its neighbouring towns'
// shoot-down average covers.
int32_t DestroyedReserves(int32_t nextPoints, int32_t townSum, int32_t average) {
    int64_t del = static_cast<int64_t>(nextPoints) * 1000 - townSum;
    if (del < 0) del = 0;
    del -= del * average / 100;
    if (del > INT32_MAX) del = INT32_MAX;
    return static_cast<int32_t>(del);
}

// The side's three towns of the highest levelPoints, the highest first; of
// equal figures the later town; a town below 0 is never named. Null where
// fewer towns qualify.
void ExposedTowns(const CampaignState& state, int32_t side, const TownEntry* picks[3]) {
    std::vector<bool> taken(static_cast<std::size_t>(state.townCount), false);
    for (int pass = 0; pass < 3; ++pass) {
        int32_t best = 0;
        int32_t pick = -1;
        for (int32_t i = 0; i < state.townCount; ++i) {
            const TownEntry& town = state.towns[i];
            if (town.side != side || !town.point || taken[i]) continue;
            if (town.levelPoints >= best) {
                best = town.levelPoints;
                pick = i;
            }
        }
        picks[pass] = pick < 0 ? nullptr : &state.towns[pick];
        if (pick >= 0) taken[pick] = true;
    }
}

void WriteVulnerable(SituationFile& out, const CampaignState& state, int32_t side, int32_t townCount,
                     const char* key) {
    if (townCount < 3) return;
    const TownEntry* picks[3];
    ExposedTowns(state, side, picks);
    // Fewer than three towns that can be named: no line.
    if (!picks[0] || !picks[1] || !picks[2]) return;
    const std::string format = Msg(key);
    const std::string third = TownText(*picks[2]);
    const std::string second = TownText(*picks[1]);
    const std::string first = TownText(*picks[0]);
    out.Write(FormatText(format.c_str(), first, second, third));
}

struct CasualtyTotals {
    int64_t blueKia = 0, blueDel = 0, redKia = 0, redDel = 0;
    bool Any() const { return blueKia != 0 || blueDel != 0 || redKia != 0 || redDel != 0; }
};

// Brings Casualties.dat up to the mission date; the totals are those of the
// days as read.
CasualtyTotals UpdateCasualties(const CampaignState& state, const CasualtyDay& today) {
    std::vector<CasualtyDay> days = ReadCasualties();
    CasualtyTotals totals;
    for (CasualtyDay& day : days) {
        totals.blueKia += day.blueKia;
        totals.blueDel += day.blueDel;
        totals.redKia += day.redKia;
        totals.redDel += day.redDel;
        if (day.date == state.calendar.current) day = today;
    }
    if (days.empty() || days.back().date < state.calendar.current) {
        if (static_cast<int>(days.size()) >= kMaxCasualtyDays) {
            StopRun(exitcode::BadStateFile, "Casualties.dat: Maximum %d days allowed\n", kMaxCasualtyDays);
        }
        days.push_back(today);
    }
    WriteCasualties(days);
    return totals;
}

// A total of the file's 32-bit figures, held within 32 bits.
void WriteTotal(SituationFile& out, const char* key, int64_t total) {
    if (total == 0) return;
    const std::string format = Msg(key);
    const int32_t value = static_cast<int32_t>(total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : total);
    out.Write(FormatText(format.c_str(), value));
}

// ---- Carrier battle ----

struct SideForces {
    int32_t carriers = 0, warships = 0, others = 0, planes = 0;
};

void CountForces(const CampaignState& state, SideForces& red, SideForces& blue) {
    for (int32_t i = 0; i < state.shipCount; ++i) {
        const ShipEntry& ship = state.ships[i];
        if (!ship.present) continue;
        SideForces& side = ship.side == 1 ? red : blue;
        const char* name = ship.className.c_str();
        if (IsCarrier(name)) {
            ++side.carriers;
        } else if (IsWarship(name)) {
            ++side.warships;
        } else {
            ++side.others;
        }
    }
    // The counts come from the database as written: their sum is held within
    // 32 bits.
    int64_t planes[2] = {0, 0};
    for (int32_t i = 0; i < state.planeCount; ++i) {
        const CampaignPlane& plane = state.planes[i];
        planes[plane.loadout && plane.loadout->side == 1 ? 0 : 1] += plane.count;
    }
    red.planes = static_cast<int32_t>(std::clamp<int64_t>(planes[0], INT32_MIN, INT32_MAX));
    blue.planes = static_cast<int32_t>(std::clamp<int64_t>(planes[1], INT32_MIN, INT32_MAX));
}

constexpr int32_t kMinPlanes = 30;
constexpr double kMinFuel = 20.0;

void WriteForces(SituationFile& out, const char* key, const SideForces& f, double fuel, double base) {
    std::string format = Msg(key);
    out.Write(FormatText(format.c_str(), f.carriers, f.warships, f.others, f.planes));
    if (TheConf.carrierMode != 0) {
        format = Msg("Fuel");
        out.Write(FormatText(format.c_str(), fuel));
        if (base > 0.0) {
            format = Msg("Base");
            out.Write(FormatText(format.c_str(), base));
        }
    }
    out.Write("\n\n");
}

// The ending told from the raiding army's side: its own shortage without the
// "Enemy" prefix; in a battle (mode 0) every ending with it. Null: no end.
const char* BattleEndKey(const SideForces& red, const SideForces& blue, const CarrierStatus& status, int32_t mode) {
    auto pick = [mode](const char* own, const char* enemy, int32_t raider) { return mode == raider ? own : enemy; };
    if (blue.carriers == 0) return pick("OutOfShips", "EnemyOutOfShips", 2);
    if (red.carriers == 0) return pick("OutOfShips", "EnemyOutOfShips", 1);
    if (blue.planes < kMinPlanes) return pick("OutOfPlanes", "EnemyOutOfPlanes", 2);
    if (red.planes < kMinPlanes) return pick("OutOfPlanes", "EnemyOutOfPlanes", 1);
    if (status.blueFuel < kMinFuel) return pick("OutOfFuel", "EnemyOutOfFuel", 2);
    if (status.redFuel < kMinFuel) return pick("OutOfFuel", "EnemyOutOfFuel", 1);
    return nullptr;
}

}  // namespace

const char* PlanOutcomeKey(int32_t planned, int32_t start, int32_t now) {
    // By how far the front stands from the plan: 1, 2, 3 or 4, 5 and more.
    static const char* const kBlueDelay[4] = {"bMinorDelay", "bDelay", "bMajorDelay", "bTotalDelay"};
    static const char* const kBlueSuccess[4] = {"bMinorSuccess", "bSuccess", "bMajorSuccess", "bTotalSuccess"};
    static const char* const kRedSuccess[4] = {"rMinorSuccess", "rSuccess", "rMajorSuccess", "rTotalSuccess"};
    static const char* const kRedDelay[4] = {"rMinorDelay", "rDelay", "rMajorDelay", "rTotalDelay"};
    static const char* const kSameRed[4] = {"srMinorSuccess", "srSuccess", "srMajorSuccess", "srTotalSuccess"};
    static const char* const kSameBlue[4] = {"sbMinorSuccess", "sbSuccess", "sbMajorSuccess", "sbTotalSuccess"};
    const int64_t difference = static_cast<int64_t>(now) - planned;
    const int64_t by = difference < 0 ? -difference : difference;
    const int step = by == 1 ? 0 : by == 2 ? 1 : by <= 4 ? 2 : 3;
    if (planned > start) {
        if (difference == 0) return "bPlan";
        return difference < 0 ? kBlueDelay[step] : kBlueSuccess[step];
    }
    if (planned < start) {
        if (difference == 0) return "rPlan";
        return difference < 0 ? kRedSuccess[step] : kRedDelay[step];
    }
    if (difference == 0) return "sDraw";
    return difference < 0 ? kSameRed[step] : kSameBlue[step];
}

std::string WriteSituation(CampaignState& state, const char* fileName) {
    if (TheConf.carrierBattle) return WriteSituationCarrier(state, fileName);
    SituationFile out(fileName);

    WriteFront(out, state);
    out.Write("\n");
    if (state.redTownSum != 0) {
        const std::string format = Msg("RedLosses");
        out.Write(FormatText(format.c_str(), state.redTownSum));
        out.Write("\n");
    }
    if (state.blueTownSum != 0) {
        const std::string format = Msg("BlueLosses");
        out.Write(FormatText(format.c_str(), state.blueTownSum));
        out.Write("\n");
    }
    out.Write("\n");

    int32_t redAverage = 0, blueAverage = 0;
    NeighbourTownAverages(state, redAverage, blueAverage);
    CasualtyDay today;
    today.date = state.calendar.current;
    today.blueKia = state.blueTownSum;
    today.blueDel = DestroyedReserves(state.nextBluePoints, state.blueTownSum, blueAverage);
    today.redKia = state.redTownSum;
    today.redDel = DestroyedReserves(state.nextRedPoints, state.redTownSum, redAverage);

    WriteVulnerable(out, state, 1, state.redTownCount, "VulnerableRed");
    WriteVulnerable(out, state, 2, state.blueTownCount, "VulnerableBlue");

    out.Write("\n\n");
    {
        const std::string format = Msg("hSituation");
        const std::string date = state.calendar.DateText();
        out.Write(FormatText(format.c_str(), date));
    }
    out.Write("\n");
    out.Write(FormatText(Msg(PlanOutcomeKey(state.blueTownsBySchedule, state.blueTownsFirstDay,
                                            state.blueTownCount)).c_str()));
    out.Write("\n");

    const CasualtyTotals totals = UpdateCasualties(state, today);
    if (totals.Any()) {
        out.Write(FormatText(Msg("hOverall").c_str()));
        WriteTotal(out, "TotBlueKIA", totals.blueKia);
        WriteTotal(out, "TotBlueDEL", totals.blueDel);
        WriteTotal(out, "TotRedKIA", totals.redKia);
        WriteTotal(out, "TotRedDEL", totals.redDel);
    }
    if (CompletesCampaign()) {
        out.Write("\n\n");
        out.Write(FormatText(Msg("LAST_MISSION").c_str()));
    }
    out.Write("\n\n");
    return out.Text();
}

std::string WriteSituationCarrier(CampaignState& state, const char* fileName) {
    SideForces red, blue;
    CountForces(state, red, blue);
    SituationFile out(fileName);
    const CarrierStatus& status = state.carrierStatus;
    WriteForces(out, "ForcesRed", red, status.redFuel, status.redBase);
    WriteForces(out, "ForcesBlue", blue, status.blueFuel, status.blueBase);
    if (const char* key = BattleEndKey(red, blue, status, TheConf.carrierMode)) {
        out.Write(FormatText(Msg(key).c_str()));
        TheConf.carrierBattleOver = true;
    }
    out.Write("\n\n");
    return out.Text();
}

void CheckCarrierBattleEnd(const CampaignState& state) {
    SideForces red, blue;
    CountForces(state, red, blue);
    const CarrierStatus& s = state.carrierStatus;
    const bool goesOn = blue.carriers > 0 && red.carriers > 0 && blue.planes >= kMinPlanes &&
                        red.planes >= kMinPlanes && s.blueFuel >= kMinFuel && s.redFuel >= kMinFuel;
    if (!goesOn) TheConf.carrierBattleOver = true;
}

std::string NearestAreaName(const CampaignState& state, double x, double y, int32_t side) {
    double best = 300000.0;
    const TownEntry* nearest = nullptr;
    for (int32_t i = 0; i < state.townCount && state.towns[i].point; ++i) {
        const TownEntry& town = state.towns[i];
        if (town.side != side) continue;
        const double d = Distance(town.point->x, town.point->y, x, y);
        if (d < best) {
            best = d;
            nearest = &town;
        }
    }
    return nearest ? nearest->point->name : std::string("target area");
}

}  // namespace mp

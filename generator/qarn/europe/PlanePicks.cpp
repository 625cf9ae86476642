/*
 * Chooses planes, wings and skills for generated flights. The plane pickers all test records with
 * PlaneWanted: the stock draw maps each stock entry to its first matching loadout record and
 * weighs it by aircraft count, and FindFirstPlane scans the whole table when the stock offers
 * nothing. The national variant only narrows that test and drops back to the plain pick. Each
 * function uses the shared random sequence, so adding, removing or reordering a draw changes
 * everything generated after it.
 */
#include "qarn/europe/PlanePicks.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstring>

namespace {

// What a record must be: of the side, of one of the codes (code2 and code3
// count where they are not 0) and, for a national variant, of that nation.
struct PlaneWanted {
    int32_t side;
    int32_t code1;
    int32_t code2;
    int32_t code3;
    // Compared with the record's nation; any negative value switches the test off.
    int32_t variant = -1;  // any

    // code1 is compared even when it is 0, while a 0 in code2 or code3 means that no such
    // alternative is wanted.
    bool Matches(const LoadoutRecord& r) const {
        const bool code = r.code == code1 || (code2 != 0 && r.code == code2) || (code3 != 0 && r.code == code3);
        return code && r.side == side && (variant < 0 || r.nation == variant);
    }
};

// The first record of the active table with the plane key that matches.
const LoadoutRecord* FirstMatching(const char* plane, const PlaneWanted& wanted) {
    // The record list ends with a null pointer. Table order matters, since a plane with several
    // fitting rows always yields the earliest.
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
        if (std::strcmp((*r)->plane, plane) == 0 && wanted.Matches(**r)) return *r;
    }
    return nullptr;
}

// The record of stock entry i, null when the entry is not eligible.
const LoadoutRecord* StockRecord(const CampaignContext& context, int32_t i, const PlaneWanted& wanted) {
    const PlaneStock& entry = context.planeStock[i];
    // An entry without a plane class has no key to look up, so it counts as not eligible.
    return entry.planeClass ? FirstMatching(entry.planeClass->plane, wanted) : nullptr;
}

int32_t StockEntries(const CampaignContext& context) {
    // The count may exceed the array's capacity, so loops over the stock take their bound from
    // here.
    return std::min<int32_t>(context.planeStockCount, CampaignContext::kMaxPlaneStock);
}

// The weighted draw over the eligible stock entries. Null, without a draw,
// when their weights sum to 0 or less.
const LoadoutRecord* DrawFromStock(const CampaignContext& context, const PlaneWanted& wanted) {
    // Sums in 64 bits: no stock line can make them overflow.
    int64_t sum = 0;
    // Eligibility here must equal that of the second pass, or the drawn number would fall on the
    // wrong entry.
    for (int32_t i = 0; i < StockEntries(context); ++i) {
        if (StockRecord(context, i, wanted)) sum += context.planeStock[i].count;
    }
    // Leaves before the draw, which avoids a remainder by zero and keeps the random sequence
    // unmoved for the caller's fallback.
    if (sum <= 0) return nullptr;
    const int64_t a = CrtRand() % sum;
    int64_t total = 0;
    // With eligible counts 10, 30 and 60 the sum is 100; a draw of 35 passes the first entry
    // (total 10) and takes the second (total 40).
    for (int32_t i = 0; i < StockEntries(context); ++i) {
        const LoadoutRecord* record = StockRecord(context, i, wanted);
        if (!record) continue;
        total += context.planeStock[i].count;
        if (a < total) return record;
    }
    // After the last eligible entry total equals sum, and a is below sum, so this is reached only
    // if the two passes disagree.
    LogFormat("Plane Index not found: %d (%d)\n", static_cast<int>(a), static_cast<int>(total));
    FatalError();
}

// Shared by all calls of PickSkill until ForgetSkillLog clears it.
bool skillLogged = false;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(high, value)); }

}  // namespace

const LoadoutRecord* PickPlane(const CampaignContext& context, int32_t side, int32_t code1, int32_t code2,
                               int32_t code3) {
    if (const LoadoutRecord* record = DrawFromStock(context, PlaneWanted{side, code1, code2, code3}))
        return record;
    LogFormat("Plane not found: %d,%d,%d\n", static_cast<int>(code1), static_cast<int>(code2),
              static_cast<int>(code3));
    // The fallback makes no draw, so a pick costs one random number with stock and none without
    // it.
    return FindFirstPlane(side, code1, code2, code3);
}

const LoadoutRecord* FindFirstPlane(int32_t side, int32_t code1, int32_t code2, int32_t code3) {
    const PlaneWanted wanted{side, code1, code2, code3};
    // Looks at every record, whether or not the campaign stocks the plane.
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
        if (wanted.Matches(**r)) return *r;
    }
    LogFormat("Can't find any plane matching %d %d %d\n", static_cast<int>(code1), static_cast<int>(code2),
              static_cast<int>(code3));
    FatalError();
}

const LoadoutRecord* PickPlaneSpecial(const CampaignContext& context, int32_t side, Vec2 point, int32_t code1,
                                      int32_t code2, int32_t code3) {
    const int c1 = static_cast<int>(code1), c2 = static_cast<int>(code2), c3 = static_cast<int>(code3);
    PlaneWanted wanted{side, code1, code2, code3};
    // Tested before the map, so a Romanian player never gets the Leningrad split. The side is not
    // examined, so the other side's flights ask for variant 7 too and take the plain pick when
    // nothing matches.
    if (Nation == NationNo::Romania) {
        LogFormat("Looking for Romanian %d %d %d\n", c1, c2, c3);
        wanted.variant = 7;
    } else if (OnLeningradMap(context) && side == 2) {
        // A point at exactly 100,000 m counts as Finnish. The point has no other use in this
        // function.
        if (point.y >= 100000.0) {
            LogFormat("Looking for Finnish %d %d %d\n", c1, c2, c3);
            wanted.variant = 2;
        } else {
            LogFormat("Looking for Axis %d %d %d\n", c1, c2, c3);
            wanted.variant = 1;
        }
    } else {
        return PickPlane(context, side, code1, code2, code3);
    }
    // A failed variant draw has used no random number, so the plain pick below starts from the
    // same place in the sequence.
    if (const LoadoutRecord* record = DrawFromStock(context, wanted)) return record;
    LogText("Special not found\n");
    return PickPlane(context, side, code1, code2, code3);
}

const LoadoutRecord* DrawPlaneOfNation(const CampaignContext& context, int32_t side, int32_t nation, int32_t code1,
                                       int32_t code2, int32_t code3) {
    PlaneWanted wanted{side, code1, code2, code3};
    wanted.variant = nation;
    return DrawFromStock(context, wanted);
}

int32_t PickSkill(const CampaignContext& context, int32_t side) {
    // Must stay ahead of the draw: a night mission uses no random number here.
    if (context.mission && context.mission->night) return 0;
    const int32_t r = CrtRand() % 100;
    // Five kills of lead give one point, up to 10: a lead of 23 gives 4. The side that trails is
    // clamped to 0, so at most one side has a bonus.
    const int32_t aceRed = Clamp((context.killsRed - context.killsBlue) / 5, 0, 10);
    const int32_t aceBlue = Clamp((context.killsBlue - context.killsRed) / 5, 0, 10);
    // One point for each full ten losses, without an upper limit: 25 losses give 2.
    const int32_t lossRed = context.lossesRed / 10;
    const int32_t lossBlue = context.lossesBlue / 10;
    if (!skillLogged) {
        skillLogged = true;
        LogFormat("Default skill distribution Ru:%d %d %d De:%d %d %d\n", static_cast<int>(context.redSkill[0]),
                  static_cast<int>(context.redSkill[1]), static_cast<int>(context.redSkill[2]),
                  static_cast<int>(context.blueSkill[0]), static_cast<int>(context.blueSkill[1]),
                  static_cast<int>(context.blueSkill[2]));
        LogFormat("Losses Ru:%d De:%d Kills Ru:%d De:%d AceFactor Ru:%d De:%d LossFactor Ru:%d De:%d\n",
                  static_cast<int>(context.lossesRed), static_cast<int>(context.lossesBlue),
                  static_cast<int>(context.killsRed), static_cast<int>(context.killsBlue), static_cast<int>(aceRed),
                  static_cast<int>(aceBlue), static_cast<int>(lossRed), static_cast<int>(lossBlue));
    }
    // Any side other than 1 is treated as blue.
    const int32_t* skill = side == 1 ? context.redSkill : context.blueSkill;
    const int32_t ace = side == 1 ? aceRed : aceBlue;
    const int32_t loss = side == 1 ? lossRed : lossBlue;
    const int32_t a = skill[0], v = skill[1], nv = skill[2];
    // The tests run from the highest skill down, so the first threshold reached decides. With a
    // distribution of 10, 30 and 40, ace 4 and loss 2, r from 86 gives 3, from 58 gives 2, from 22
    // gives 1, and less gives 0. Kills thus widen the top level, while losses raise the two lower
    // thresholds.
    if (r >= 100 - a - ace) return 3;
    if (r >= 100 - a - ace - v + loss) return 2;
    if (r >= 100 - a - v + loss - nv) return 1;
    return 0;
}

void ForgetSkillLog() { skillLogged = false; }

const char* PickAiWing(const CampaignContext& context, const LoadoutRecord& plane, int32_t wingClass,
                       bool ownUnitLast) {
    const int32_t squads = std::min<int32_t>(context.squadCount, CampaignContext::kMaxSquads);
    // Compares plane keys, not record pointers, so a squad listed with another loadout of the same
    // plane still counts.
    const auto flies = [&](const Squad& squad) {
        return squad.planeClass && std::strcmp(squad.planeClass->plane, plane.plane) == 0 &&
               std::strcmp(squad.name, context.unitName) != 0;
    };
    int32_t count = 0;
    for (int32_t i = 0; i < squads; ++i) count += flies(context.squads[i]) ? 1 : 0;
    if (count > 0) {
        int32_t b = CrtRand() % count;
        for (int32_t i = 0; i < squads; ++i) {
            // b falls only on squads that fly the plane, because the left test stops the
            // expression for the others. The squad's wing is returned as it comes, without trying
            // the registry when it is null.
            if (flies(context.squads[i]) && b-- == 0) return GetSquadWing(plane.side, context.squads[i].name);
        }
    }
    const char* wing = GetFlaggedWingExcept(plane.side, wingClass, plane.nation, context.unitName);
    if (!wing && ownUnitLast) wing = GetSquadWing(plane.side, context.unitName);
    return wing;
}

int32_t StrongerSide(const MissionRecord& mission) {
    int32_t red = 0, blue = 0;
    const int32_t flights = std::min<int32_t>(mission.flightCount, MissionRecord::kMaxFlights);
    for (int32_t i = 0; i < flights; ++i) {
        const Flight& flight = mission.flights[i];
        // A flight without a plane is added to side 1's total.
        if (flight.Plane && flight.Plane->side == 2) blue += flight.Planes;
        else red += flight.Planes;
    }
    if (red > blue) return 1;
    if (blue > red) return 2;
    return 0;
}

bool ChooseNightMission(const CampaignContext& context) {
    if (std::strstr(context.planeKey, "TB_3")) return true;
    if (std::strstr(context.planeKey, "HE_111")) {
        // Only an HE_111 dated 30000 or earlier costs a draw; every other plane is decided without
        // touching the random sequence.
        if (context.date > 30000) return true;
        if (CrtRand() % 2 == 1) return true;
    }
    if (std::strstr(context.planeKey, "JU_87D5")) return OnWesternMap(context);
    return false;
}

bool OnWesternMap(const CampaignContext& context) {
    return IsMapTownTable(context.townTable, "Normandy") || IsMapTownTable(context.townTable, "Ardennes");
}

bool OnLeningradMap(const CampaignContext& context) { return IsMapTownTable(context.townTable, "Leningrad"); }

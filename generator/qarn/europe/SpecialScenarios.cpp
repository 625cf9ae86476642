/*
 * Decides whether the day, map and plane call for a scripted objective, and copies template
 * objects into the world model. ChooseSpecialScenario tries its cases in a fixed order and the
 * first that matches returns, even if only with -1. D-Day and the two lake scenarios load their
 * ground through AddScenarioObjects, then take the target from the template kept in the context.
 * AddAirfieldScenery works apart from this, with its own slot. All of them share the CrtRand
 * sequence, so an added, dropped or moved draw changes what later code gets.
 */
#include "qarn/europe/SpecialScenarios.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/ScenarioTemplate.h"
#include "qarn/world/WarDB.h"
#include "qarn/world/WorldStops.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstdio>

namespace {

using namespace EuropeOp;

// The last four digits of a date are month and day, so 40606 is 6 June 1944 and plain comparison
// puts dates in order.
constexpr CampaignDate kDDayEve = 40605;
constexpr CampaignDate kDDay = 40606;
constexpr double kSceneryRadius = 2000.0;
// Both reaches are measured from the home airfield. A lake point at exactly this distance still
// counts, while a balloon must be strictly nearer than its limit.
constexpr double kLadogaReach = 150000.0;
constexpr double kBalloonReach = 100000.0;

// The class bits the scenarios ask for.
constexpr int32_t kRecon = 1;
constexpr int32_t kAirToAir = 2;
constexpr int32_t kGroundAttack = 4;
constexpr int32_t kRocketInterceptor = 32;

// The choice between these is CrtRand() % 2, so the divisor must change along with the number of
// points.
const Vec2 kDropPoints[2] = {{7900.0, 80000.0}, {16000.0, 70000.0}};

// Hands out the slot at StaticCount, blanked, but does not raise the count. The caller must do so
// after filling it, or the next call returns the same slot again.
StaticObject& NextStatic(WarDB& world) {
    if (world.StaticCount >= WarDB::kMaxStatics) StopAtCapacity("Maximum %d stationary units allowed\n", WarDB::kMaxStatics);
    StaticObject& entry = world.Statics[world.StaticCount];
    entry = StaticObject();
    return entry;
}

// A template's unit as the next stationary unit of the world.
void AppendStatic(WarDB& world, const StaticObject& unit, const char* nameFormat, bool keep) {
    StaticObject& entry = NextStatic(world);
    entry.X = unit.X;
    entry.Y = unit.Y;
    entry.Heading = unit.Heading;
    entry.Side = unit.Side;
    std::snprintf(entry.Class, sizeof entry.Class, "%s", unit.Class);
    // The number is the count before the increment, hence the unit's own index: with 12 units
    // present the new one is "12_StaticA". The format must hold exactly one integer field.
    std::snprintf(entry.Name, sizeof entry.Name, nameFormat, static_cast<int>(world.StaticCount));
    entry.Marked = keep ? 1 : 0;
    ++world.StaticCount;
}

// Only place, heading and class come from the template; its side and name are replaced.
void AppendBuilding(WarDB& world, const StaticObject& building) {
    if (world.BuildingCount >= WarDB::kMaxBuildings) StopAtCapacity("Maximum %d buildings allowed\n", WarDB::kMaxBuildings);
    StaticObject& entry = world.Buildings[world.BuildingCount];
    entry = StaticObject();
    entry.X = building.X;
    entry.Y = building.Y;
    entry.Heading = building.Heading;
    entry.Side = 0;
    std::snprintf(entry.Class, sizeof entry.Class, "%s", building.Class);
    std::snprintf(entry.Name, sizeof entry.Name, "%d_BuildA", static_cast<int>(world.BuildingCount));
    ++world.BuildingCount;
}

// Flags and name are written after the body is moved, so these values stand whatever MoveGroupBody
// does. The returned reference lets the caller change them, as the scenery does with Marked.
MovingGroup& AppendGroup(WarDB& world, const MovingGroup& group, const char* nameFormat) {
    if (world.MovingGroupCount >= WarDB::kMaxMovingGroups) {
        StopAtCapacity("Maximum %d moving groups allowed\n", WarDB::kMaxMovingGroups);
    }
    MovingGroup& entry = world.MovingGroups[world.MovingGroupCount];
    MoveGroupBody(entry, group);
    entry.Marked = 0;
    entry.Targeted = 0;
    std::snprintf(entry.Name, sizeof entry.Name, nameFormat, static_cast<int>(world.MovingGroupCount));
    ++world.MovingGroupCount;
    return entry;
}

// The airfield's first route point stands for its position. An index outside the list, -1
// included, stops the run, so callers must sort out "no airfield" beforehand.
Vec2 HomePoint(const CampaignContext& context, int32_t homeAirfield) {
    const WarDB& world = *context.world;
    if (homeAirfield < 0 || homeAirfield >= world.AirfieldCount) {
        LogFormat("Special scenario: no airfield %d on the map\n", static_cast<int>(homeAirfield));
        FatalError();
    }
    return world.Airfields[homeAirfield].Points[0];
}

// The ice road and Ladoga scenarios: the template's ground, then the
// objective of an Allied fighter and that of a German attack pilot (the
// second wins when both qualify), each on a random special point; -1 when
// none qualifies or the point lies beyond reach of the home airfield.
struct LakeScenario {
    const char* path;
    int32_t alliedOp;
    int32_t alliedNeeds;  // the objective whose database byte the Allied branch tests
    const char* alliedKey;
    int32_t germanOp;
    int32_t germanNeeds;
    const char* germanKey;
};

// The template's objects join the world before any test, so they stay there even when the answer
// is -1.
int32_t LakeObjective(CampaignContext& context, const LakeScenario& lake, Vec2 home, Vec2& targetPoint,
                      int32_t planeClass) {
    AddScenarioObjects(context, lake.path);
    const ScenarioTemplate& scenario = *context.scenarioTemplate;
    int32_t result = -1;
    if (context.side == 1 && (planeClass & kAirToAir) && ObjectiveAvailable(context, lake.alliedNeeds)) {
        targetPoint = scenario.RandomPoint();
        situationKey = lake.alliedKey;
        result = lake.alliedOp;
    }
    // Not an else branch: when both qualify, this one draws a second random point and overwrites
    // point, key and result.
    if (Nation == NationNo::Germany && (planeClass & kGroundAttack) && ObjectiveAvailable(context, lake.germanNeeds)) {
        targetPoint = scenario.RandomPoint();
        situationKey = lake.germanKey;
        result = lake.germanOp;
    }
    // If neither branch ran, the point is still the caller's, but the result is -1 either way. A
    // point out of reach leaves target and situationKey already overwritten, so only the return
    // value tells whether they count.
    if (PointDistance(home, targetPoint) > kLadogaReach) return -1;
    return result;
}

// After the path come objective, tested objective and key for the Allied branch, then the same for
// the German one. In both rows the tested objective is the other side's.
const LakeScenario kIceRoad = {"Qarn\\LadogaWinter.mis", oRuIceRoad, oDeIceRoad, "RuIceRoad",
                               oDeIceRoad, oRuIceRoad, "DeIceRoad"};
const LakeScenario kLadoga = {"Qarn\\LadogaSummer.mis", oRuLadoga, oDeLadoga, "RuLadoga",
                              oDeLadoga, oRuLadoga, "DeLadoga"};

}  // namespace

void AddScenarioObjects(CampaignContext& context, const char* path) {
    // The first template wins: a later call with another path adds nothing, and its caller goes on
    // with the template already loaded.
    if (context.scenarioTemplate) return;
    context.scenarioTemplate = new ScenarioTemplate();
    ScenarioTemplate& scenario = *context.scenarioTemplate;
    scenario.Read(path);
    WarDB& world = *context.world;
    for (int32_t i = 0; i < scenario.StaticCount; ++i) {
        AppendStatic(world, scenario.Statics[i], "%d_StaticA", context.date != kDDay);
    }
    for (int32_t i = 0; i < scenario.BuildingCount; ++i) AppendBuilding(world, scenario.Buildings[i]);
    for (int32_t i = 0; i < scenario.MovingGroupCount; ++i) AppendGroup(world, scenario.MovingGroups[i], "%d_ChiefA");
}

void AddAirfieldScenery(CampaignContext& context, const char* path, int32_t homeAirfield) {
    if (homeAirfield == -1 || context.sceneryTemplate) return;
    const Vec2 home = HomePoint(context, homeAirfield);
    context.sceneryTemplate = new ScenarioTemplate();
    ScenarioTemplate& scenery = *context.sceneryTemplate;
    scenery.ReadNear(path, home.x, home.y, context.side, kSceneryRadius);
    WarDB& world = *context.world;
    // ReadNear may find nothing close by; without this test the remainder below would divide by
    // zero.
    if (scenery.StaticCount > 0) {
        const int32_t e = CrtRand() % scenery.StaticCount;
        AppendStatic(world, scenery.Statics[e], "%d_StaticS", false);
        // Both draws are always made, and an equal second one adds nothing. With a single unit in
        // the list both give 0 and just one is placed.
        const int32_t c = CrtRand() % scenery.StaticCount;
        if (c != e) AppendStatic(world, scenery.Statics[c], "%d_StaticS", false);
    }
    if (scenery.MovingGroupCount > 0) {
        const int32_t g = CrtRand() % scenery.MovingGroupCount;
        // AppendGroup clears Marked, so it has to be set on the returned entry afterwards.
        AppendGroup(world, scenery.MovingGroups[g], "%d_ChiefS").Marked = 1;
    }
}

int32_t ChooseSpecialScenario(CampaignContext& context, int32_t homeAirfield, Vec2& targetPoint, int32_t planeClass) {
    const CampaignDate date = context.date;
    // For 40606 the remainder is 606, and 606 / 100 gives month 6.
    const int32_t month = (date % 10000) / 100;
    const bool normandy = IsMapTownTable(context.townTable, "Normandy");
    const bool leningrad = IsMapTownTable(context.townTable, "Leningrad");
    const bool us = Nation == NationNo::UnitedStates;

    // The two Normandy cases stand before the airfield test, so they work without a home airfield;
    // they also leave the winter flag as it was.
    if (normandy && date == kDDayEve && us) {
        targetPoint = kDropPoints[CrtRand() % 2];
        situationKey.clear();
        return oUsDDayPara;
    }
    if (normandy && date == kDDay && us) {
        // Any intensity other than 0 or 2 takes the middle template.
        const char* path = Settings.GroundIntensity == 0   ? "Qarn\\DDayLow.mis"
                           : Settings.GroundIntensity == 2 ? "Qarn\\DDayHigh.mis"
                                                           : "Qarn\\DDay.mis";
        AddScenarioObjects(context, path);
        // No random draw here: the template point closest to the given map point becomes the
        // target.
        targetPoint = context.scenarioTemplate->NearestPoint(context.inXYPoint.x, context.inXYPoint.y);
        situationKey.clear();
        return oUsDDay;
    }
    if (homeAirfield == -1) return -1;
    const Vec2 home = HomePoint(context, homeAirfield);
    WarDB& world = *context.world;
    world.Winter = (month == 11 || month == 12 || month == 1 || month == 2) ? 1 : 0;

    // The draw stands last, so it is used up only when map, season and date fit; about one call in
    // 25 passes. A date such as 31215 qualifies, 40115 does not.
    if (leningrad && world.Winter && date < 40000 && CrtRand() % 25 == 1) {
        return LakeObjective(context, kIceRoad, home, targetPoint, planeClass);
    }
    // Summer has a lower bound too: 10915 is too early, 20601 fits.
    if (leningrad && !world.Winter && date > 20000 && date < 40000 && CrtRand() % 25 == 1) {
        return LakeObjective(context, kLadoga, home, targetPoint, planeClass);
    }
    // The target is the home airfield itself, and the objective database is not asked.
    if ((planeClass & kRocketInterceptor) && context.side == 2 && IsMapTownTable(context.townTable, "Berlin")) {
        targetPoint = home;
        situationKey = "DeScram";
        return oDeKomet;
    }
    // Only planes with the reconnaissance bit use up a draw. The two fixed dates, 22 and 25 June
    // 1941, need no luck.
    const bool scramble = ((planeClass & kRecon) && CrtRand() % 25 == 1) ||
                          (context.side == 1 && date == 10622 && context.fighter) ||
                          (context.side == 2 && date == 10625 && Nation == NationNo::Finland);
    if (scramble) {
        const bool red = context.side == 1;
        // An unavailable scramble ends the choice; the balloons are not tried after it.
        if (!ObjectiveAvailable(context, red ? oRuScramble : oDeScramble)) return -1;
        targetPoint = home;
        situationKey = red ? "RuScram" : "DeScram";
        return red ? oRuScramble : oDeScramble;
    }
    // The count is tested first, which keeps the remainder below from dividing by zero and spares
    // the draw on maps without balloons.
    if (world.BalloonCount > 0 && CrtRand() % 25 == 1) {
        const MapPoint& balloon = world.Balloons[CrtRand() % world.BalloonCount];
        const Vec2 at{balloon.X, balloon.Y};
        const bool inReach = PointDistance(at, home) < kBalloonReach;
        if (context.side == 1 && (planeClass & kAirToAir) && ObjectiveAvailable(context, oRuBalloon) && inReach) {
            // The exact balloon position is kept here, since the target point is shifted next.
            context.secondPoint = at;
            targetPoint = at;
            // Each draw has its own statement because C++ does not fix the order of two calls
            // within one subtraction. The shift lies between -9999 and 9999, with small ones
            // likelier: 7000 and 2500 move the target by 4500.
            const int32_t xPlus = CrtRand() % 10000;
            const int32_t xMinus = CrtRand() % 10000;
            targetPoint.x += xPlus - xMinus;
            const int32_t yPlus = CrtRand() % 10000;
            const int32_t yMinus = CrtRand() % 10000;
            targetPoint.y += yPlus - yMinus;
            situationKey = "RuBalloon";
            return oRuBalloon;
        }
        if (context.side == 2 && (planeClass & kAirToAir) && ObjectiveAvailable(context, oDeBalloon) && inReach) {
            targetPoint = at;
            situationKey = "DeBalloon";
            return oDeBalloon;
        }
        // One balloon is drawn and no other is tried if it is out of reach or the plane does not
        // suit.
        return -1;
    }
    return -1;
}

/*
 * Finishes a built mission: copies the wanted world objects into the MissionRecord, sets the home
 * area, writes the mission, briefing and logbook header, and clears up. The Select and Add
 * functions work on the record's fixed-size lists, and the Select ones rely on Marked flags set
 * earlier in the world model, so builders call them before saving. The three public save functions
 * differ mainly in the home area and all end in Save, which frees the world, the record, the
 * templates and the statistics. A context can therefore be saved once per build.
 */
#include "qarn/europe/MissionOutput.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/europe/BuilderTexts.h"
#include "qarn/europe/SquadronSkins.h"
#include "qarn/messages/Calendar.h"
#include "qarn/mission/BriefingPlaceholders.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/ScenarioTemplate.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr double kAirfieldRadius = 2500.0;
constexpr double kGroupTargetRadius = 2500.0;
constexpr double kObjectTargetRadius = 5000.0;
constexpr int32_t kGroupLimit = 5;
constexpr CampaignDate kDDay = 40606;

Vec2 At(double x, double y) { return Vec2{x, y}; }

bool Within(Vec2 a, Vec2 b, double radius) { return PointDistance(a, b) < radius; }

// Within 2,500 m of one of the side's two airfields of the mission.
bool NearOwnAirfield(const CampaignContext& c, int32_t side, Vec2 p) {
    const WarDB& world = *c.world;
    // An index of -1 stands for no airfield, and the range test keeps it from reaching the array.
    const auto near = [&](int32_t index) {
        return index >= 0 && index < world.AirfieldCount && Within(p, world.Airfields[index].Points[0], kAirfieldRadius);
    };
    if (side == 2) return near(c.blueHomeAirfield) || near(c.blueSecondAirfield);
    if (side == 1) return near(c.redHomeAirfield) || near(c.redSecondAirfield);
    return false;
}

// Unlike NearOwnAirfield this ignores sides, so an object near the other side's airfield in the
// mission counts as well.
bool NearMissionAirfield(const CampaignContext& c, Vec2 p) {
    const WarDB& world = *c.world;
    for (int32_t index : {c.blueHomeAirfield, c.blueSecondAirfield, c.redHomeAirfield, c.redSecondAirfield}) {
        if (index >= 0 && index < world.AirfieldCount && Within(p, world.Airfields[index].Points[0], kAirfieldRadius))
            return true;
    }
    return false;
}

// Without statistics the side is 0, which matches no object of side 1 or 2.
int32_t TargetSide(const CampaignContext& c) { return c.targetStats ? c.targetStats->side : 0; }

bool IsHighlightGun(const char* className) {
    return std::strcmp(className, "vehicles.artillery.Artillery$Flak18_88mm") == 0 ||
           std::strcmp(className, "vehicles.artillery.Artillery$Zenit85mm_1939") == 0;
}

// Looks at the side's airfields on the whole map, not just the two taking part in the mission.
bool NearAirfieldOfSide(const WarDB& world, int32_t side, Vec2 p) {
    for (int32_t i = 0; i < world.AirfieldCount; ++i) {
        if (world.Airfields[i].Side == side && Within(p, world.Airfields[i].Points[0], kAirfieldRadius)) return true;
    }
    return false;
}

// A world object copied into the next entry of a mission list; the entry
// starts without the world's flags.
template <class List>
void CopyObject(List& list, int32_t& count, int32_t capacity, const StaticObject& object) {
    // A full list drops the object without a log line, and the mission goes on without it.
    if (count >= capacity) return;
    StaticObject& entry = list[count++];
    entry = object;
    entry.Marked = 0;
    entry.Dressing = 0;
}

void LogLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) LogLine(line);
}

}  // namespace

// Starts the list from zero, so a second call replaces it. The side's home airfield is left out,
// and once the record's list is full further airfields are ignored.
void AddOwnAirfieldTargets(CampaignContext& context) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    const int32_t home = context.side == 1 ? context.redHomeAirfield : context.blueHomeAirfield;
    mission.extraTargetCount = 0;
    for (int32_t i = 0; i < world.AirfieldCount && mission.extraTargetCount < MissionRecord::kMaxExtraTargets; ++i) {
        const Airfield& field = world.Airfields[i];
        if (field.Side != context.side || i == home) continue;
        mission.extraTargets[mission.extraTargetCount++] = Midpoint(field.Points[0], field.Points[3]);
    }
}

// Picks a group by where its road ends, by its Marked flag or, under chiefsRule, by its name.
// Groups ending at their side's airfields and marked ones also need room; groups of the target's
// side ending near the target and those with the chief name do not. Under shipsRule a ship goes by
// its flag alone.
void SelectMissionGroups(CampaignContext& context, bool airfieldLimit, bool chiefsRule, bool shipsRule) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    const int32_t targetSide = TargetSide(context);
    for (int32_t i = 0; i < world.MovingGroupCount; ++i) {
        const MovingGroup& group = world.MovingGroups[i];
        // Tests the count before the addition, and the count includes groups that needed no room.
        // With the limit on and intensity other than High, 5 groups still leave room for a sixth,
        // while 6 leave none.
        const bool room = !airfieldLimit || mission.movingGroupCount <= kGroupLimit || Settings.GroundIntensity == 2;
        bool joins = false;
        if (shipsRule && std::strstr(group.Class, "Ship")) {
            joins = group.Marked;
        } else if (group.RoadPointCount > 0) {
            const RoadPoint& last = group.RoadPoints[group.RoadPointCount - 1];
            const Vec2 p = At(last.X, last.Y);
            joins = (NearOwnAirfield(context, group.Side, p) && room) ||
                    (Within(p, context.targetPos, kGroupTargetRadius) && group.Side == targetSide);
        }
        if (!shipsRule || !std::strstr(group.Class, "Ship")) {
            joins = joins || (group.Marked && room) || (chiefsRule && std::strstr(group.Name, "_ChiefS"));
        }
        if (!joins || mission.movingGroupCount >= MissionRecord::kMaxMovingGroups) continue;
        MovingGroup& entry = mission.movingGroups[mission.movingGroupCount++];
        MoveGroupBody(entry, group);
        entry.Marked = 0;
        entry.Targeted = 0;
    }
}

// Camp fires are taken from the whole map. Other units need a flag, an airfield of their side in
// the mission nearby or, on the target's side, a place within 5,000 m of the target or, under
// secondPointRule, of the second point.
void SelectMissionStatics(CampaignContext& context, bool dDayRule, bool secondPointRule) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    const int32_t targetSide = TargetSide(context);
    for (int32_t i = 0; i < world.StaticCount; ++i) {
        const StaticObject& unit = world.Statics[i];
        // Under dDayRule static aircraft are left out on 40606, whatever their flags say.
        if (dDayRule && context.date == kDDay && std::strstr(unit.Class, "vehicles.planes.Plane")) continue;
        const Vec2 p = At(unit.X, unit.Y);
        bool joins = unit.Marked || std::strstr(unit.Class, "Campfire") || NearOwnAirfield(context, unit.Side, p) ||
                     (unit.Side == targetSide && Within(p, context.targetPos, kObjectTargetRadius)) ||
                     (secondPointRule && unit.Side == targetSide && Within(p, context.secondPoint, kObjectTargetRadius));
        // A second chance for guns that failed above: one of the two named classes joins when it
        // stands by any airfield of its side.
        if (!joins && !Settings.NoAirfieldHighlight) {
            joins = IsHighlightGun(unit.Class) && NearAirfieldOfSide(world, unit.Side, p);
        }
        if (joins) CopyObject(mission.statics, mission.staticCount, MissionRecord::kMaxStatics, unit);
    }
}

// Adds the aircraft that a rescue or verification is about as one more static object; other
// objectives add nothing. Class, side and position are written as a single text into the entry's
// Class field, and the entry's own coordinates stay at their defaults. For side 2 at (1200,
// 3400.5) the text after the class reads "2 1200.00 3400.50 360.0 0.0".
void AddObjectiveAircraft(CampaignContext& context) {
    using namespace EuropeOp;
    MissionRecord& mission = *context.mission;
    const Vec2 at = context.secondPoint;
    char text[256];
    switch (context.opCode) {
    case oRuRescue:
    case oDeRescue:
        std::snprintf(text, sizeof text, "vehicles.planes.Plane$%s %d %.2f %.2f 360.0 0.0", context.planeKey,
                      context.side == 1 ? 1 : 2, at.x, at.y);
        break;
    case oRuVerify:
        std::snprintf(text, sizeof text, "vehicles.planes.Plane$JU_88A4 2 %.2f %.2f 360.0 0.0", at.x, at.y);
        break;
    case oDeVerify:
        std::snprintf(text, sizeof text, "vehicles.planes.Plane$PE_2SERIES1 1 %.2f %.2f 360.0 0.0", at.x, at.y);
        break;
    default: return;
    }
    // The aircraft takes the slot after those already selected; with a full list it is left out.
    if (mission.staticCount >= MissionRecord::kMaxStatics) return;
    StaticObject& entry = mission.statics[mission.staticCount];
    // The text must fit together with its end mark, since a cut one would lose part of the
    // position. The test comes before the slot is filled or counted.
    if (std::strlen(text) >= sizeof entry.Class) {
        LogText("Objective aircraft text too long: ");
        LogLine(text);
        FatalError();
    }
    entry = StaticObject();
    CopyText(entry.Name, "2000_Static");
    CopyText(entry.Class, text);
    ++mission.staticCount;
}

// Sides play no part: a building joins by its flag or by lying near one of the mission's
// airfields, the target or the second point.
void SelectMissionBuildings(CampaignContext& context) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    for (int32_t i = 0; i < world.BuildingCount; ++i) {
        const StaticObject& building = world.Buildings[i];
        const Vec2 p = At(building.X, building.Y);
        const bool joins = building.Marked || NearMissionAirfield(context, p) ||
                           Within(p, context.targetPos, kObjectTargetRadius) ||
                           Within(p, context.secondPoint, kObjectTargetRadius);
        if (joins) CopyObject(mission.buildings, mission.buildingCount, MissionRecord::kMaxBuildings, building);
    }
}

// Records the airfield's centre and half length as the home area. An index outside the list, such
// as -1, gives inXYPoint2 with the point radius instead.
void SetHomeArea(CampaignContext& context, int32_t homeAirfield) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    if (homeAirfield >= 0 && homeAirfield < world.AirfieldCount) {
        const Airfield& home = world.Airfields[homeAirfield];
        mission.targetPoint = home.CentrePoint();
        mission.targetRadius = home.HalfLength();
    } else {
        mission.targetPoint = context.inXYPoint2;
        mission.targetRadius = MissionRecord::kPointTarget;
    }
}

// The directory is joined as it stands, so campaignDir must bring its own closing separator. Date
// 40606 adds "40606", and the second Pacific sortie of that day "40606-2", which keeps the files
// of one day's sorties apart.
std::string MissionFileStem(const CampaignContext& context) {
    std::string stem = std::string(context.campaignDir) + std::to_string(context.date);
    if (PacificTheatre) stem += "-" + std::to_string(SortieOfDay);
    return stem;
}

namespace {

// The save of every builder; a transfer logs less and has its home area set;
// the Pacific writes its own mission and briefing.
void Save(CampaignContext& context, bool transfer, bool pacific, const char* logbookLine) {
    MissionRecord& mission = *context.mission;
    WarDB& world = *context.world;
    if (!transfer) LogLines({"Before saving mission", "mapname:", world.MapFile});
    CopyText(mission.mapName, world.MapFile);
    if (!transfer) LogLine(mission.mapName);

    mission.opCode = context.opCode;
    mission.winter = world.Winter;
    mission.targetName = context.targetName;
    Calendar calendar;
    calendar.SetDate(context.date);

    LogLine("misfile:");
    const std::string stem = MissionFileStem(context);
    const std::string missionFile = stem + ".mis";
    const std::string briefingFile = stem + ".properties";
    const std::string killsFile = std::string(context.campaignDir) + "kills.dat";
    if (transfer) {
        LogLines({missionFile.c_str(), briefingFile.c_str()});
    } else {
        LogLines({missionFile.c_str(), briefingFile.c_str(), killsFile.c_str()});
        LogLine("before lb.WriteHeader");
    }
    Logbook::WriteHeader(context.campaignDir, context.date, context.planeKey, logbookLine);
    if (!transfer) {
        LogLines({"Ready to write mission", "campDir:", context.campaignDir, missionFile.c_str(),
                  briefingFile.c_str(), killsFile.c_str(), context.redMisPath});
    }

    SetSquadronSkins(context);
    if (pacific) {
        SetBriefingPlaceholders(context, calendar);
        WritePacificMission(mission, missionFile.c_str(), briefingFile.c_str(), killsFile.c_str(), context.redMisPath,
                            calendar, FrontMarkers::Of(context), world.Cameras, world.CameraCount);
    } else {
        WriteMission(mission, missionFile.c_str(), briefingFile.c_str(), killsFile.c_str(), context.redMisPath,
                     calendar, FrontMarkers::Of(context), world.Cameras, world.CameraCount);
    }
    Wings.ResetUsage();
    Wings.Clear();

    // The writers above still read the record and the world's cameras, so freeing comes last. Each
    // pointer is set to null after its delete, so that none of the five is left pointing at freed
    // memory.
    delete context.world;
    context.world = nullptr;
    delete context.mission;
    context.mission = nullptr;
    delete context.scenarioTemplate;
    context.scenarioTemplate = nullptr;
    delete context.sceneryTemplate;
    context.sceneryTemplate = nullptr;
    delete context.targetStats;
    context.targetStats = nullptr;
}

}  // namespace

void SaveMission(CampaignContext& context, int32_t homeAirfield) {
    SetHomeArea(context, homeAirfield);
    Save(context, false, false, logbookText.c_str());
}

void SavePacificMission(CampaignContext& context, int32_t homeAirfield, const char* logbookLine) {
    // A carrier-borne unit gets the origin with radius 0 as its home area, and homeAirfield is not
    // used.
    if (context.carrierBorne) {
        context.mission->targetPoint = Vec2{0.0, 0.0};
        context.mission->targetRadius = 0;
    } else {
        SetHomeArea(context, homeAirfield);
    }
    Save(context, false, true, logbookLine);
}

void SaveTransferMission(CampaignContext& context, int32_t oldAirfield, int32_t newAirfield) {
    MissionRecord& mission = *context.mission;
    const WarDB& world = *context.world;
    const bool known = oldAirfield >= 0 && oldAirfield < world.AirfieldCount && newAirfield >= 0 &&
                       newAirfield < world.AirfieldCount;
    // Both indexes must be valid, since either airfield may supply the centre. With one unknown,
    // -1 sends SetHomeArea to its point fallback.
    if (!known) {
        SetHomeArea(context, -1);
    } else {
        // With instant success the squadron is home where it takes off.
        const Airfield& target = world.Airfields[newAirfield];
        // The radius comes from the new airfield even when the centre is the old one's.
        mission.targetRadius = target.HalfLength();
        mission.targetPoint = (InstantSuccess ? world.Airfields[oldAirfield] : target).CentrePoint();
    }
    Save(context, true, false, logbookText.c_str());
}

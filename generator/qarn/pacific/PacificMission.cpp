/*
 * Turns a Pacific operation code into a complete mission and saves it. The code is first settled
 * by target selection, then looked up in a static table whose row says how the target references
 * are filled, which side's group is built first and with what task kinds. State passes through
 * CampaignContext and the MissionRecord hung on it, so helpers that touch c.mission run only after
 * it is allocated. Targets are set before the task forces, the task forces come before the random
 * flights, and the carrier escorts are marked last, once the waypoints exist, just before the
 * groups, statics and buildings are selected.
 */
#include "qarn/pacific/PacificMission.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/europe/CorridorFlak.h"
#include "qarn/europe/MissionOutput.h"
#include "qarn/europe/OpInstance.h"
#include "qarn/europe/TargetMission.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/ObjectiveTexts.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificTarget.h"
#include "qarn/pacific/PacificTaskForce.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomFlights.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <cstdio>
#include <cstring>
#include <string>

// Rebuilt for each mission from the previous objective's code, the new code and the success flag;
// it becomes the mission's briefText.
std::string PacificPairKey;

namespace {

namespace T = PacificTargets;
namespace U = UnitNames;

// Compared with a strict less-than, in the units of the road points: a group at exactly 15000 is
// left out.
constexpr double kEscortReach = 15000.0;
// Upper limit on the carriers that ObjectiveAreas writes into the mission's namedTargets.
constexpr int32_t kNamedCarriers = 4;
constexpr int32_t kPearlHarborField = 4;  // the airfield whose fourth point the raid's ground units stand around

// Both ends are inclusive, so a single code is written with the same number twice, as {113, 113}.
struct Span {
    int32_t from;
    int32_t to;
};

// The initializer_list only refers to its elements. They live as long as the static table because
// the rows are initialized in place; a row built inside a function and returned would refer to a
// dead array.
struct DispatchRow {
    std::initializer_list<Span> codes;
    PacificDispatch dispatch;
};

// The parameters are ordered for the table and differ from the field order of PacificDispatch, so
// both lists must be kept in step. A firstSide of 0 means that no task forces are built; otherwise
// the side that is not first gets otherKind, 8 unless the row says otherwise.
constexpr PacificDispatch D(int32_t targets, int32_t firstSide, int32_t taskKind, int32_t unitSide = 0,
                            int32_t names = U::Never, bool named = false, int32_t otherKind = 8) {
    return PacificDispatch{targets, unitSide, names, named, firstSide, taskKind, otherKind};
}

// The spans do not overlap, so the order of the rows has no effect; a new span must keep this, as
// the first match wins. Where a row gives a unitSide, it is the side opposite to firstSide. Codes
// 213 to 216 are absent because FindPacificDispatch answers them itself, and a code in no span,
// such as 228, has no dispatch.
const DispatchRow kRows[] = {
    {{{97, 98}, {103, 106}, {111, 112}}, D(T::Group, 1, 0)},
    {{{99, 102}, {107, 110}}, D(T::Group, 2, 0)},
    {{{117, 117}, {120, 121}, {124, 124}}, D(T::Group, 1, 1)},
    {{{118, 119}, {122, 123}}, D(T::Group, 2, 1)},
    {{{113, 113}, {116, 116}}, D(T::Emptied, 1, 2)},
    {{{114, 115}}, D(T::Emptied, 0, 0)},
    {{{133, 133}, {136, 136}}, D(T::Unchanged, 1, 2)},
    {{{134, 135}}, D(T::Unchanged, 2, 2)},
    {{{125, 125}}, D(T::Statics, 1, 3, 2, U::IfFighter)},
    {{{127, 127}}, D(T::Statics, 2, 3, 1, U::IfFighter)},
    {{{128, 129}, {132, 132}}, D(T::Statics, 1, 3, 2)},
    {{{126, 126}, {130, 131}}, D(T::Statics, 2, 3, 1)},
    {{{137, 137}, {140, 141}, {144, 144}}, D(T::Bridge, 1, 4)},
    {{{138, 139}, {142, 143}}, D(T::Bridge, 2, 4)},
    {{{145, 145}, {148, 148}}, D(T::Unchanged, 1, 6)},
    {{{146, 147}}, D(T::Unchanged, 2, 6)},
    {{{149, 149}, {154, 154}, {266, 266}}, D(T::Emptied, 1, 6)},
    {{{150, 150}, {153, 153}, {265, 265}}, D(T::Emptied, 2, 6)},
    {{{151, 152}, {240, 241}, {243, 245}, {249, 250}, {252, 254}}, D(T::Groups, 2, 5)},
    {{{234, 235}, {237, 239}, {255, 256}, {258, 259}, {261, 261}}, D(T::Groups, 1, 5)},
    {{{155, 155}, {158, 159}, {162, 162}}, D(T::Ship, 1, 5)},
    {{{156, 157}, {160, 161}}, D(T::Ship, 2, 5)},
    {{{163, 163}}, D(T::Emptied, 2, 9)},
    {{{164, 164}}, D(T::Emptied, 1, 9)},
    {{{165, 170}}, D(T::GroundStatics, 1, 3, 2, U::IfFighter, true)},
    {{{177, 182}}, D(T::GroundStatics, 2, 3, 1, U::IfFighter, true)},
    {{{183, 188}, {207, 212}}, D(T::GroundStatics, 1, 3, 2, U::Never, true)},
    {{{171, 176}, {195, 200}}, D(T::GroundStatics, 2, 3, 1, U::Never, true)},
    {{{189, 194}}, D(T::GroundStatics, 1, 3, 2)},
    {{{201, 206}}, D(T::GroundStatics, 2, PacificTaskKind::GroundStrike, 1)},
    {{{217, 219}, {223, 223}, {225, 225}, {227, 227}, {232, 232}}, D(T::Recon, 1, 6)},
    {{{220, 222}, {224, 224}, {226, 226}, {229, 229}, {247, 247}}, D(T::Recon, 2, 6)},
    {{{231, 231}, {233, 233}}, D(T::Group, 1, 6)},
    {{{246, 246}, {248, 248}}, D(T::Group, 2, 6)},
    {{{236, 236}}, D(T::Recon, 1, 5)},
    {{{251, 251}}, D(T::Recon, 2, 5)},
    {{{262, 264}}, D(T::PearlHarbor, 2, PacificTaskKind::GroundStrike, 1, U::Always, false,
                     PacificTaskKind::GroundStrike)},
};

// The scrambles and intercepts: a carrier pilot's fleet is the target.
const PacificDispatch kAlliedCarriers = D(T::Carriers, 2, 5, 0, U::Always, true);
const PacificDispatch kJapaneseCarriers = D(T::Carriers, 1, 5, 0, U::Always, true);
// U::Always fills the unit references for every pilot here, while the U::IfFighter rows of the
// table do so only when the context's fighter flag is set.
const PacificDispatch kAlliedField = D(T::Statics, 2, 3, 1, U::Always);
const PacificDispatch kJapaneseField = D(T::Statics, 1, 3, 2, U::Always);

// N is deduced from the array, so longer text is cut to fit and always terminated. A null text
// empties the field. The text is copied at once, which is why callers may pass c_str() of a
// temporary.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text ? text : "");
}

// For a group named X the result is "X 0" with nameFirst, the form of the target references, and
// "0 X" without it, the form of the target name. An index out of range, such as the -1 of an unset
// target, gives an empty string.
std::string GroupName(const WarDB& world, int32_t index, bool nameFirst) {
    if (index < 0 || index >= world.MovingGroupCount) return "";
    const std::string name = world.MovingGroups[index].Name;
    return nameFirst ? name + " 0" : "0 " + name;
}

// The unit query of the ship statics, as QueryUnit does for the others.
void QueryShip(const CampaignContext& c, Vec2 around, int32_t k, Vec2& point, int32_t& index) {
    // The result goes through locals so that a search without a hit leaves both point and index as
    // they were. The centre is passed by value, so point may be the very position searched around.
    int32_t found = -1;
    const Vec2 at = c.world->ShipStaticNear(around.x, around.y, 1, k, found);
    if (found < 0) return;
    point = at;
    index = found;
}

// Keeps to the same rule as QueryShip: nothing is written unless a static was found.
void QueryGround(const CampaignContext& c, Vec2 around, int32_t k, Vec2& point, int32_t& index) {
    int32_t found = -1;
    const Vec2 at = c.world->GroundStaticNear(around.x, around.y, 1, k, found);
    if (found < 0) return;
    point = at;
    index = found;
}

// Slots 0 to 8 match the entries of targetIndex and targetRef. The slot is not checked, so callers
// must stay in that range. The pointer leads into the context, not into the local array.
Vec2* TargetPoints(CampaignContext& c, int32_t slot) {
    Vec2* points[9] = {&c.targetPos,    &c.secondPoint,  &c.thirdPoint,   &c.targetPoint4, &c.targetPoint5,
                       &c.targetPoint6, &c.targetPoint7, &c.targetPoint8, &c.targetPoint9};
    return points[slot];
}

void PearlHarbor(CampaignContext& c) {
    WarDB& world = *c.world;
    // A copy, because the query for slot 0 moves c.targetPos; all six ship queries must search
    // around the same centre.
    const Vec2 around = c.targetPos;
    for (int32_t n = 1; n <= 5; ++n) QueryShip(c, around, n, *TargetPoints(c, n), c.targetIndex[n]);
    QueryShip(c, around, 0, c.targetPos, c.targetIndex[0]);
    const Vec2 field = AirfieldOrStop(world, kPearlHarborField).Points[3];
    // Ships take slots 0 to 5, so the three ground units go to 6, 7 and 8.
    for (int32_t n = 0; n < 3; ++n) QueryGround(c, field, n, *TargetPoints(c, 6 + n), c.targetIndex[6 + n]);
    for (int32_t k = 0; k < 9; ++k) SetText(c.targetRef[k], UnitText(world, c.targetIndex[k], true).c_str());
}

// The three units around the objective into the target slots (the
// objective point moves onto the first), with their references.
void Units(CampaignContext& c, const PacificDispatch& row, int32_t radiusKm) {
    // In this mode slots 1 and 2 start with the objective's own index. It has to be copied before
    // the query for slot 0 can replace it.
    if (radiusKm == 1) c.targetIndex[1] = c.targetIndex[2] = c.targetIndex[0];
    QueryUnit(c, radiusKm, row.unitSide, 1, c.secondPoint, c.targetIndex[1]);
    QueryUnit(c, radiusKm, row.unitSide, 2, c.thirdPoint, c.targetIndex[2]);
    // Slot 0 comes last since this query may move c.targetPos. QueryUnit is given the whole
    // context and no separate centre, so an earlier move would change what the other two queries
    // see.
    QueryUnit(c, radiusKm, row.unitSide, 0, c.targetPos, c.targetIndex[0]);
    const bool names = row.names == U::Always || (row.names == U::IfFighter && c.fighter);
    for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], names ? UnitText(*c.world, c.targetIndex[i], true).c_str() : "");
    if (row.namedTarget) SetText(c.targetName, UnitText(*c.world, c.targetIndex[0], false).c_str());
}

// Needs c.mission to exist, since the Recon case writes to it. Unchanged rows still end up with
// empty references because Zemt_Mission clears them beforehand, but they keep targetName, as Recon
// does; Emptied clears the name too.
void SetTargets(CampaignContext& c, const PacificDispatch& row) {
    WarDB& world = *c.world;
    const int32_t target = c.targetIndex[0];
    switch (row.targets) {
    case T::Unchanged: return;
    case T::Emptied:
        for (int i = 0; i < 3; ++i) c.targetRef[i][0] = '\0';
        c.targetName[0] = '\0';
        return;
    case T::Recon:
        for (int i = 0; i < 3; ++i) c.targetRef[i][0] = '\0';
        c.mission->secondPoint = c.secondPoint;
        return;
    case T::Group: {
        // One group supplies all three references here, whereas the Groups case takes one from
        // each target index.
        const std::string reference = world.GroupTargetB(target);
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], reference.c_str());
        SetText(c.targetName, world.GroupTargetA(target));
        return;
    }
    case T::Groups:
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], world.GroupTargetB(c.targetIndex[i]));
        SetText(c.targetName, world.GroupTargetA(target));
        return;
    case T::Bridge: {
        const std::string reference = world.BridgeTargetB(target);
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], reference.c_str());
        SetText(c.targetName, world.BridgeTargetA(target));
        return;
    }
    case T::Ship: {
        const std::string reference = world.ShipTargetB(target);
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], reference.c_str());
        SetText(c.targetName, world.ShipTargetA(target));
        return;
    }
    case T::Statics: Units(c, row, 2); return;
    case T::GroundStatics: Units(c, row, 1); return;
    case T::Carriers:
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], GroupName(world, c.targetIndex[i], true).c_str());
        SetText(c.targetName, GroupName(world, target, false).c_str());
        return;
    case T::PearlHarbor: PearlHarbor(c); return;
    default: return;
    }
}

bool InSpans(int32_t code, std::initializer_list<Span> spans) {
    for (const Span& span : spans) {
        if (code >= span.from && code <= span.to) return true;
    }
    return false;
}

// The own side's airfields and seaplane bases as objective areas, its first
// carriers as named targets.
void ObjectiveAreas(CampaignContext& c) {
    MissionRecord& mission = *c.mission;
    const WarDB& world = *c.world;
    // Airfields are added before seaplane bases, and points beyond kMaxExtraTargets are dropped
    // silently, so the bases are the first to be lost when room runs out.
    mission.extraTargetCount = 0;
    auto add = [&](Vec2 p) {
        if (mission.extraTargetCount < MissionRecord::kMaxExtraTargets) mission.extraTargets[mission.extraTargetCount++] = p;
    };
    for (int32_t i = 0; i < world.AirfieldCount; ++i) {
        if (world.Airfields[i].Side == c.side) add(Midpoint(world.Airfields[i].Points[0], world.Airfields[i].Points[3]));
    }
    for (int32_t i = 0; i < SeaplanePointCount(world, c.side); ++i) add(LegEnd(SeaplanePoint(world, c.side, i)));
    const int32_t carriers = CarrierCountOf(world, c.side);
    // With six carriers the count becomes 4, with two it stays 2; the loop below relies on this
    // clamp.
    mission.namedTargetCount = carriers < kNamedCarriers ? carriers : kNamedCarriers;
    for (int32_t i = 0; i < mission.namedTargetCount; ++i) {
        const CarrierEntry& carrier = CarrierOf(world, c.side, i);
        mission.namedTargets[i].position = CarrierSteaming(carrier);
        SetText(mission.namedTargets[i].name, carrier.Name);
    }
}

// The ships around a side's first carrier join the mission when its flights
// pass the carrier.
void CarrierEscorts(CampaignContext& c) {
    WarDB& world = *c.world;
    const MissionRecord& mission = *c.mission;
    for (int32_t side : {2, 1}) {
        const CarrierEntry* carrier = FirstCarrier(world, side);
        if (!carrier) continue;
        const Vec2 at = CarrierPosition(*carrier);
        const Vec2 towards = CarrierSteaming(*carrier);
        // Either end of the carrier's run is enough: a waypoint at its present position or at the
        // point it steams towards.
        if (!mission.IsWaypointAt(at.x, at.y) && !mission.IsWaypointAt(towards.x, towards.y)) continue;
        for (int32_t g = 0; g < world.MovingGroupCount; ++g) {
            MovingGroup& group = world.MovingGroups[g];
            // The point count is tested first because the distance is measured from RoadPoints[0].
            if (group.Side != side || group.RoadPointCount <= 0) continue;
            const RoadPoint& now = group.RoadPoints[0];
            if (Distance(now.X, now.Y, at.x, at.y) < kEscortReach) group.Marked = 1;
        }
    }
}

// The side's home airfield: the player's for his side, else the nearest to
// the objective.
void SideAirfields(CampaignContext& c, int32_t orgAF) {
    // Side 2 is blue and side 1 is red. For a side 1 player red gets orgAF and blue the side 2
    // airfield nearest to targetPos. Zemt_Mission calls this before SetTargets, so the distance is
    // measured from the objective before it moves onto a unit.
    const WarDB& world = *c.world;
    const int32_t blue = c.side == 2 ? orgAF : world.NearestAirfield(c.targetPos.x, c.targetPos.y, 2);
    const int32_t red = c.side == 1 ? orgAF : world.NearestAirfield(c.targetPos.x, c.targetPos.y, 1);
    c.blueHomeAirfield = blue;
    c.redHomeAirfield = red;
    c.blueSecondAirfield = SecondAirfield(world, blue, 2);
    c.redSecondAirfield = SecondAirfield(world, red, 1);
}

}  // namespace

// Codes 213 to 216 depend on whether the pilot is carrier-borne, which a table keyed by code alone
// cannot express. The result points to static data and must not be freed; it is null when no span
// holds the code.
const PacificDispatch* FindPacificDispatch(int32_t opCode, bool carrierBorne) {
    if (opCode == 213 || opCode == 215) return carrierBorne ? &kAlliedCarriers : &kAlliedField;
    if (opCode == 214 || opCode == 216) return carrierBorne ? &kJapaneseCarriers : &kJapaneseField;
    for (const DispatchRow& row : kRows) {
        if (InSpans(opCode, row.codes)) return &row.dispatch;
    }
    return nullptr;
}

// The MissionRecord allocated here stays attached to the context on a normal return, which yields
// 1. A null lastObjective counts as an empty name.
int32_t Zemt_Mission(CampaignContext& context, int32_t orgAF, int32_t site, double x, double y,
                     const char* lastObjective, bool success, bool linked) {
    CampaignContext& c = context;
    const char* last = lastObjective ? lastObjective : "";
    LogText("In Zemt_Mission.");
    LogFormat(" orgAF= %d iTown=%d. x=%lf y=%lf OlOpName=(%s) success=%d ret=%d\n", static_cast<int>(orgAF),
              static_cast<int>(site), x, y, last, success ? 1 : 0, linked ? 1 : 0);
    c.targetIndex[0] = c.targetIndex[1] = c.targetIndex[2] = -1;
    const int32_t planeClass = GetPlaneClass(c.planeKey, CareerId);

    LogText("Select_Zemt_Target:");
    // The selection may replace the operation code, so every lookup below must use the new
    // c.opCode; -1 means that no target was found.
    c.opCode = Select_Zemt_Target(c, c.opCode, planeClass, orgAF);
    if (c.opCode == -1) {
        LogLine("Error in Select_Zemt_Target");
        FatalError();
    }
    LogLine(GetPacificOpName(c.opCode));

    c.mission = new MissionRecord();
    MissionRecord& mission = *c.mission;
    PacificPairKey = GetPacificOpPairName(GetPacificOpCode(last), c.opCode, success);
    const std::string objective = GetPacificOpName(c.opCode);
    PacificObjectiveKey = IsPacificPatrolObjective(c.opCode)       ? "GenericPatrol"
                          : IsPacificNavalReconObjective(c.opCode) ? "GenericNavalRecon"
                                                                   : "Generic";
    const std::string sound = GetPacificBriefSound(c.opCode, c.carrierBorne);

    SideAirfields(c, orgAF);
    ClearLastLoadouts();
    const int32_t variant = PickOpInstance(c, c.opCode);
    LogLine("");
    // Must precede SetTargets, which leaves the references alone for Unchanged rows.
    for (int i = 0; i < 3; ++i) c.targetRef[i][0] = '\0';

    const PacificDispatch* row = FindPacificDispatch(c.opCode, c.carrierBorne);
    if (!row) {
        delete c.mission;
        c.mission = nullptr;
        LogFormat("Wrong mission type: %d\n", static_cast<int>(c.opCode));
        LogFormat("Mission Code: %s\n", objective.c_str());
        FatalError();
    }
    SetTargets(c, *row);
    // Codes 114 and 115 have firstSide 0 and get no task forces. Code 99 has firstSide 2 and
    // taskKind 0, so blue is built first with kind 0 and red follows with kind 8.
    if (row->firstSide != 0) {
        const OperationRecord& op = c.operations[variant];
        const OpGroup& first = row->firstSide == 1 ? op.red : op.blue;
        const OpGroup& other = row->firstSide == 1 ? op.blue : op.red;
        SetPacificTaskForce(c, first, row->taskKind);
        SetPacificTaskForce(c, other, row->otherKind);
    }

    LogText("Preparing to write\n");
    mission.briefText = PacificPairKey;
    // Drops the first three characters of the objective name. The size test keeps substr from
    // throwing on a shorter name, which gives an empty key instead.
    mission.briefKey2 = objective.size() > 3 ? objective.substr(3) : std::string();
    mission.briefKey3 = PacificObjectiveKey;
    mission.briefSound = sound;
    // Read only now because PlacePlayer sets the role key while the player's group is being sized.
    mission.roleKey = PlayerRoleKey;
    if (Settings.GroundIntensity > 0) AddCorridorFlak(c);
    // Taken before the random flights are added, so the count covers only the flights present up
    // to this point.
    TaskForceFlightCount = mission.flightCount;
    LogText("Before Random Flights\n");
    AddRandomFlights(c);
    LogLine("After Random Flights");

    ObjectiveAreas(c);
    // Has to follow everything that adds waypoints and come before SelectMissionGroups, so that
    // the marks are in place when the groups are chosen.
    CarrierEscorts(c);
    SelectMissionGroups(c, true, false, true);
    SelectMissionStatics(c, false, true);
    SelectMissionBuildings(c);
    const std::string logbook = TheMessages.GetExpanded(GetPacificOpLogKey(c.opCode));
    SavePacificMission(c, orgAF, logbook.c_str());
    return 1;
}

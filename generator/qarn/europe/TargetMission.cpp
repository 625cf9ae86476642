/*
 * Builds one mission from a chosen town: an objective code is settled first, a fixed table turns
 * that code into a row, and the row then drives targets, texts and task forces. The steps talk to
 * each other through the CampaignContext and the shared text strings rather than through return
 * values, so their order matters. The target point in particular is read by the town and airfield
 * choice and may afterwards be moved by the row. Errors do not come back to the caller; they are
 * logged and end the run.
 */
#include "qarn/europe/TargetMission.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/BuilderTexts.h"
#include "qarn/europe/CorridorFlak.h"
#include "qarn/europe/MissionOutput.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/europe/OpInstance.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/europe/RandomEncounters.h"
#include "qarn/europe/SpecialScenarios.h"
#include "qarn/europe/TargetChoice.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <string>

namespace {

namespace T = ObjectiveTarget;
namespace N = ObjectiveNames;
namespace X = ObjectiveExtra;
namespace A = ObjectiveArgument;

// In metres. The test against it is strict, so an airfield exactly this far away still counts as
// near.
constexpr double kNearSecondAirfield = 40000.0;
// Compared with a strict "greater than", so on this day itself no night is drawn.
constexpr CampaignDate kFirstScrambleNight = 10622;

constexpr ObjectiveKeys K(const char* situation, const char* logbook) { return {situation, false, logbook}; }
// A situation key tried first with the nearest town's display name.
constexpr ObjectiveKeys KT(const char* situation, const char* logbook) { return {situation, true, logbook}; }

// Two objectives that describe one fight from both sides share a row.
#define PAIR(a, b, ...) {a, __VA_ARGS__}, {b, __VA_ARGS__}

// Columns follow ObjectiveRow: code, target, radius, unit side, names, named, keys for side 1,
// keys for side 2, argument, extra, task kind, first side. The lookup compares codes one by one,
// so rows may stand in any order, but a code entered twice would only ever use its first row. For
// example, codes 4 and 7 share a row: a player of side 1 reads "RuCAS", one of side 2 "DeCAP", and
// side 1's group gets task kind 0. Single rows repeat the same keys for both sides.
const ObjectiveRow kRows[] = {
    PAIR(4, 7, T::Group, 0, 0, N::Never, false, K("RuCAS", "logAttackSoft"), K("DeCAP", "logCAP"), A::NearestTown, X::LogTown, 0, 1),
    PAIR(5, 6, T::Group, 0, 0, N::Never, false, K("RuCAP", "logCAP"), K("DeCAS", "logAttackSoft"), A::NearestTown, X::NightSide1, 0, 2),
    PAIR(8, 11, T::Group, 0, 0, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logCAP"), A::NearestTown, X::None, 0, 1),
    PAIR(9, 10, T::Group, 0, 0, N::Never, false, K("RuCAP", "logCAP"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 0, 2),
    PAIR(12, 15, T::Empty, 0, 0, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logPatrolTown"), A::NearestTown, X::None, 2, 1),
    PAIR(13, 14, T::Empty, 0, 0, N::Never, false, K("RuCAP", "logPatrolTown"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 2, 2),
    PAIR(16, 19, T::Group, 0, 0, N::Never, false, K("RuCAS", "logAttackArmor"), K("DeCAP", "logDefendArmor"), A::NearestTown, X::None, 1, 1),
    PAIR(17, 18, T::Group, 0, 0, N::Never, false, K("RuCAP", "logDefendArmor"), K("DeCAS", "logAttackArmor"), A::NearestTown, X::None, 1, 2),
    PAIR(20, 23, T::Group, 0, 0, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logDefendArmor"), A::NearestTown, X::None, 1, 1),
    PAIR(21, 22, T::Group, 0, 0, N::Never, false, KT("RuCAP", "logDefendArmor"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 1, 2),
    {24, T::Units, 2, 2, N::IfFighter, false, K("RuCAS", "logAttackAF"), K("RuCAS", "logAttackAF"), A::NearestTown, X::Night, 3, 1},
    {25, T::Units, 2, 1, N::Never, false, KT("RuCAP", "logDefendAF"), KT("RuCAP", "logDefendAF"), A::NearestTown, X::None, 3, 2},
    {26, T::Units, 2, 1, N::IfFighter, false, K("DeCAS", "logAttackAF"), K("DeCAS", "logAttackAF"), A::NearestTown, X::Night, 3, 2},
    {27, T::Units, 2, 2, N::Never, false, K("DeCAP", "logDefendAF"), K("DeCAP", "logDefendAF"), A::NearestTown, X::None, 3, 1},
    PAIR(28, 31, T::Units, 2, 2, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logDefendAF"), A::NearestTown, X::None, 3, 1),
    PAIR(29, 30, T::Units, 2, 1, N::Never, false, KT("RuCAP", "logDefendAF"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 3, 2),
    PAIR(32, 35, T::None, 0, 0, N::Never, false, K("RuEscP", "logEscortPara"), K("DeCAP", "logFreeHunt"), A::NearestTown, X::None, 2, 1),
    PAIR(33, 34, T::None, 0, 0, N::Never, false, KT("RuCAP", "logFreeHunt"), K("DeEscP", "logEscortPara"), A::NearestTown, X::None, 2, 2),
    PAIR(36, 39, T::Bridge, 0, 0, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logDefendBridge"), A::NearestTown, X::None, 4, 1),
    PAIR(37, 38, T::Bridge, 0, 0, N::Never, false, KT("RuCAP", "logDefendBridge"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 4, 2),
    PAIR(40, 43, T::Bridge, 0, 0, N::Never, false, K("RuCAS", "logAttackBridge"), K("DeCAP", "logDefendBridge"), A::NearestTown, X::NightSide1, 4, 1),
    PAIR(41, 42, T::Bridge, 0, 0, N::Never, false, K("RuCAP", "logDefendBridge"), K("DeCAS", "logAttackBridge"), A::NearestTown, X::NightSide2, 4, 2),
    PAIR(44, 47, T::None, 0, 0, N::Never, false, K("RuSwp", "logFreeHunt"), K("DeCAP", "logFreeHunt"), A::NearestTown, X::None, 6, 1),
    PAIR(45, 46, T::None, 0, 0, N::Never, false, KT("RuCAP", "logFreeHunt"), K("DeSwp", "logFreeHunt"), A::NearestTown, X::None, 6, 2),
    PAIR(48, 51, T::None, 0, 0, N::Never, false, K("RuEscR", "logEscortRecon"), K("DeCAP", "logFreeHunt"), A::NearestTown, X::None, 6, 1),
    PAIR(49, 50, T::None, 0, 0, N::Never, false, KT("RuCAP", "logFreeHunt"), K("DeEscR", "logEscortRecon"), A::NearestTown, X::None, 6, 2),
    PAIR(52, 55, T::Ship, 0, 0, N::Never, false, K("RuCAS", "logAttackShips"), K("DeCAP", "logDefendShips"), A::NearestTown, X::None, 5, 1),
    PAIR(53, 54, T::Ship, 0, 0, N::Never, false, KT("RuCAP", "logDefendShips"), K("DeCAS", "logAttackShips"), A::NearestTown, X::None, 5, 2),
    PAIR(56, 59, T::Ship, 0, 0, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logDefendShips"), A::NearestTown, X::None, 5, 1),
    PAIR(57, 58, T::Ship, 0, 0, N::Never, false, KT("RuCAP", "logDefendShips"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 5, 2),
    {60, T::Empty, 0, 0, N::Never, false, K("RuTranInt", "logFreeHunt"), K("RuTranInt", "logFreeHunt"), A::NearestTown, X::None, 9, 2},
    {61, T::Empty, 0, 0, N::Never, false, K("DeTranInt", "logFreeHunt"), K("DeTranInt", "logFreeHunt"), A::NearestTown, X::None, 9, 1},
    {62, T::Units, 1, 2, N::IfFighter, true, K("RuCAS", "logAttackSoft"), K("RuCAS", "logAttackSoft"), A::NearestTown, X::Night, 3, 1},
    {63, T::Units, 1, 1, N::Never, true, KT("RuCAP", "logCAP"), KT("RuCAP", "logCAP"), A::NearestTown, X::None, 3, 2},
    {64, T::Units, 1, 1, N::IfFighter, true, K("DeCAS", "logAttackSoft"), K("DeCAS", "logAttackSoft"), A::NearestTown, X::Night, 3, 2},
    {65, T::Units, 1, 2, N::Never, true, K("DeCAP", "logCAP"), K("DeCAP", "logCAP"), A::NearestTown, X::None, 3, 1},
    PAIR(66, 69, T::Units, 1, 2, N::Never, false, K("RuEsc", "logEscortBomb"), K("DeCAP", "logCAP"), A::NearestTown, X::None, 3, 1),
    PAIR(67, 68, T::Units, 1, 1, N::Never, false, KT("RuCAP", "logCAP"), K("DeEsc", "logEscortBomb"), A::NearestTown, X::None, 3, 2),
    {70, T::Units, 2, 1, N::Always, false, K("RuScramSit", "logScramble"), K("RuScramSit", "logScramble"), A::PlainSituation, X::NightDrawn, 3, 2},
    {71, T::Units, 2, 2, N::Always, false, K("DeScramSit", "logScramble"), K("DeScramSit", "logScramble"), A::PlainSituation, X::NightDrawn, 3, 1},
    {72, T::Units, 2, 2, N::Always, false, K("DeScramSit", "logScramble"), K("DeScramSit", "logScramble"), A::PlainSituation, X::None, 3, 1},
    {73, T::None, 0, 0, N::Never, false, K("RuRec", "logRecon"), K("RuRec", "logRecon"), A::TargetTown, X::SecondPoint, 6, 1},
    {75, T::None, 0, 0, N::Never, false, K("RuRecAF", "logRecon"), K("RuRecAF", "logRecon"), A::TargetTown, X::SecondPoint, 6, 1},
    {77, T::None, 0, 0, N::Never, false, K("RuBDAAF", "logRecon"), K("RuBDAAF", "logRecon"), A::TargetTown, X::SecondPoint, 6, 1},
    {74, T::None, 0, 0, N::Never, false, K("DeRec", "logRecon"), K("DeRec", "logRecon"), A::TargetTown, X::SecondPoint, 6, 2},
    {76, T::None, 0, 0, N::Never, false, K("DeRecAF", "logRecon"), K("DeRecAF", "logRecon"), A::TargetTown, X::SecondPoint, 6, 2},
    {78, T::None, 0, 0, N::Never, false, K("DeBDAAF", "logRecon"), K("DeBDAAF", "logRecon"), A::TargetTown, X::SecondPoint, 6, 2},
    {79, T::None, 0, 0, N::Never, false, K("UsDDayPara", "logRecon"), K("UsDDayPara", "logRecon"), A::TargetTown, X::TargetPoint, 2, 1},
    {80, T::Units, 1, 2, N::Never, true, K("UsDDayCAS", "logDDayCAS"), K("UsDDayCAS", "logDDayCAS"), A::Nothing, X::None, 3, 1},
    {81, T::Units, 2, 1, N::Never, false, KT("RuCAP", "logDefendCon"), KT("RuCAP", "logDefendCon"), A::NearestTown, X::None, 3, 2},
    {82, T::Units, 2, 1, N::IfFighter, false, K("DeCAS", "logAttackCon"), K("DeCAS", "logAttackCon"), A::NearestTown, X::Night, 3, 2},
    {83, T::None, 0, 0, N::Never, false, K("RuRescueSit", "logRecon"), K("RuRescueSit", "logRecon"), A::TargetTown, X::SecondPoint, 6, 1},
    {84, T::None, 0, 0, N::Never, false, K("RuVerifySit", "logRecon"), K("RuVerifySit", "logRecon"), A::TargetTown, X::SecondPoint, 6, 1},
    {85, T::None, 0, 0, N::Never, false, K("RuRescueSit", "logRecon"), K("RuRescueSit", "logRecon"), A::TargetTown, X::SecondPoint, 6, 2},
    {86, T::None, 0, 0, N::Never, false, K("RuVerifySit", "logRecon"), K("RuVerifySit", "logRecon"), A::TargetTown, X::SecondPoint, 6, 2},
    PAIR(87, 88, T::Units, 1, 1, N::Never, true, K("RuIceRoadCAP", "logIceRoadCAP"), K("DeIceRoadCAS", "logAttackIceRoad"), A::Nothing, X::None, 3, 2),
    PAIR(89, 90, T::Units, 1, 1, N::Never, true, K("RuLadogaCAP", "logLadogaCAP"), K("DeLadogaCAS", "logAttackLadoga"), A::Nothing, X::None, 3, 2),
    {91, T::None, 0, 0, N::Never, false, K("", "logReconB"), K("", "logReconB"), A::NoSituation, X::SecondPoint, 6, 1},
    {92, T::None, 0, 0, N::Never, false, K("", "logCAPB"), K("", "logCAPB"), A::NoSituation, X::None, 2, 1},
};

#undef PAIR

// The array is taken by reference so that its size is deduced. Text that does not fit is cut off,
// and the field still ends with a terminator.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
    // The text goes in as an argument, not as the format, so a percent sign in a unit name stays
    // an ordinary character.
    std::snprintf(field, N, "%s", text);
}

// Fills the three flight references and the target text for the row's kind of target. Moving
// groups, bridges and ships give all three flights the same reference, while stationary units are
// looked up separately and may also move the target point.
void SetTargets(CampaignContext& c, const ObjectiveRow& row) {
    WarDB& world = *c.world;
    const int32_t target = c.targetIndex[0];
    std::string reference, name;
    switch (row.target) {
    case T::Group:
        reference = world.GroupTargetB(target);
        name = world.GroupTargetA(target);
        break;
    case T::Bridge:
        reference = world.BridgeTargetB(target);
        name = world.BridgeTargetA(target);
        break;
    case T::Ship:
        reference = world.ShipTargetB(target);
        name = world.ShipTargetA(target);
        break;
    case T::Empty: break;
    case T::Units: {
        // For the 1 km search the second and third index start from the first one as it stood
        // before the search, because QueryUnit leaves an index alone when it finds nothing. With
        // radius 2 they keep whatever they held before.
        if (row.radiusKm == 1) c.targetIndex[1] = c.targetIndex[2] = c.targetIndex[0];
        QueryUnit(c, row.radiusKm, row.unitSide, 1, c.secondPoint, c.targetIndex[1]);
        QueryUnit(c, row.radiusKm, row.unitSide, 2, c.thirdPoint, c.targetIndex[2]);
        // Unit 0 must come last: its point overwrites targetPos, which is the centre of all three
        // searches. Done first, it would shift the circle in which units 1 and 2 are looked for.
        QueryUnit(c, row.radiusKm, row.unitSide, 0, c.targetPos, c.targetIndex[0]);
        const bool names = row.names == N::Always || (row.names == N::IfFighter && c.fighter);
        // An index that is still -1 gives an empty reference here, since UnitText returns "" for
        // it.
        for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], names ? UnitText(world, c.targetIndex[i], true).c_str() : "");
        SetText(c.targetName, row.named ? UnitText(world, c.targetIndex[0], false).c_str() : "");
        // Leaves before the shared assignments below, which would overwrite these references with
        // empty strings.
        return;
    }
    // Rows without a target return early and keep the fields as the caller left them;
    // TargetMission clears them beforehand.
    default: return;
    }
    for (int i = 0; i < 3; ++i) SetText(c.targetRef[i], reference.c_str());
    SetText(c.targetName, name.c_str());
}

// The situation paragraph and the logbook line, formatted with the row's
// argument. A linked mission keeps its link paragraph as the situation,
// except for a Soviet scramble.
void SetTexts(const ObjectiveRow& row, const ObjectiveKeys& keys, const std::string& town, bool linked) {
    std::string argument, rawArgument;
    if (row.argument == A::NearestTown) {
        argument = nearestTownText;
        rawArgument = nearestTownTextRaw;
    } else if (row.argument == A::TargetTown) {
        argument = targetTownText;
        rawArgument = targetTownTextRaw;
    }
    const bool withArgument = row.argument == A::NearestTown || row.argument == A::TargetTown;
    // Here the situation takes no argument but the logbook line still names the nearest town, so
    // only the raw argument is filled.
    if (row.argument == A::PlainSituation) rawArgument = nearestTownTextRaw;
    const bool logWithArgument = withArgument || row.argument == A::PlainSituation;
    if (linked) {
        // The only case in which a linked mission's situation is replaced. Otherwise situationText
        // is not touched, so the link paragraph must already be in it when the row is applied.
        if (row.opCode == EuropeOp::oRuScramble) situationText = FormatText(TheMessages.Get("RuScramSit"));
    } else if (row.argument == A::NoSituation) {
        situationText.clear();
    } else {
        // The suffix is the town name handed in by the caller, not the global text, so it still
        // names the town found before SetTargets moved the target point.
        const std::string text =
            keys.suffixed ? TheMessages.GetWithSuffix(keys.situation, town.c_str()) : TheMessages.Get(keys.situation);
        situationText = withArgument ? FormatText(text.c_str(), argument) : FormatText(text.c_str());
    }
    // The logbook line is rewritten for linked missions too; only the situation paragraph is
    // protected. It is built from the raw message and the raw town text, unlike the situation.
    const std::string log = TheMessages.GetRaw(keys.logbook);
    logbookText = logWithArgument ? FormatText(log.c_str(), rawArgument) : FormatText(log.c_str());
}

// Applies the row's one additional effect, after a linked mission has had the chance to replace
// it. Cases that do not apply leave mission.night or the second point at its earlier value instead
// of resetting it.
void ApplyExtra(CampaignContext& c, const ObjectiveRow& row, bool linked) {
    MissionRecord& mission = *c.mission;
    int32_t extra = row.extra;
    if (linked) {
        // A linked attack on soft targets is a night mission by the plane of
        // a German player, not a Soviet one; a linked German scramble over
        // the western maps is never one.
        if (row.opCode == EuropeOp::oRuDefendSoft || row.opCode == EuropeOp::oDeAttackSoft) extra = X::NightSide2;
        // Both conditions are needed: over other maps a linked German scramble keeps the night
        // draw of its row.
        if (row.opCode == EuropeOp::oDeScramble &&
            (IsMapTownTable(c.townTable, "Normandy") || IsMapTownTable(c.townTable, "Ardennes"))) {
            extra = X::None;
        }
    }
    switch (extra) {
    case X::LogTown: LogLine(nearestTownText.c_str()); break;
    case X::Night: mission.night = ChooseNightMission(c); break;
    case X::NightSide1:
        // For a player of the other side ChooseNightMission is not called at all and the night
        // flag stays as it was.
        if (c.side == 1) mission.night = ChooseNightMission(c);
        break;
    case X::NightSide2:
        if (c.side == 2) mission.night = ChooseNightMission(c);
        break;
    case X::NightDrawn:
        // A remainder of 1 makes it a night, so draws of 1, 4 or 7 do and 0, 2 or 3 do not. Up to
        // the limit date no random number is taken, so changing the condition also shifts the
        // later draws.
        if (c.date > kFirstScrambleNight) mission.night = CrtRand() % 3 == 1;
        break;
    case X::SecondPoint: mission.secondPoint = c.secondPoint; break;
    case X::TargetPoint: mission.secondPoint = c.targetPos; break;
    default: break;
    }
}

// Callers carry on without a return after this, so it relies on FatalError not coming back. The
// message is logged first to leave the reason in the log.
[[noreturn]] void Stop(const char* message) {
    LogText(message);
    FatalError();
}

}  // namespace

std::string UnitText(const WarDB& world, int32_t index, bool nameFirst) {
    // Also catches the -1 that stands for "no unit", so callers may pass an index that was never
    // found.
    if (index < 0 || index >= world.StaticCount) return "";
    const std::string name = world.Statics[index].Name;
    return nameFirst ? name + " 0" : "0 " + name;
}

void QueryUnit(const CampaignContext& c, int32_t radiusKm, int32_t side, int32_t k, Vec2& point, int32_t& index) {
    const WarDB& world = *c.world;
    int32_t found = -1;
    // The point is kept in a local copy first: SetTargets passes the context's own targetPos as
    // the output, so writing to it directly would change the centre the search works from.
    const Vec2 at = radiusKm == 1 ? world.GroundStaticNear(c.targetPos.x, c.targetPos.y, side, k, found)
                                  : world.StaticNear(c.targetPos.x, c.targetPos.y, side, k, found);
    // Nothing found leaves both outputs as they were, and SetTargets depends on this for its
    // preset indices.
    if (found < 0) return;
    point = at;
    index = found;
}

const ObjectiveRow* FindObjectiveRow(int32_t opCode) {
    for (const ObjectiveRow& row : kRows) {
        if (row.opCode == opCode) return &row;
    }
    return nullptr;
}

int32_t SecondAirfield(const WarDB& world, int32_t home, int32_t side) {
    // The range test comes first because home may be -1, and that value is then handed back
    // unchanged. ChooseMissionAirfields relies on this for a side 1 without an airfield.
    if (home < 0 || home >= world.AirfieldCount || world.CountAirfields(side) <= 1) return home;
    const Vec2 at = world.Airfields[home].Points[0];
    const int32_t second = world.NearestOtherAirfield(at.x, at.y, side);
    if (second < 0) return home;
    // A neighbour at 39,000 m becomes the second airfield; at 41,000 m the home airfield serves as
    // both.
    return PointDistance(world.Airfields[second].Points[0], at) > kNearSecondAirfield ? home : second;
}

void ApplyObjectiveRow(CampaignContext& context, const ObjectiveRow& row, int32_t operation, const std::string& town,
                       bool linked) {
    // Targets come first because they can move targetPos and fill secondPoint; ApplyExtra copies
    // these points and SetTaskForce measures the range to the target.
    SetTargets(context, row);
    SetTexts(row, context.side == 1 ? row.side1 : row.side2, town, linked);
    ApplyExtra(context, row, linked);
    const OperationRecord& op = context.operations[operation];
    // Red is the group of side 1 and blue that of side 2. Code 5, for instance, has firstSide 2,
    // so blue gets the row's task kind and red flies against it.
    const OpGroup& first = row.firstSide == 1 ? op.red : op.blue;
    const OpGroup& other = row.firstSide == 1 ? op.blue : op.red;
    // The group with the real task goes first: a transfer or transport sets a new targetPos while
    // it is placed, and the opposing group then has to be measured against that point.
    SetTaskForce(context, first, row.taskKind);
    SetTaskForce(context, other, TaskKind::Against);
}

// The player's side uses the airfield he flies from; the other side gets its airfield nearest to
// the target point. It therefore has to run after the objective is chosen and before the task
// forces, which take their start points from these four indices.
void ChooseMissionAirfields(CampaignContext& c, int32_t homeAirfield) {
    const WarDB& world = *c.world;
    // In a western campaign side 1 may lack an airfield without stopping the run. Its home index
    // can then be negative.
    const bool alliesOffMap = WestCampaign;
    if (world.CountAirfields(2) == 0) Stop("No Axis airfields left\n");
    if (world.CountAirfields(1) == 0 && homeAirfield != -1 && !alliesOffMap) Stop("No Allied airfields left\n");
    c.blueHomeAirfield = c.side == 2 ? homeAirfield : world.NearestAirfield(c.targetPos.x, c.targetPos.y, 2);
    // This also stops a player of side 2 who comes without an airfield, because his -1 is taken
    // over as the blue home.
    if (c.blueHomeAirfield < 0) Stop("Can't find Axis airfield\n");
    c.redHomeAirfield = c.side == 1 ? homeAirfield : world.NearestAirfield(c.targetPos.x, c.targetPos.y, 1);
    if (c.redHomeAirfield < 0 && homeAirfield != -1 && !alliesOffMap) Stop("Can't find Allies airfield\n");
    // Needs the home airfields set just above; a home of -1 simply gives -1 again.
    c.blueSecondAirfield = SecondAirfield(world, c.blueHomeAirfield, 2);
    c.redSecondAirfield = SecondAirfield(world, c.redHomeAirfield, 1);
}

int32_t TargetMission(CampaignContext& context, int32_t homeAirfield, const char* targetTown) {
    CampaignContext& c = context;
    // The code and the indices start at -1, meaning "none", so nothing from the previous mission
    // can pass for a choice made in this one.
    c.opCode = -1;
    c.targetIndex[0] = c.targetIndex[1] = c.targetIndex[2] = -1;
    c.mission = new MissionRecord();
    MissionRecord& mission = *c.mission;
    const int32_t planeClass = GetPlaneClass(c.planeKey, CareerId);

    if (IsMapTownTable(c.townTable, "Normandy") && homeAirfield != -1) {
        AddAirfieldScenery(c, "Qarn\\NormandyScenery.mis", homeAirfield);
    } else if (IsMapTownTable(c.townTable, "Ardennes")) {
        AddAirfieldScenery(c, "Qarn\\ArdennesScenery.mis", homeAirfield);
    }
    const std::string display = TownDisplayName(targetTown);
    targetTownText = TheMessages.Get(display.c_str());
    targetTownTextRaw = TheMessages.GetRaw(display.c_str());
    // The town choosers leave behind the statistics of the last town they looked at, so they are
    // counted again for the chosen town before the objective is picked.
    ComputeTargetStats(c, targetTown);

    // A special scenario has priority; only when it answers -1 is the ordinary choice made.
    c.opCode = ChooseSpecialScenario(c, homeAirfield, c.targetPos, planeClass);
    if (c.opCode == -1) c.opCode = ChooseObjective(c, planeClass);

    // Looked up only after the objective is chosen, as that step can change the target point, and
    // before the row is applied, which may move it again to a unit.
    const std::string town = NearestTownName(c, c.targetPos);
    nearestTownText = TheMessages.Get(town.c_str());
    nearestTownTextRaw = TheMessages.GetRaw(town.c_str());

    ChooseMissionAirfields(c, homeAirfield);
    // The result is the index into the context's operations whose red and blue groups the row
    // sends out.
    const int32_t variant = PickOpInstance(c, c.opCode);
    LogText("Variant selected\n");

    // Rows without a target, and codes without a row, do not write these fields, so they are
    // emptied here rather than left with the previous mission's texts.
    for (int i = 0; i < 3; ++i) c.targetRef[i][0] = '\0';
    c.targetName[0] = '\0';
    situationText.clear();
    logbookText.clear();
    // A code without a row is no error: the mission then goes on with empty texts and without task
    // forces.
    if (const ObjectiveRow* row = FindObjectiveRow(c.opCode)) ApplyObjectiveRow(c, *row, variant, town);

    // The general paragraph comes first and the objective's own text follows without a separator,
    // so any spacing has to be in the messages themselves.
    briefingText = std::string(TheMessages.Get(situationKey.c_str())) + situationText;
    mission.briefText = briefingText;

    if (Settings.GroundIntensity > 0) AddCorridorFlak(c);
    // The setting is a count, one encounter per pass. Western campaigns and runs with a bomber
    // element get none.
    if (Settings.RandomFlights > 0 && !UsWestCampaign && !WestCampaign && !BomberElementSet) {
        for (int32_t i = 0; i < Settings.RandomFlights; ++i) RandomEncounter(c);
    }
    LogLine("After Random Flights");

    // The transport airfields replace the intercepted side's own pair only now, after the task
    // forces were placed from the original airfields, so just the steps below see them. Slot 0
    // belongs to the Soviet interception and slot 1 to the German one.
    if (c.opCode == EuropeOp::oRuTranIntercept) {
        c.blueHomeAirfield = c.transportFar[0];
        c.blueSecondAirfield = c.transportNear[0];
    } else if (c.opCode == EuropeOp::oDeTranIntercept) {
        c.redHomeAirfield = c.transportFar[1];
        c.redSecondAirfield = c.transportNear[1];
    }

    AddOwnAirfieldTargets(c);
    SelectMissionGroups(c, true, true);
    SelectMissionStatics(c, true, true);
    AddObjectiveAircraft(c);
    SelectMissionBuildings(c);
    // Saving stays last so that the flights, groups, statics and buildings added above are in
    // place when the mission is written.
    SaveMission(c, homeAirfield);
    // There is no failure value, since a fatal error ends the run before this point.
    return 1;
}

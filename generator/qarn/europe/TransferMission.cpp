/*
 * Builds the mission that takes the player's squadron from one airfield to another, as one
 * sequence of steps over the campaign context. Each step leaves its result in the context or the
 * new mission record for the later ones: first the airfields and the target position, then the
 * operation, the texts, the two task forces, and last the ground objects and the save. The order
 * matters, because the operation is picked by a code set earlier and the second task force flies
 * against the first one's leading flight. Failed airfield checks stop the run before the save.
 */
#include "qarn/europe/TransferMission.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/europe/BuilderTexts.h"
#include "qarn/europe/MissionOutput.h"
#include "qarn/europe/OpInstance.h"
#include "qarn/europe/TargetMission.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include <string>

namespace {

[[noreturn]] void Stop(const char* message) {
    LogText(message);
    FatalError();
}

// Gives an empty name for an index out of range or an airfield without a name, so an old airfield
// of -1 is looked up without reading outside the table.
const char* AirfieldName(const WarDB& world, int32_t index) {
    if (index < 0 || index >= world.AirfieldCount || !world.Airfields[index].Name) return "";
    return world.Airfields[index].Name;
}

}  // namespace

int32_t TransferMission(CampaignContext& context, int32_t oldAirfield, int32_t newAirfield) {
    CampaignContext& c = context;
    c.targetIndex[0] = c.targetIndex[1] = c.targetIndex[2] = -1;
    c.mission = new MissionRecord();
    MissionRecord& mission = *c.mission;
    // No town is chosen: the target rules of the world objects must select
    // nothing, whatever town the statistics described last.
    if (c.targetStats) c.targetStats->side = 0;

    const WarDB& world = *c.world;
    if (world.CountAirfields(2) == 0) Stop("No Axis airfields left\n");
    if (world.CountAirfields(1) == 0) Stop("No Allied airfields left\n");
    // Unlike the old airfield, the new one is used as an index into world.Airfields below, so it
    // has to be in range.
    if (newAirfield < 0 || newAirfield >= world.AirfieldCount) {
        LogFormat("Wrong transfer airfield %d\n", static_cast<int>(newAirfield));
        FatalError();
    }

    const bool red = c.side == 1;
    if (red) {
        c.redHomeAirfield = oldAirfield;
        c.redSecondAirfield = newAirfield;
        c.opCode = c.fighter ? EuropeOp::oRuFTransfer : EuropeOp::oRuBTransfer;
    } else {
        c.blueHomeAirfield = oldAirfield;
        c.blueSecondAirfield = newAirfield;
        c.opCode = c.fighter ? EuropeOp::oDeFTransfer : EuropeOp::oDeBTransfer;
    }
    const Vec2& third = world.Airfields[newAirfield].Points[2];
    c.targetPos = Vec2{third.x, third.y};

    const int32_t other = red ? 2 : 1;
    // The other side gets its airfield nearest to the target position, so targetPos must be set
    // before this search.
    const int32_t home = world.NearestAirfield(c.targetPos.x, c.targetPos.y, other);
    if (home < 0) Stop(other == 2 ? "Can't find Axis airfield\n" : "Can't find Allies airfield\n");
    const int32_t second = SecondAirfield(world, home, other);
    if (red) {
        c.blueHomeAirfield = home;
        c.blueSecondAirfield = second;
    } else {
        c.redHomeAirfield = home;
        c.redSecondAirfield = second;
    }

    const int32_t variant = PickOpInstance(c, c.opCode);
    const OperationRecord& operation = c.operations[variant];

    const char* oldName = AirfieldName(world, oldAirfield);
    const char* newName = AirfieldName(world, newAirfield);
    const std::string oldText = TheMessages.Get(oldName);
    const std::string newText = TheMessages.Get(newName);
    const std::string oldRaw = TheMessages.GetRaw(oldName);
    const std::string newRaw = TheMessages.GetRaw(newName);
    situationText = FormatText(TheMessages.Get(red ? "RuTranRep" : "DeTranRep"), oldText, newText);
    logbookText = FormatText(TheMessages.GetRaw("logTransfer"), oldRaw, newRaw);

    // For a red player operation.red takes Transfer and operation.blue takes Against; for a blue
    // player the two groups swap.
    SetTaskForce(c, red ? operation.red : operation.blue, TaskKind::Transfer);
    SetTaskForce(c, red ? operation.blue : operation.red, TaskKind::Against);

    briefingText = situationText;
    mission.briefText = briefingText;

    SelectMissionGroups(c, false, false);
    AddOwnAirfieldTargets(c);
    SelectMissionStatics(c, false, false);
    SaveTransferMission(c, oldAirfield, newAirfield);
    return 1;
}

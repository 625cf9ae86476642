/*
 * Builds the next mission as a sequel to the last one, by drawing an operation link from the
 * objective just flown and following its success or failure branch. LinkedMission settles
 * objective, town and texts first, then fills a new MissionRecord, has world objects marked and
 * copied into it, and saves it. The texts go out through the BuilderTexts globals and the two
 * last-town texts defined here. Where no link, target or objective row is found, TargetMission
 * takes over the whole job.
 */
#include "qarn/europe/LinkedMission.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/BuilderTexts.h"
#include "qarn/europe/CorridorFlak.h"
#include "qarn/europe/MissionOutput.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/europe/OpInstance.h"
#include "qarn/europe/RandomEncounters.h"
#include "qarn/europe/TargetChoice.h"
#include "qarn/europe/TargetMission.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/Settings.h"

#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include "platform/CrtRand.h"

#include <string>

std::string lastTownText;
std::string lastTownTextRaw;

namespace {

// The objectives that TargetForObjective can give: only they have a row in
// a linked mission (rescues and verifications take the reconnaissance row,
// whose texts are theirs but for the situation key, which a linked mission
// does not read).
bool Linkable(int32_t op) {
    // Codes 32 to 35, 60, 61, 72 and 79 to 82 fall in the gaps, as do those below 4 and above 86;
    // the caller then falls back.
    return (op >= 4 && op <= 31) || (op >= 36 && op <= 59) || (op >= 62 && op <= 71) || (op >= 73 && op <= 78) ||
           (op >= 83 && op <= 86);
}

}  // namespace

int32_t LinkedMission(CampaignContext& context, int32_t homeAirfield, const char* targetTown, Vec2 lastPos,
                      const char* lastObjective, bool success) {
    CampaignContext& c = context;
    c.opCode = -1;
    c.targetIndex[0] = c.targetIndex[1] = c.targetIndex[2] = -1;
    const auto fallBack = [&]() { return TargetMission(c, homeAirfield, targetTown); };

    const int32_t prev = GetOpCode(lastObjective ? lastObjective : "");
    if (prev == -1) return fallBack();
    int32_t n = 0;
    for (int32_t i = 0; i < c.linkCount && i < CampaignContext::kMaxLinks; ++i) n += c.links[i].opCode == prev;
    if (c.linkCount == 0 || n == 0) return fallBack();
    int32_t chosen = CrtRand() % n;
    const OpLink* link = nullptr;
    for (int32_t i = 0; i < c.linkCount && i < CampaignContext::kMaxLinks && !link; ++i) {
        // The countdown runs on matching links alone. With three matches and chosen 1, the first
        // lowers it to 0 and the second is taken. The test of n above also keeps the remainder
        // from dividing by zero.
        if (c.links[i].opCode == prev && chosen-- == 0) link = &c.links[i];
    }
    c.opCode = success ? link->next1 : link->next2;
    const bool stay = (success ? link->flag1 : link->flag2) == 1;

    const std::string lastTown = NearestTownKey(c, lastPos);
    const std::string lastDisplay = TownDisplayName(lastTown.c_str());
    lastTownText = TheMessages.Get(lastDisplay.c_str());
    lastTownTextRaw = TheMessages.GetRaw(lastDisplay.c_str());
    const std::string targetDisplay = TownDisplayName(targetTown ? targetTown : "");
    targetTownText = TheMessages.Get(targetDisplay.c_str());
    targetTownTextRaw = TheMessages.GetRaw(targetDisplay.c_str());

    const int32_t planeClass = GetPlaneClass(c.planeKey, CareerId);
    ComputeTargetStats(c, stay ? lastTown.c_str() : targetTown);
    // The link only proposes an objective; the one returned here replaces it, and -1 means that
    // none fits.
    c.opCode = TargetForObjective(c, c.opCode, planeClass, homeAirfield);
    if (c.opCode == -1) return fallBack();

    c.mission = new MissionRecord();
    MissionRecord& mission = *c.mission;
    const std::string town = NearestTownName(c, c.targetPos);
    nearestTownText = TheMessages.Get(town.c_str());
    nearestTownTextRaw = TheMessages.GetRaw(town.c_str());

    const std::string paragraph = TheMessages.Get(GetOpPairName(prev, c.opCode, success));
    situationText = FormatText(paragraph.c_str(), lastTownText, stay ? lastTownText : targetTownText);
    // The fight stays at the last town, so the raw target name has to be that town's as well.
    if (stay) targetTownTextRaw = lastTownTextRaw;

    ChooseMissionAirfields(c, homeAirfield);
    const int32_t variant = PickOpInstance(c, c.opCode);
    for (int i = 0; i < 3; ++i) c.targetRef[i][0] = '\0';
    c.targetName[0] = '\0';

    const ObjectiveRow* row = Linkable(c.opCode) ? FindObjectiveRow(c.opCode) : nullptr;
    if (!row) {
        // Drops the record made above, so that TargetMission does not start with a half-filled one
        // in the context.
        delete c.mission;
        c.mission = nullptr;
        return fallBack();
    }
    logbookText.clear();
    ApplyObjectiveRow(c, *row, variant, town, true);

    briefingText = std::string(TheMessages.Get(situationKey.c_str())) + situationText;
    mission.briefText = briefingText;
    // Sets flags on the world's objects; the selection calls below copy by these flags and so must
    // follow.
    if (Settings.GroundIntensity > 0) AddCorridorFlak(c);
    if (Settings.RandomFlights > 0 && !UsWestCampaign && !WestCampaign && !BomberElementSet) {
        for (int32_t i = 0; i < Settings.RandomFlights; ++i) RandomEncounter(c);
    }
    LogLine("After Random Flights");

    AddOwnAirfieldTargets(c);
    SelectMissionGroups(c, true, true);
    SelectMissionStatics(c, false, true);
    AddObjectiveAircraft(c);
    // Frees the mission and the world, so neither the context's pointers nor the reference above
    // can be used afterwards.
    SaveMission(c, homeAirfield);
    return 1;
}

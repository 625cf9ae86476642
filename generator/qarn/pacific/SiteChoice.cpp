/*
 * Rates the campaign's sites for the next Pacific mission and picks one together with its
 * objective. ScoreSite counts what lies around a site into the context's TargetStats, then runs
 * the rule tables over these counts to fill candidateOps. PickNextSite scores site after site and
 * draws among them by the number of candidates. Each scoring overwrites the shared statistics and
 * list, so both describe only the site scored last; that is why a site is scored again just before
 * an objective is drawn from it.
 */
#include "qarn/pacific/SiteChoice.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr double kSiteRadius = 20000.0;
constexpr double kSeaRadius = 40000.0;
constexpr double kNearestSea = 20000.0;  // sea points count beyond this distance from the own carrier site
constexpr double kFarthestSea = 100000.0;

using Count = int32_t TargetStats::*;

// One rule: the objective and the count that must be above 0 (none: null).
struct Rule {
    int32_t opCode;
    Count count;
};
using Rules = std::vector<Rule>;

constexpr Count kNone = nullptr;
constexpr Count kSea = &TargetStats::seaPoints;
constexpr Count kCarriers = &TargetStats::carrierFleets;
constexpr Count kAmphib = &TargetStats::amphibFleets;
constexpr Count kFleets = &TargetStats::fleets;
constexpr Count kColumns = &TargetStats::columns;
constexpr Count kTrains = &TargetStats::trains;
constexpr Count kArmor = &TargetStats::armor;
constexpr Count kAirfields = &TargetStats::airfields;
constexpr Count kArtillery = &TargetStats::artillery;
constexpr Count kRail = &TargetStats::rail;
constexpr Count kDepots = &TargetStats::depots;
constexpr Count kPorts = &TargetStats::ports;
constexpr Count kHq = &TargetStats::hq;
constexpr Count kTroops = &TargetStats::troops;

// Rules that apply to every site.
const Rules kAnySite = {{247, kSea}, {251, kSea}, {229, kSea}, {266, kNone},
                        {232, kSea}, {236, kSea}, {227, kSea}, {265, kNone}};
// An Allied-held site: first the intercepts of carrier-borne players or of
// the others, then the rest.
const Rules kAlliedCarrierBorne = {{150, kCarriers}, {151, kCarriers}, {213, kCarriers}, {215, kCarriers}};
// Without a count, 150, 213 and 215 can be offered at any Allied-held site; 264 still needs a port
// cluster nearby.
const Rules kAlliedLandBased = {{150, kNone}, {213, kNone}, {215, kNone}, {264, kPorts}};
// The order of the rules is the order of candidateOps, so moving an entry changes which objective
// a given random number selects.
const Rules kAlliedSite = {
    {102, kColumns},   {100, kColumns},   {110, kColumns},   {108, kColumns},   {101, kTrains},    {99, kTrains},
    {109, kTrains},    {107, kTrains},    {119, kArmor},     {118, kArmor},     {123, kArmor},     {122, kArmor},
    {127, kAirfields}, {126, kAirfields}, {131, kAirfields}, {130, kAirfields}, {181, kArtillery}, {175, kArtillery},
    {205, kArtillery}, {199, kArtillery}, {177, kRail},      {171, kRail},      {201, kRail},      {195, kRail},
    {179, kDepots},    {173, kDepots},    {203, kDepots},    {197, kDepots},    {178, kPorts},     {262, kPorts},
    {172, kPorts},     {202, kPorts},     {263, kPorts},     {196, kPorts},     {180, kHq},        {174, kHq},
    {204, kHq},        {198, kHq},        {182, kTroops},    {176, kTroops},    {206, kTroops},    {200, kTroops},
    {224, kAirfields}, {250, kCarriers},  {244, kCarriers},  {253, kCarriers},  {152, kCarriers},  {241, kCarriers},
    {249, kAmphib},    {240, kAmphib},    {252, kFleets},    {245, kFleets},    {254, kFleets},    {243, kFleets},
    {246, kCarriers},  {248, kFleets},
};
// A Japanese-held site likewise.
const Rules kJapaneseCarrierBorne = {{154, kCarriers}, {214, kCarriers}, {216, kCarriers}};
// The same objectives as for carrier-borne players, but without the need for a carrier group at
// the site.
const Rules kJapaneseLandBased = {{154, kNone}, {214, kNone}, {216, kNone}};
const Rules kJapaneseSite = {
    {98, kColumns},    {104, kColumns},   {106, kColumns},   {112, kColumns},   {97, kTrains},     {103, kTrains},
    {105, kTrains},    {111, kTrains},    {117, kArmor},     {120, kArmor},     {121, kArmor},     {124, kArmor},
    {125, kAirfields}, {128, kAirfields}, {129, kAirfields}, {132, kAirfields}, {169, kArtillery}, {187, kArtillery},
    {193, kArtillery}, {211, kArtillery}, {165, kRail},      {183, kRail},      {189, kRail},      {207, kRail},
    {167, kDepots},    {185, kDepots},    {191, kDepots},    {209, kDepots},    {166, kPorts},     {184, kPorts},
    {190, kPorts},     {208, kPorts},     {168, kHq},        {186, kHq},        {192, kHq},        {210, kHq},
    {170, kTroops},    {188, kTroops},    {194, kTroops},    {212, kTroops},    {223, kAirfields}, {235, kCarriers},
    {259, kCarriers},  {238, kCarriers},  {256, kCarriers},  {234, kAmphib},    {255, kAmphib},    {237, kFleets},
    {261, kFleets},    {239, kFleets},    {258, kFleets},    {231, kCarriers},
};

bool IsOneOf(const char* text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (std::strcmp(text, word) == 0) return true;
    }
    return false;
}

// The class bit a plane needs for a rule's objective, by the objective's
// action and target kind (its name after "oUs" or "oJp"). Deliberately the
// same for both sides: every reconnaissance, rescue and scramble objective
// needs bit 1, the American rescue and the Japanese scramble included.
int32_t ClassBitOf(int32_t opCode) {
    // Skips the three letters of the side, so "oUsAttackTrain" is tested as "AttackTrain" and then
    // as "Train", which gives SoftTargets. The name must have at least three characters.
    const char* what = GetPacificOpName(opCode) + 3;
    if (IsOneOf(what, {"ReconAF", "ReconSub", "ReconCarrier", "ReconConvoy", "Rescue", "Scramble",
                       "ScramblePearlHarbor"})) {
        return AircraftClassBit::Scramble;
    }
    if (std::strncmp(what, "Attack", 6) == 0) {
        const char* target = what + 6;
        if (IsOneOf(target, {"Armor", "Carrier", "Amph", "Convoy", "Sub"})) return AircraftClassBit::BridgesAndShips;
        if (IsOneOf(target, {"Cars", "Train", "AF", "Battery", "Station", "Depot", "Port", "HQ", "Troops",
                             "PearlHarbor"})) {
            return AircraftClassBit::SoftTargets;
        }
    }
    // Also reached by an "Attack" name whose target stands in neither list, so a new kind of
    // ground target must be added above to get its own bit.
    return AircraftClassBit::AirToAir;
}

// The objective belongs to the player's side: "oUs" names to an Allied
// player, "oJp" names to a Japanese one.
bool OwnedBy(int32_t opCode, int32_t side) {
    const char* name = GetPacificOpName(opCode);
    // Any side other than 1 counts as Japanese.
    return std::strncmp(name, side == 1 ? "oUs" : "oJp", 3) == 0;
}

// The count never passes kMaxSiteCandidates. One scoring tries at most 8 + 4 + 56 = 68 rules, well
// under the 200 entries; larger tables would have to keep to that limit to lose no objective.
void AddCandidate(CampaignContext& context, int32_t opCode) {
    if (context.candidateOpCount < kMaxSiteCandidates) {
        context.candidateOps[context.candidateOpCount++] = opCode;
    } else {
        context.candidateOps[kMaxSiteCandidates - 1] = opCode;
    }
}

// Expects targetStats to be filled for the site already. A rule must pass every test below to
// become a candidate, and the calls add to the same list, so the caller empties it first.
void ApplyRules(CampaignContext& context, const Rules& rules, int32_t planeClass) {
    const TargetStats& stats = *context.targetStats;
    for (const Rule& rule : rules) {
        if (!OwnedBy(rule.opCode, context.side)) continue;
        // Both values are sets of bits, so one shared bit is enough; a plane with several bits can
        // fly several kinds of objective.
        if ((planeClass & ClassBitOf(rule.opCode)) == 0) continue;
        if (!ObjectiveAvailable(context, rule.opCode)) continue;
        // A null count skips this test. With two ports counted a kPorts rule passes, with none it
        // is dropped.
        if (rule.count && stats.*rule.count == 0) continue;
        AddCandidate(context, rule.opCode);
    }
}

// Limits the loops over sites to kMaxTowns entries, even when townCount is larger.
int32_t SiteCount(const CampaignContext& context) { return std::min<int32_t>(context.townCount, CampaignContext::kMaxTowns); }

Vec2 SitePosition(const CampaignContext& context, int32_t site) { return *context.towns[site].position; }

// The site nearest the side's first carrier; -1 without carriers.
int32_t CarrierSite(const CampaignContext& context, int32_t side) {
    // A side that has a carrier but holds no site does not get -1: FindCarrierSite stops the run.
    const CarrierEntry* carrier = FirstCarrier(*context.world, side);
    return carrier ? FindCarrierSite(context, CarrierPosition(*carrier), side) : -1;
}

bool Offers(const CampaignContext& context, int32_t opCode) {
    // Only the first candidateOpCount entries are valid; those behind them may be left from a site
    // scored earlier.
    const int32_t* end = context.candidateOps + context.candidateOpCount;
    return std::find(context.candidateOps, end, opCode) != end;
}

// The objective drawn among the candidates of a fresh choice: the one just
// flown is passed over.
int32_t FreshObjective(CampaignContext& context) {
    const int32_t count = context.candidateOpCount;
    // The remainder is always 0, but the call still uses up one random number, so every path
    // through this function makes exactly one draw.
    if (count == 1) return context.candidateOps[CrtRand() % 1];
    if (Offers(context, context.lastOpCode)) {
        context.candidateOpCount = count - 1;
        // The last index is left out of the draw, so k + 1 is still a filled entry when the draw
        // hits the objective just flown. With {102, 99, 109} and 99 just flown, k is 0 or 1: 0
        // gives 102, while 1 hits 99 and gives 109. The count in the context stays lowered by one.
        const int32_t k = CrtRand() % context.candidateOpCount;
        const int32_t chosen = context.candidateOps[k];
        return chosen == context.lastOpCode ? context.candidateOps[k + 1] : chosen;
    }
    return context.candidateOps[CrtRand() % count];
}

// Needs at least one candidate, since the remainder by 0 is undefined; WeightedSite calls it only
// after a score above 0.
int32_t PlainObjective(const CampaignContext& context) {
    return context.candidateOps[CrtRand() % context.candidateOpCount];
}

// The walk of a weighted draw: the first site with a weight at which the
// running sum reaches the drawn number and which still offers objectives.
template <class Choose>
int32_t WeightedSite(CampaignContext& context, const std::vector<int32_t>& weights, int32_t total, Choose choose) {
    // The total must not be 0, which both callers check. With weights {3, 0, 2} and r = 4, the sum
    // is 3 at site 0, site 1 is skipped, and the sum of 5 at site 2 ends the walk.
    const int32_t r = CrtRand() % total;
    int32_t sum = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(weights.size()); ++i) {
        // Without this test r = 0 would accept a leading site of weight 0, because a sum of 0 is
        // not below it.
        if (weights[i] == 0) continue;
        sum += weights[i];
        if (sum < r) continue;
        // Needed even though the weights come from the same scoring: candidateOps still holds the
        // site scored last, and choose reads that list.
        if (ScoreSite(context, i) == 0) continue;
        context.opCode = choose(context);
        return i;
    }
    return -1;
}

}  // namespace

int32_t FindCarrierSite(const CampaignContext& context, Vec2 point, int32_t side) {
    int32_t found = -1;
    // Start value of the search for the minimum; a site at this distance or beyond would not be
    // found.
    double best = 4e11;
    for (int32_t i = 0; i < SiteCount(context); ++i) {
        if (context.towns[i].side != side) continue;
        const double d = Distance(point, SitePosition(context, i));
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found < 0) {
        LogLine("Can't find carrier sector");
        FatalError();
    }
    return found;
}

int32_t ScoreSite(CampaignContext& context, int32_t site) {
    const int32_t planeClass = GetPlaneClass(context.planeKey, CareerId);
    const WarDB& w = *context.world;
    // Both carrier sites must be known before the counting, because the sea points and carrier
    // groups below depend on them.
    context.ownCarrierSite = CarrierSite(context, context.side);
    context.enemyCarrierSite = CarrierSite(context, OppositeSide(context.side));

    // Allocated on the first scoring and reused by later ones, which only overwrite its contents.
    if (!context.targetStats) context.targetStats = new TargetStats();
    TargetStats& s = *context.targetStats;
    // The sea points and carrier groups are set only under conditions, so without this reset they
    // would carry over from the site scored before.
    s = TargetStats();
    // The side that holds the site, not the player's: the counts below are of the holder's forces.
    const int32_t side = context.towns[site].side;
    const Vec2 at = SitePosition(context, site);
    s.side = side;
    s.x = at.x;
    s.y = at.y;
    s.airfields = w.CountAirfieldsNear(side, at.x, at.y, kSiteRadius);
    s.armor = w.CountArmorNear(side, at.x, at.y, kSiteRadius);
    s.columns = w.CountColumnsNear(side, at.x, at.y, kSiteRadius);
    s.trains = w.CountTrainsNear(side, at.x, at.y, kSiteRadius);
    s.artillery = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Artillery);
    s.hq = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Headquarters);
    s.rail = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Rail);
    s.depots = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Depot);
    s.ports = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Port);
    s.troops = w.CountClustersNear(side, at.x, at.y, kSiteRadius, ClusterKind::Troops);
    // Both limits are exclusive: 60,000 m counts, exactly 20,000 m does not. The own carrier site
    // itself has distance 0 and gets no sea points. For a side without carriers the count stays at
    // its default at every site.
    if (context.ownCarrierSite != -1) {
        const double d = Distance(at, SitePosition(context, context.ownCarrierSite));
        if (d > kNearestSea && d < kFarthestSea) s.seaPoints = w.CountSeaPointsNear(at.x, at.y, kSeaRadius);
    }
    const FrontMarkers markers = FrontMarkers::Of(context);
    // Elsewhere the count keeps its default, so rules that ask for carriers can pass only at one
    // of the two carrier sites. A carrier site of -1 matches no site.
    if (site == context.ownCarrierSite || site == context.enemyCarrierSite) {
        s.carrierFleets = w.CountFleetsOnRoute(side, at.x, at.y, markers, FleetKind::Carriers);
    }
    s.amphibFleets = w.CountFleetsOnRoute(side, at.x, at.y, markers, FleetKind::Landing);
    s.fleets = w.CountFleetsOnRoute(side, at.x, at.y, markers, FleetKind::Ships);

    context.candidateOpCount = 0;
    ApplyRules(context, kAnySite, planeClass);
    // The tables go by the holder of the site, while OwnedBy filters by the player's side; a site
    // can thus offer objectives against its holder as well as in its support.
    if (side == 1) {
        ApplyRules(context, context.carrierBorne ? kAlliedCarrierBorne : kAlliedLandBased, planeClass);
        ApplyRules(context, kAlliedSite, planeClass);
    } else {
        ApplyRules(context, context.carrierBorne ? kJapaneseCarrierBorne : kJapaneseLandBased, planeClass);
        ApplyRules(context, kJapaneseSite, planeClass);
    }
    return context.candidateOpCount;
}

int32_t PickNextSite(CampaignContext& context, bool mustFind) {
    const int32_t sites = SiteCount(context);
    // If no site offers the linked objective, control falls through to the weighted draw, which
    // replaces opCode with the objective it chooses.
    if (context.opCode != -1 && sites > 0) {
        const int32_t start = CrtRand() % sites;
        for (int32_t n = 0; n < sites; ++n) {
            // Wraps round so that each site is tried once: with 5 sites and a start of 3 the order
            // is 3, 4, 0, 1, 2. On success the site returned is also the one scored last.
            const int32_t s = (start + n) % sites;
            if (ScoreSite(context, s) != 0 && Offers(context, context.opCode)) return s;
        }
    }

    std::vector<int32_t> fresh(static_cast<std::size_t>(sites)), plain(static_cast<std::size_t>(sites));
    int32_t freshTotal = 0, plainTotal = 0;
    for (int32_t i = 0; i < sites; ++i) {
        const int32_t c = ScoreSite(context, i);
        plain[i] = c;
        // Offers reads the list that ScoreSite has just filled, so it must follow it directly. A
        // site with 4 candidates including the last objective weighs 3; one offering nothing but
        // that objective weighs 0 and drops out of the fresh draw.
        fresh[i] = Offers(context, context.lastOpCode) ? c - 1 : c;
        plainTotal += plain[i];
        freshTotal += fresh[i];
    }
    int32_t site = -1;
    // The test for 0 also guards the remainder in WeightedSite. The plain draw follows only if
    // this one yields no site, so the last objective is repeated only when nothing else is on
    // offer.
    if (freshTotal != 0) site = WeightedSite(context, fresh, freshTotal, FreshObjective);
    if (site == -1 && plainTotal != 0) site = WeightedSite(context, plain, plainTotal, PlainObjective);
    // Without mustFind the caller gets -1 and opCode keeps its old value.
    if (site == -1 && mustFind) {
        LogLine("Can't find any Site, suitable for the next mission");
        FatalError();
    }
    return site;
}

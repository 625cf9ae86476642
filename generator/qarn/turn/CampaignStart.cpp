/*
 * Applies the rules that tie a European campaign's start to its map, date and the player's nation.
 * ChooseSpecialStart has to run before a base is picked, because the base functions return -1 as
 * soon as SpecialStart is set. Both base functions share StartingBase and differ only in a flag
 * for a new career. Messages and the introduction key depend on the nation and need no earlier
 * call here.
 */
#include "qarn/turn/CampaignStart.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstring>
#include <string>

// Both pointers refer to entries of the constant tables below, so nothing has to be freed.
const SpecialStartPoints* SpecialStart = nullptr;
const SpecialStartPoints* SpecialStartOther = nullptr;

namespace {

// The Normandy points share this y and differ only in x.
constexpr double kNormandyY = 102255.37;

const SpecialStartPoints kNormandyStarts[10] = {
    {{20000, kNormandyY}, {40000, kNormandyY}}, {{25000, kNormandyY}, {50000, kNormandyY}},
    {{30000, kNormandyY}, {40000, kNormandyY}}, {{35000, kNormandyY}, {60000, kNormandyY}},
    {{40000, kNormandyY}, {60000, kNormandyY}}, {{45000, kNormandyY}, {70000, kNormandyY}},
    {{50000, kNormandyY}, {70000, kNormandyY}}, {{60000, kNormandyY}, {80000, kNormandyY}},
    {{70000, kNormandyY}, {85000, kNormandyY}}, {{80000, kNormandyY}, {90000, kNormandyY}},
};
// On this map the points of a pair vary in x at y 0; the Berlin table does the reverse and varies
// y at x 0.
const SpecialStartPoints kBalatonStarts[10] = {
    {{100000, 0}, {80000, 0}}, {{65000, 0}, {90000, 0}}, {{90000, 0}, {65000, 0}}, {{70000, 0}, {60000, 0}},
    {{80000, 0}, {100000, 0}}, {{60000, 0}, {105000, 0}}, {{50000, 0}, {30000, 0}}, {{40000, 0}, {20000, 0}},
    {{25000, 0}, {55000, 0}}, {{20000, 0}, {10000, 0}},
};
const SpecialStartPoints kBerlinStarts[10] = {
    {{0, 10000}, {0, 30000}}, {{0, 20000}, {0, 35000}}, {{0, 25000}, {0, 40000}}, {{0, 30000}, {0, 15000}},
    {{0, 35000}, {0, 10000}}, {{0, 40000}, {0, 30000}}, {{0, 45000}, {0, 15000}}, {{0, 50000}, {0, 25000}},
    {{0, 60000}, {0, 65000}}, {{0, 70000}, {0, 45000}},
};

// Points near which a new campaign's base is taken.
const Vec2 kNormandyBases[] = {{74000, 61000}, {116000, 87000}, {117000, 81000}};
const Vec2 kBerlinBases[] = {{33000, 40000}, {35000, 15000}, {35000, 65000}, {50000, 10000}};
const Vec2 kBalatonBases[] = {{72000, 31000}, {153000, 34000}, {152000, 47000}, {158000, 80000}, {117000, 81000}};
const Vec2 kLeningradBases[] = {{347807, 91766}, {315633, 99163}, {295105, 96427}, {386894, 91447}};

// Dates are year, month and day as one number, so 50201 is 1 February 1945 and a plain < compares
// them. The day itself already counts as after the limit.
constexpr CampaignDate kBalatonWest = 50201;
constexpr CampaignDate kBerlinWest = 50314;
constexpr CampaignDate kNormandyWest = 40608;

// A substring match: a longer map name that contains the word counts as that map.
bool OnMap(const CampaignContext& context, const char* map) { return std::strstr(context.mapName, map) != nullptr; }

// The parameter accepts only tables of exactly ten entries, which keeps the % 10 in range; a table
// of another size would not compile.
const SpecialStartPoints* Draw(const SpecialStartPoints (&table)[10]) { return &table[CrtRand() % 10]; }

// N comes from the list itself, so points can be added to a list without touching the draw. The
// drawn point is only a place to search from; the result is the airfield that the world finds
// nearest to it for the side.
template <std::size_t N>
int32_t NearestToDrawnPoint(const CampaignContext& context, const Vec2 (&points)[N]) {
    const Vec2 point = points[CrtRand() % static_cast<int32_t>(N)];
    return context.world->NearestAirfield(point.x, point.y, context.side);
}

}  // namespace

// Clearing first keeps an earlier choice from surviving when no rule applies. An American's test
// comes before the dated one on Balaton and Berlin, so he gets a special start there at any date,
// while Normandy's limit binds him too. A random number is drawn only when a rule applies.
void ChooseSpecialStart(const CampaignContext& context) {
    SpecialStart = nullptr;
    SpecialStartOther = nullptr;
    const bool us = Nation == NationNo::UnitedStates;
    const CampaignDate date = context.date;
    if (OnMap(context, "Balaton") && us) {
        SpecialStart = Draw(kBalatonStarts);
    } else if (OnMap(context, "Balaton") && date < kBalatonWest) {
        SpecialStartOther = Draw(kBalatonStarts);
    } else if (OnMap(context, "Berlin") && us) {
        SpecialStart = Draw(kBerlinStarts);
    } else if (OnMap(context, "Berlin") && date < kBerlinWest) {
        SpecialStartOther = Draw(kBerlinStarts);
    } else if (OnMap(context, "Normandy") && (us || Nation == NationNo::GreatBritain) && date < kNormandyWest) {
        SpecialStart = Draw(kNormandyStarts);
    } else if (OnMap(context, "Normandy") && date < kNormandyWest) {
        SpecialStartOther = Draw(kNormandyStarts);
    }
}

namespace {

// The starting airfield of a campaign; a switch to the next campaign knows
// neither the Leningrad points nor the parked-planes setting.
int32_t StartingBase(const CampaignContext& context, bool newCareer) {
    // Only the player's own special start leaves him without a base; with SpecialStartOther set he
    // still needs an airfield.
    if (SpecialStart) return -1;
    const WarDB& world = *context.world;
    const CampaignDate date = context.date;
    int32_t base;
    // The order matters: with UseParkedPlanes a new career never reaches the map lists. From a
    // map's limit date on, its list is passed over and the side's general pick at the end decides.
    if (OnMap(context, "Murmansk") || (newCareer && Settings.UseParkedPlanes)) {
        base = world.PickStartAirfield(context.planeKey);
    } else if (newCareer && OnMap(context, "Leningrad")) {
        base = NearestToDrawnPoint(context, kLeningradBases);
    } else if (OnMap(context, "Berlin") && date < kBerlinWest) {
        base = NearestToDrawnPoint(context, kBerlinBases);
    } else if (OnMap(context, "Normandy") && date < kNormandyWest) {
        base = NearestToDrawnPoint(context, kNormandyBases);
    } else if (OnMap(context, "Balaton") && date < kBalatonWest) {
        base = NearestToDrawnPoint(context, kBalatonBases);
    } else {
        base = world.PickAirfield(context.side);
    }
    if (base == -1) {
        LogText(newCareer ? "Qarn: can't pickup starting base\n"
                          : "Qarn: can't pickup starting base for new campaign\n");
        FatalError();
    }
    return base;
}

}  // namespace

int32_t PickStartingBase(const CampaignContext& context) { return StartingBase(context, true); }

int32_t PickNextCampaignBase(const CampaignContext& context) { return StartingBase(context, false); }

void LoadCampaignMessages(const CampaignContext& context, int32_t language) {
    if (OnMap(context, "Murmansk")) {
        TheMessages.LoadVariant(language, Nation);
        return;
    }
    const CampaignDate date = context.date;
    int32_t fileSet = Nation;
    // This test stands before the map tests so that a British player on Normandy keeps his own
    // set, where a German one gets the American set.
    if (Nation == NationNo::GreatBritain) {
        fileSet = NationNo::GreatBritain;
    } else if (Nation == NationNo::SovietUnion && OnMap(context, "Leningrad")) {
        // The Finnish set replaces the Soviet one only on this map; elsewhere a Soviet player
        // falls under the map and date tests below.
        fileSet = NationNo::Finland;
    } else if (OnMap(context, "Ardennes") || OnMap(context, "Normandy") ||
               (OnMap(context, "Berlin") && date < kBerlinWest) || (OnMap(context, "Balaton") && date < kBalatonWest)) {
        fileSet = NationNo::UnitedStates;
    }
    TheMessages.Load(language, fileSet);
}

// For a German player "Berlin" becomes "BerlinDeBr"; a nation outside the list gives "BerlinBr",
// and a null campaign counts as empty. The text lives in a static string, so the returned pointer
// holds only until the next call, and a caller that needs it longer must copy it.
const char* CampaignIntroKey(const char* campaign) {
    static std::string key;
    const char* nation;
    switch (Nation) {
    case NationNo::SovietUnion: nation = "Ru"; break;
    case NationNo::Germany: nation = "De"; break;
    case NationNo::Finland: nation = "Fi"; break;
    case NationNo::Hungary: nation = "Hu"; break;
    case NationNo::UnitedStates: nation = "Us"; break;
    case NationNo::France: nation = "Fr"; break;
    case NationNo::Romania: nation = "Ro"; break;
    case NationNo::Poland: nation = "Pl"; break;
    case NationNo::GreatBritain: nation = "Gb"; break;
    case NationNo::Slovakia: nation = "Sk"; break;
    default: nation = ""; break;
    }
    key = std::string(campaign ? campaign : "") + nation + "Br";
    return key.c_str();
}

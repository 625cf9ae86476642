/*
 * Turns a map point into words: NearestPlace picks a row of the context's place table, CompassKey
 * names the direction from that place to the point, and Phrase joins the two by the rules of the
 * player's language. A place key passes first through the town-names file, read on first use and
 * then kept, and in the phrases also through the message table. Raw lookups there draw random
 * numbers, so building a phrase can move the run's sequence. Airfields take another path, through
 * a set of three functions that can be exchanged.
 */
#include "qarn/messages/PlaceNames.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/maps/MapSite.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/files/NamePairs.h"
#include "common/run/RunLog.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kTownNamesFile[] = "Qarn\\TownNames.dat";
// Places farther than this have no name for a point.
const double kPlaceRange = 400000.0;
// Offsets below this count as none in the compass word.
const double kOverDistance = 3000.0;
const double kAirfieldNameRange = 3000.0;

// Code page 1251: " \xE3." is " г." (town), " \xED.\xEF." is " н.п." (settlement).
const char kRussianTown[] = "\x20\xE3\x2E";
const char kRussianSettlement[] = "\x20\xED\x2E\xEF\x2E";

using TownNames = std::vector<NamePair>;

TownNames ReadTownNames() {
    TownNames names;
    std::vector<std::string> badLines;
    // A missing file gives an empty list, which TheTownNames keeps like any other, so the file is
    // not tried again until ForgetTownNames is called.
    if (!ReadNamePairs(kTownNamesFile, names, &badLines)) {
        LogText("Town names file does not exist: ");
        LogLine(kTownNamesFile);
        return names;
    }
    if (!badLines.empty()) {
        LogText("Can't parse town names file. Line:\n");
        LogLine(QuotedLine(badLines.front()).c_str());
        FatalError();
    }
    return names;
}

std::unique_ptr<TownNames> townNames;

const TownNames& TheTownNames() {
    if (!townNames) townNames = std::make_unique<TownNames>(ReadTownNames());
    return *townNames;
}

const MapSite* PlaceTableOf(const CampaignContext& context) { return static_cast<const MapSite*>(context.townTable); }

bool Russian() { return UiLanguage == LanguageNo::Russian; }

// Each axis is cleared on its own before the choice, so a small sideways offset does not make a
// diagonal. An offset of 2,000 east and 10,000 north gives "dirN"; 5,000 east and 4,000 south
// gives "dirSE".
const char* CompassKey(double dx, double dy, const char* overKey) {
    if (std::fabs(dx) < kOverDistance) dx = 0.0;
    if (std::fabs(dy) < kOverDistance) dy = 0.0;
    if (dx == 0.0) {
        if (dy == 0.0) return overKey;
        return dy > 0.0 ? "dirN" : "dirS";
    }
    if (dx > 0.0) return dy == 0.0 ? "dirE" : (dy > 0.0 ? "dirNE" : "dirSE");
    return dy == 0.0 ? "dirW" : (dy > 0.0 ? "dirNW" : "dirSW");
}

// strchr also finds the terminating zero, so without the second test an empty name would count as
// starting with a vowel. Only plain capital letters match.
bool IsElidingVowel(char c) { return std::strchr("AEIOUY", c) != nullptr && c != '\0'; }

std::string Phrase(const CampaignContext& context, Vec2 point, const char* overKey, bool elide) {
    const MapSite* place = NearestPlace(context, point);
    if (!place) return std::string();
    std::string phrase =
        TheMessages.GetRaw(CompassKey(point.x - place->Position.x, point.y - place->Position.y, overKey));
    // Both lookups return the same buffer of the message table, so the direction has to be in its
    // own string before the name is fetched.
    const std::string name = TheMessages.GetRaw(TownDisplayName(place->Name));
    if (Russian()) {
        phrase += place->Town ? kRussianTown : kRussianSettlement;
    } else if (elide && UiLanguage == LanguageNo::French && IsElidingVowel(name[0])) {
        if (phrase.empty()) {
            phrase = "'";
        } else {
            // The apostrophe replaces the last letter of the direction text: one ending in "de"
            // before "Orel" becomes "d'Orel", with no blank between. The French direction texts
            // must therefore end in the vowel that is dropped.
            phrase.back() = '\'';
        }
    } else {
        phrase += ' ';
    }
    return phrase + name;
}

// The world model's airfields: the nearest of either side by its take-off
// point, and the name key of its table row.
int WorldNearestAirfield(const WarDB* world, Vec2 point) {
    // Without a world model the answer is -1. Callers must test for it, because the position and
    // name functions use the world and the index unchecked.
    return world ? world->NearestAnyAirfield(point.x, point.y) : -1;
}

Vec2 WorldAirfieldPosition(const WarDB* world, int index) {
    const Waypoint& p = world->Airfields[index].Points[0];
    return Vec2{p.x, p.y};
}

const char* WorldAirfieldName(const WarDB* world, int index) { return world->Airfields[index].Name; }

const AirfieldLookup kWorldAirfields{WorldNearestAirfield, WorldAirfieldPosition, WorldAirfieldName};
AirfieldLookup airfields = kWorldAirfields;

}  // namespace

// Names that TownDisplayName or NearestTownName gave out of this table are invalid afterwards.
void ForgetTownNames() { townNames.reset(); }

const char* TownDisplayName(const char* key) {
    if (!key) return "";
    for (const NamePair& pair : TheTownNames()) {
        if (pair.key == key) return pair.text.c_str();
    }
    return key;
}

int32_t SideOfPoint(const CampaignContext& context, Vec2 point) {
    return FrontSide(point.x, point.y, FrontMarkers::Of(context));
}

const MapSite* NearestPlace(const CampaignContext& context, Vec2 point) {
    const MapSite* nearest = nullptr;
    double best = kPlaceRange;
    // A row whose x is exactly 0.0 ends the table, so no real place may have that coordinate. A
    // context without a table simply has no nearest place.
    for (const MapSite* row = PlaceTableOf(context); row && row->Position.x != 0.0; ++row) {
        const double d = PointDistance(point, row->Position);
        if (d < best) {
            best = d;
            nearest = row;
        }
    }
    return nearest;
}

const char* DirectionPhrase(const CampaignContext& context, Vec2 point) {
    static std::string phrase;
    phrase = Phrase(context, point, "dirOver", true);
    return phrase.c_str();
}

const char* DirectionPhraseIn(const CampaignContext& context, Vec2 point) {
    static std::string phrase;
    phrase = Phrase(context, point, "dirIn", false);
    return phrase.c_str();
}

const char* NearestTownText(const CampaignContext& context, Vec2 point) {
    static std::string text;
    text.clear();
    if (const MapSite* place = NearestPlace(context, point)) {
        text = Russian() ? (place->Town ? kRussianTown : kRussianSettlement) : " ";
        text += TheMessages.GetRaw(TownDisplayName(place->Name));
    }
    return text.c_str();
}

const char* NearestTownName(const CampaignContext& context, Vec2 point) {
    const MapSite* place = NearestPlace(context, point);
    return place ? TownDisplayName(place->Name) : "";
}

const char* NearestTownKey(const CampaignContext& context, Vec2 point) {
    const MapSite* place = NearestPlace(context, point);
    return place && place->Name ? place->Name : "";
}

void SetAirfieldLookup(const AirfieldLookup& lookup) {
    // The three functions are called without null checks, so an incomplete set is replaced as a
    // whole and never mixed with the world model's.
    airfields = lookup.nearest && lookup.position && lookup.name ? lookup : kWorldAirfields;
}

namespace {

int NearestAnyAirfield(const CampaignContext& context, Vec2 point) { return airfields.nearest(context.world, point); }

}  // namespace

bool AirfieldWithin(const CampaignContext& context, Vec2 point, double range) {
    const int index = NearestAnyAirfield(context, point);
    return index >= 0 && PointDistance(point, airfields.position(context.world, index)) < range;
}

const char* AirfieldNameAt(const CampaignContext& context, Vec2 point) {
    const int index = NearestAnyAirfield(context, point);
    if (index < 0) return nullptr;
    // A distance of exactly 3,000 m still gives the name, whereas AirfieldWithin excludes its
    // limit.
    if (PointDistance(point, airfields.position(context.world, index)) > kAirfieldNameRange) return nullptr;
    const char* key = airfields.name(context.world, index);
    return TheMessages.GetRaw(key ? key : "");
}

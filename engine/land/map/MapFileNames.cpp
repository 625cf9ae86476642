/*
 * Turns one map's section file into the MapFileNames record and the map-wide globals defined here.
 * ReadMapIni clears the record, then walks the sections in order through one MapIniReader, whose
 * current section decides where each key is looked up. Values pass through ApplyGrammar, which
 * strips the leading '=' and cuts off the scale, except the detail index lists, which are parsed
 * raw. The "TL" renaming runs after the names are read, and the optional detail tables come last,
 * so that a failure there costs only the details.
 */
#include "land/map/MapFileNames.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"
#include "land/map/Landscape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char MapCamouflage[kMapCamouflageSize] = {};
int32_t MapTemperature = 0;
int32_t MapMonth = 0;
float WaterColorATI[3] = {0.21f, 0.225f, 0.135f};
float WaterColorNV[3] = {0.264f, 0.2805f, 0.231f};

namespace {

// The same capacity as a record field, so a value that fits a raw buffer also fits the field it is
// copied to.
constexpr int kValueSize = MapFileNames::kNameSize;

// The position is the group number: ReadMapIni indexes it with code >> 2 and ReadDetails with g,
// so a new order would move names and detail rows to other land types.
const char* const kGroupNames[8] = {"LowLand", "MidLand", "Mount", "Country", "City", "AirField", "Wood", "Water"};

// Zero is not blank, so the skipping loops stop at the end of the text. The cast keeps bytes above
// 127 from turning negative and passing as blanks.
bool IsBlank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; }

// 0 is refused, which also catches text without a number after the comma, since strtol gives 0 for
// it.
bool IsScale(long s) { return s == -2 || s == 1 || s == 2 || s == 4 || s == 8; }

// Copies at most kValueSize - 1 characters and ends the text.
void CopyName(char* out, const char* text) {
    size_t n = 0;
    while (n < static_cast<size_t>(kValueSize - 1) && text[n]) ++n;
    std::memmove(out, text, n);
    out[n] = '\0';
}

// The value grammar on a value as the section file gives it: leading '=' and
// blanks skipped, a scale after the last ',' validated and cut off.
void ApplyGrammar(const char* key, const char* raw, char* out, int* scaleOut) {
    while (*raw == '=' || IsBlank(*raw)) ++raw;
    // The cut is made in a local copy, so the raw text stays as it was.
    char value[kValueSize];
    CopyName(value, raw);
    int scale = 1;
    // Only the last comma counts: "a,b,4" gives the name "a,b" and scale 4, while "x.tga,3" warns
    // and still becomes "x.tga", with scale 1.
    if (char* comma = std::strrchr(value, ',')) {
        const long s = std::strtol(comma + 1, nullptr, 10);
        if (IsScale(s)) {
            scale = static_cast<int>(s);
        } else {
            // Reported before the cut, so that the message still shows the refused scale.
            ErrWarning("Bad scale (not -2, 1,2,4,8) at %s = %s", key, value);
        }
        *comma = '\0';
        // Trims blanks before the comma, so "a.tga ,2" gives "a.tga". A value without a comma
        // keeps its trailing blanks.
        for (char* end = comma; end > value && IsBlank(end[-1]); --end) end[-1] = '\0';
    }
    CopyName(out, value);
    if (scaleOut) *scaleOut = scale;
}

class MapIniReader {
public:
    explicit MapIniReader(SectFile& f) : file(f) {}

    void Section(const char* name) { section = file.GetSect(name); }

    // A required key: "No element" when it is absent.
    void Required(const char* key, char* out, int* scale = nullptr) {
        char raw[kValueSize];
        file.GetElem(section, key, raw, kValueSize);
        ApplyGrammar(key, raw, out, scale);
    }

    // An optional key: the default text when it is absent.
    void Optional(const char* key, char* out, const char* fallback = "") {
        char raw[kValueSize];
        if (!file.FindElem(section, key, raw, kValueSize)) {
            // The fallback is copied as it stands, without the grammar. A key that is present but
            // empty gives an empty name, not the fallback.
            CopyName(out, fallback);
            return;
        }
        ApplyGrammar(key, raw, out, nullptr);
    }

    // Like Required, but false (and no message) when the key is absent.
    bool Present(const char* key, char* out) {
        char raw[kValueSize];
        if (!file.FindElem(section, key, raw, kValueSize)) return false;
        ApplyGrammar(key, raw, out, nullptr);
        return true;
    }

    SectFile& file;
    int section = -1;
};

// A final ".tga" (any case) replaced by 'ending'; other names stay.
void ReplaceTgaEnding(char* name, const char* ending) {
    const size_t length = std::strlen(name);
    if (length < 4 || !Str_EqualNoCase(name + length - 4, ".tga")) return;
    const size_t stem = length - 4;
    // The stem, the ending and the final zero must fit 256 bytes. With "TL.tga" the stem may have
    // at most 249 characters: 249 + 6 = 255.
    if (stem + std::strlen(ending) >= static_cast<size_t>(kValueSize)) {
        ErrInternal("ReadMapIni: Too long name '%s' for '%s'", name, ending);
    }
    std::strcpy(name + stem, ending);
}

void ReadTriple(const char* text, float* out, float a, float b, float c) {
    // The defaults go in first because sscanf writes only the numbers it manages to read: "0.1
    // 0.2" changes two and leaves the third at c.
    out[0] = a;
    out[1] = b;
    out[2] = c;
    if (text[0] != '\0') std::sscanf(text, "%f %f %f", &out[0], &out[1], &out[2]);
}

// "=" then up to four integers separated by ',' into the group's four
// variants, each clamped into 0..3; without '=' the four stay 0.
void ReadDetailIndex(const char* value, int32_t* variants) {
    for (int v = 0; v < 4; ++v) variants[v] = 0;
    const char* p = std::strchr(value, '=');
    if (!p) return;
    ++p;
    for (int v = 0; v < 4; ++v) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        // strtol did not move, so there is no number here, and this variant and the later ones
        // stay 0. "=1,,2" gives 1, 0, 0, 0.
        if (end == p) return;
        // "= 1, 5, -2" gives 1, 3, 0 and, for the variant not listed, 0.
        variants[v] = static_cast<int32_t>(n < 0 ? 0 : n > 3 ? 3 : n);
        p = end;
        while (IsBlank(*p)) ++p;
        if (*p != ',') return;
        ++p;
    }
}

// [DETAILS] and the "_Details" keys of [FIELDS]; false at the first key that
// is missing.
bool ReadDetails(MapIniReader& in, MapFileNames& out, int fieldsSection) {
    char key[32];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(key, sizeof key, "Details%d", i);
        if (!in.Present(key, out.Details[i][0])) return false;
        std::snprintf(key, sizeof key, "SubDetails%d", i);
        if (!in.Present(key, out.Details[i][1])) return false;
    }
    in.section = fieldsSection;
    for (int g = 0; g < 8; ++g) {
        std::snprintf(key, sizeof key, "%s_Details", kGroupNames[g]);
        char raw[kValueSize];
        // Four entries a group, in the same numbering as the land type codes: Wood is group 6 and
        // fills entries 24..27.
        int32_t* variants = &out.DetailIndex[g * 4];
        for (int v = 0; v < 4; ++v) variants[v] = 0;
        if (!in.file.FindElem(fieldsSection, key, raw, kValueSize)) return false;
        // Takes the raw value, because ApplyGrammar would strip the '=' that the parser looks for
        // and take the last index for a scale.
        ReadDetailIndex(raw, variants);
    }
    return true;
}

}  // namespace

void ReadMapIni(MapFileNames& out, SectFile& file) {
    std::memset(&out, 0, sizeof out);
    MapIniReader in(file);

    in.Section("[MAP]");
    in.Required("ColorMap", out.ColorMap);
    in.Required("HeightMap", out.HeightMap);
    in.Required("SmallMap", out.SmallMap);
    in.Required("TypeMap", out.TypeMap);
    in.Required("FarMap", out.FarMap);
    in.Optional("ReflMap", out.ReflMap);

    in.Section("[CUBE]");
    in.Required("Down", out.Down);
    in.Required("East", out.East);
    in.Required("North", out.North);
    in.Required("South", out.South);
    in.Required("Up", out.Up);
    in.Required("West", out.West);

    in.Section("[LIGHT]");
    in.Required("LandLight", out.LandLight);
    in.Required("CloudShadows", out.CloudShadows);

    in.Section("[WOOD]");
    char key[32];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(key, sizeof key, "Wood%d", i);
        in.Required(key, out.Wood[i]);
    }
    in.Required("WoodMask2", out.WoodMask2);
    in.Required("WoodMask3", out.WoodMask3);
    in.Required("WoodMiniMasks", out.WoodMiniMasks);
    in.Required("SideWood", out.SideWood);

    in.Section("[APPENDIX]");
    in.Required("HighClouds", out.HighClouds);
    in.Required("HighCloudsNoise", out.HighCloudsNoise);
    in.Optional("Moon", out.Moon);
    in.Required("ShadeNoise", out.ShadeNoise);
    in.Required("WaterNoise", out.WaterNoise);
    in.Optional("WaterNoiseAnimStart", out.WaterNoiseAnimStart);
    in.Required("ForestNoise", out.ForestNoise);
    in.Required("BeachFoam", out.BeachFoam);
    in.Required("BeachSurf", out.BeachSurf);
    in.Required("BeachLand", out.BeachLand);
    in.Optional("Tree0", out.Tree0);
    in.Optional("TreeLightMask", out.TreeLightMask);
    in.Optional("TreesCutHeight", out.TreesCutHeight);
    in.Optional("CoastBumpNoise", out.CoastBumpNoise, "water/CoastBumpNoise.tga");

    in.Section("[WATER]");
    in.Required("Water", out.Water);
    in.Optional("WaterColorATI", out.WaterColorATI);
    // The text stays in the record and the numbers go to the global. Passing the defaults on every
    // load keeps the colour of an earlier map from lasting into one that sets none.
    ReadTriple(out.WaterColorATI, WaterColorATI, 0.21f, 0.225f, 0.135f);
    in.Optional("WaterColorNV", out.WaterColorNV);
    ReadTriple(out.WaterColorNV, WaterColorNV, 0.264f, 0.2805f, 0.231f);

    in.Section("[ROADS]");
    in.Required("Rail", out.Rail);
    in.Required("Road", out.Road);
    in.Required("Highway", out.Highway);

    in.Section("[WORLDPOS]");
    char value[kValueSize];
    in.Required("Camouflage", value);
    // Zeroed so that a value without a word leaves an empty string, as sscanf then writes nothing.
    char word[kValueSize] = {};
    std::sscanf(value, "%255s", word);
    // At most 63 characters fit, since the 64th byte holds the final zero.
    if (std::strlen(word) >= sizeof MapCamouflage) {
        ErrInternal("ReadMapIni: Too long Camouflage '%s' (at most %i characters)", word,
                    static_cast<int>(sizeof MapCamouflage) - 1);
    }
    std::strcpy(MapCamouflage, word);
    in.Required("Temperature", value);
    std::sscanf(value, "%d", &MapTemperature);
    in.Required("Month", value);
    std::sscanf(value, "%d", &MapMonth);

    in.Section("[FIELDS]");
    // Kept for ReadDetails, because the reader has moved on to [DETAILS] by then.
    const int fieldsSection = in.section;
    for (int code = 0; code < MapFileNames::kFields; ++code) {
        // Code 13 is group 13 >> 2 = 3 with variant 13 & 3 = 1, so its key is "Country1".
        std::snprintf(key, sizeof key, "%s%d", kGroupNames[code >> 2], code & 3);
        in.Required(key, out.FieldNames[code], &out.FieldScales[code]);
    }
    out.TreeTrunk[0] = '\0';

    if (LandTLMode) {
        ReplaceTgaEnding(out.BeachFoam, "TL.tga");
        ReplaceTgaEnding(out.Water, "TL.tga");
        ReplaceTgaEnding(out.ShadeNoise, "TL.tga");
        // The trunk name is built from the plain Tree0 name, so this copy must come before Tree0
        // gets its own ending: "oak.tga" gives "oakTrunkTL.tga" and "oakTL.tga".
        std::strcpy(out.TreeTrunk, out.Tree0);
        ReplaceTgaEnding(out.TreeTrunk, "TrunkTL.tga");
        ReplaceTgaEnding(out.Tree0, "TL.tga");
    }

    const int details = file.FindSect("[DETAILS]");
    if (details >= 0) {
        out.HasDetails = 1;
        in.section = details;
        bool complete = false;
        // An engine error while reading the details is caught here and only turns them off,
        // instead of ending the map load.
        try {
            complete = ReadDetails(in, out, fieldsSection);
        } catch (const EngineError&) {
            complete = false;
        }
        // Names and indices read before the failure stay in the record, so HasDetails must be
        // tested before they are used.
        if (!complete) out.HasDetails = 0;
    }
}

// The map description file: one section file per map, "MAPS/" + the host's
// map name, read with ';' as the comment character. ReadMapIni fills the
// MapFileNames record (every file the map names, the land-type scales and the
// detail tables) and the engine-wide values of [WORLDPOS] and [WATER].
//
// Value grammar: the text after the key, leading '=' and blanks skipped; a
// number after the last ',' is a scale (-2, 1, 2, 4 or 8; any other warns
// "Bad scale (not -2, 1,2,4,8) at %s = %s" and counts as 1), the value cut
// there with its trailing blanks. Only the [FIELDS] names keep their scale.
//
// Missing required sections and keys raise the section file's internal
// errors, which end the map load. A value longer than 255 characters does not
// fit its field and is refused by the section file's own length error.
#pragma once

#include <cstdint>

class SectFile;

struct MapFileNames {
    static constexpr int kNameSize = 256;
    static constexpr int kFields = 32;
    typedef char Name[kNameSize];

    Name ColorMap, HeightMap, SmallMap, TypeMap, FarMap, ReflMap;
    // Cube faces.
    Name Down, East, North, South, Up, West;
    // Material names of [LIGHT].
    Name LandLight, CloudShadows;
    Name Wood[5];  // Wood0 .. Wood4
    Name WoodMask2, WoodMask3, SideWood, WoodMiniMasks;
    Name HighClouds, HighCloudsNoise, Moon, Tree0, TreeTrunk, TreeLightMask, ShadeNoise, WaterNoise,
        WaterNoiseAnimStart, ForestNoise, BeachFoam, BeachSurf, BeachLand, CoastBumpNoise, TreesCutHeight;
    Name Water, WaterColorATI, WaterColorNV;
    Name Rail, Road, Highway;
    // Per land type code 0..31: bits 2..4 the group (LowLand, MidLand, Mount,
    // Country, City, AirField, Wood, Water), bits 0..1 the variant.
    Name FieldNames[kFields];
    int32_t FieldScales[kFields];
    // Detail slot 0..3 of each land type code (group x 4 + variant).
    int32_t DetailIndex[kFields];
    int32_t HasDetails;
    // Details i, SubDetails i.
    Name Details[4][2];
};

// [WORLDPOS]: the first word of Camouflage, Temperature and Month.
constexpr int kMapCamouflageSize = 64;
extern char MapCamouflage[kMapCamouflageSize];
extern int32_t MapTemperature;
extern int32_t MapMonth;
// [WATER]: the water colour triples of the ATI and NV water paths.
extern float WaterColorATI[3];
extern float WaterColorNV[3];

// Fills the record (cleared first) from a loaded map description file, in
// the order of its sections. The vertex-buffer path (LandTLMode) reads the
// "TL" variants of a few textures.
void ReadMapIni(MapFileNames& out, SectFile& file);

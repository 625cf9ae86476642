// The map description file: keys in order, required and optional ones, the
// value grammar with its scales, the vertex-buffer renames, [DETAILS] and
// the water colours.
#include "land/map/MapFileNames.h"

#include "foundation/files/SectFile.h"
#include "land/map/Landscape.h"
#include "platform/Qmx.h"

#include "LandLayers.h"
#include "Raised.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A complete description file; each test overrides some lines.
const char* const kNoSection = "(left out)";
// The order in which Read() writes the sections, and so their numbers in the error texts: MAP is
// section #0 and CUBE is #1. Moving a name changes the messages the tests look for.
const char* const kSections[] = {"MAP", "CUBE", "LIGHT", "WOOD", "APPENDIX", "WATER", "ROADS", "WORLDPOS", "FIELDS"};

// Gives the text of each section by its name. The tests find and replace lines by their exact
// text, so the single blanks around '=' matter, and each line ends in a newline so that more can
// be appended. Optional keys such as Moon and ReflMap are left out on purpose.
std::map<std::string, std::string> CompleteKeys() {
    std::map<std::string, std::string> keys = {
        {"MAP", "ColorMap = map_c.tga\nHeightMap = map_h.tga\nSmallMap = small.tga\nTypeMap = map_t.tga\n"
                "FarMap = far.tga\n"},
        {"CUBE", "Down = d.tga\nEast = e.tga\nNorth = n.tga\nSouth = s.tga\nUp = u.tga\nWest = w.tga\n"},
        {"LIGHT", "LandLight = land/light\nCloudShadows = land/clouds\n"},
        {"WOOD", "Wood0 = trees.tga\nWood1 = w1.tga\nWood2 = w2.tga\nWood3 = w3.tga\nWood4 = w4.tga\n"
                 "WoodMask2 = m2.tga\nWoodMask3 = m3.tga\nWoodMiniMasks = mini.tga\nSideWood = side.tga\n"},
        {"APPENDIX", "HighClouds = hc.tga\nHighCloudsNoise = hcn.tga\nShadeNoise = shade.tga\nWaterNoise = wn.tga\n"
                     "ForestNoise = fn.tga\nBeachFoam = foam.tga\nBeachSurf = surf.tga\nBeachLand = bl.tga\n"},
        {"WATER", "Water = water.tga\n"},
        {"ROADS", "Rail = rail.tga\nRoad = road.tga\nHighway = hw.tga\n"},
        {"WORLDPOS", "Camouflage = SUMMER green\nTemperature = 15\nMonth = 7\n"},
    };
    std::string fields;
    const char* groups[] = {"LowLand", "MidLand", "Mount", "Country", "City", "AirField", "Wood", "Water"};
    for (int code = 0; code < 32; ++code) {
        // Eight groups of four codes: 13 >> 2 is 3 and 13 & 3 is 1, which gives "Country1 =
        // f13.tga". The file name carries the code, so a value stored under the wrong index shows
        // at once.
        fields += std::string(groups[code >> 2]) + std::to_string(code & 3) + " = f" + std::to_string(code) + ".tga\n";
    }
    keys["FIELDS"] = fields;
    return keys;
}

// A test edits the section texts in keys, then Read() writes them to a file, loads it as a
// SectFile and runs ReadMapIni, which fills *names and the globals such as MapCamouflage and
// WaterColorATI. Fails() does the same for a read that should raise an error. LandTLMode has to be
// set before either, as the names are changed during the read.
class MapIni : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        // Makes the temporary directory the root, so that "MAPS/Test/load.ini" is found there.
        QMX_SetDataRoot(dir.Path().c_str());
        keys = CompleteKeys();
    }
    void TearDown() override {
        // Also holds for the tests whose read raises an error halfway: the file must be closed on
        // that way out too.
        EXPECT_EQ(QMX_OpenFileCount(), 0);
        // The root is global while the directory goes away with the fixture, so it is reset before
        // the base class finishes.
        QMX_SetDataRoot("");
        LandTest::TearDown();
    }

    // Writes the file from the sections (extra text after them) and reads it.
    void Read(const std::string& extra = "") {
        std::string text = "; a map of the tests\n";
        for (const char* s : kSections) {
            // A section with empty text still gets its header. To leave out the header as well, a
            // test sets the text to kNoSection.
            if (keys[s] != kNoSection) text += std::string("[") + s + "]\n" + keys[s];
        }
        // The extra text follows [FIELDS], so it has to begin with a header of its own or its keys
        // would belong to that section.
        text += extra;
        dir.Write("MAPS/Test/load.ini", text);
        file.Load("MAPS/Test/load.ini", ';');
        // The same object serves all the reads of a test, so a second read meets the fields the
        // first one filled.
        ReadMapIni(*names, file);
    }
    std::string Fails(const std::string& extra = "") {
        // Empty when nothing was raised, so a test that looks for a message in it fails then too.
        return CaptureRaised([&] { Read(extra); }).thrown;
    }
    void Remove(const std::string& section, const std::string& line) {
        std::string& text = keys[section];
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Erases from the first match up to and including the newline; the + 1 takes the newline,
        // so no empty line stays. The text given must not occur earlier inside another line, or
        // the cut would start there. The assertion above ends just this helper, not the test.
        text.erase(at, text.find('\n', at) + 1 - at);
    }

    testhost::TempDir dir;
    std::map<std::string, std::string> keys;
    SectFile file;
    std::unique_ptr<MapFileNames> names = std::make_unique<MapFileNames>();
};

TEST_F(MapIni, CompleteFileFillsEveryField) {
    keys["APPENDIX"] += "Moon = moon.tga\nTree0 = tree.tga\nTreesCutHeight = 12\n";
    keys["MAP"] += "ReflMap = refl.tga\n";
    Read();
    const MapFileNames& n = *names;
    EXPECT_STREQ(n.ColorMap, "map_c.tga");
    EXPECT_STREQ(n.FarMap, "far.tga");
    EXPECT_STREQ(n.ReflMap, "refl.tga");
    EXPECT_STREQ(n.West, "w.tga");
    EXPECT_STREQ(n.CloudShadows, "land/clouds");
    EXPECT_STREQ(n.Wood[0], "trees.tga");
    EXPECT_STREQ(n.WoodMiniMasks, "mini.tga");
    EXPECT_STREQ(n.Moon, "moon.tga");
    EXPECT_STREQ(n.Tree0, "tree.tga");
    // Tree0 is given, but the trunk's name is derived from it on the vertex-buffer path alone.
    EXPECT_STREQ(n.TreeTrunk, "") << "classic path: no trunk texture";
    EXPECT_STREQ(n.TreesCutHeight, "12");
    EXPECT_STREQ(n.CoastBumpNoise, "water/CoastBumpNoise.tga") << "default";
    EXPECT_STREQ(n.Highway, "hw.tga");
    EXPECT_STREQ(n.FieldNames[0], "f0.tga");
    EXPECT_STREQ(n.FieldNames[13], "f13.tga") << "Country1";
    EXPECT_STREQ(n.FieldNames[31], "f31.tga");
    EXPECT_EQ(n.FieldScales[31], 1);
    EXPECT_STREQ(MapCamouflage, "SUMMER") << "the first word";
    EXPECT_EQ(MapTemperature, 15);
    EXPECT_EQ(MapMonth, 7);
    EXPECT_EQ(n.HasDetails, 0);
    // [WATER] has no colour keys here. The colours are globals that outlive a read, so the read
    // has to set the defaults itself and not leave the values of an earlier map.
    EXPECT_FLOAT_EQ(WaterColorATI[1], 0.225f);
    EXPECT_FLOAT_EQ(WaterColorNV[2], 0.231f);
}

TEST_F(MapIni, OptionalKeysMissingGiveTheirDefaults) {
    // The optional keys are all absent from the complete set already.
    Read();
    // An absent optional key gives an empty string and no error. CoastBumpNoise differs: it falls
    // back to a file name.
    EXPECT_STREQ(names->ReflMap, "");
    EXPECT_STREQ(names->Moon, "");
    EXPECT_STREQ(names->WaterNoiseAnimStart, "");
    EXPECT_STREQ(names->Tree0, "");
    EXPECT_STREQ(names->TreeLightMask, "");
}

TEST_F(MapIni, MissingRequiredSectionsAndKeysEndTheRead) {
    struct Case {
        std::string section, line, message;
    } cases[] = {
        {"MAP", "ColorMap", "SectFile 'MAPS/Test/load.ini': GetElem: No element 'ColorMap' in section #0"},
        {"CUBE", "West", "No element 'West' in section #1"},
        {"APPENDIX", "BeachLand", "No element 'BeachLand'"},
        {"WORLDPOS", "Month", "No element 'Month'"},
        {"FIELDS", "Water3", "No element 'Water3'"},
    };
    for (const Case& c : cases) {
        // Starts from the full set again, so exactly one key is missing in each round.
        keys = CompleteKeys();
        Remove(c.section, c.line);
        const std::string raised = Fails();
        EXPECT_NE(raised.find(c.message), std::string::npos) << c.line << ": " << raised;
        // rfind from position 0 can match at the very start alone, so this checks the prefix.
        EXPECT_EQ(raised.rfind("INTERNAL ERROR: ", 0), 0u) << raised;
    }
    keys = CompleteKeys();
    // A missing section gives another message than a missing key, and it names the section instead
    // of a number.
    keys["ROADS"] = kNoSection;
    const std::string raised = Fails();
    EXPECT_NE(raised.find("Can't find '[ROADS]'"), std::string::npos) << raised;
}

TEST_F(MapIni, ValueGrammarWithScales) {
    // The 17 is the length of "Wood0 = trees.tga" and also of the four field lines below. It stops
    // before the newline, so the next key keeps its own line; a longer search text needs another
    // count.
    keys["WOOD"].replace(keys["WOOD"].find("Wood0 = trees.tga"), 17, "Wood0 == trees.tga , 4");
    keys["FIELDS"].replace(keys["FIELDS"].find("LowLand1 = f1.tga"), 17, "LowLand1 = f1.tga,-2");
    keys["FIELDS"].replace(keys["FIELDS"].find("LowLand2 = f2.tga"), 17, "LowLand2 = f2.tga,3");
    keys["FIELDS"].replace(keys["FIELDS"].find("LowLand3 = f3.tga"), 17, "LowLand3 = a,b.tga, 8");
    // The value is read as a whole number, so 0.5 becomes 0 and is refused. A half is written as
    // -2.
    keys["FIELDS"].replace(keys["FIELDS"].find("MidLand0 = f4.tga"), 17, "MidLand0=f4.tga,0.5");
    const RaisedOutcome outcome = CaptureRaised([&] { Read(); });
    ASSERT_EQ(outcome.thrown, "");
    EXPECT_STREQ(names->Wood[0], "trees.tga") << "'=' and blanks skipped, scale cut, trailing blanks removed";
    EXPECT_STREQ(names->FieldNames[1], "f1.tga");
    EXPECT_EQ(names->FieldScales[1], -2);
    EXPECT_STREQ(names->FieldNames[2], "f2.tga");
    // A bad scale costs just the scale: it becomes 1, the name is still cut at the comma, and the
    // read goes on.
    EXPECT_EQ(names->FieldScales[2], 1) << "bad scale";
    EXPECT_STREQ(names->FieldNames[3], "a,b.tga") << "only the last ',' starts the scale";
    EXPECT_EQ(names->FieldScales[3], 8);
    EXPECT_EQ(names->FieldScales[4], 1) << "0 is no scale";
    EXPECT_NE(outcome.printed.find("WARNING: Bad scale (not -2, 1,2,4,8) at LowLand2 = f2.tga,3\n"), std::string::npos)
        << outcome.printed;
    // The warning puts blanks around '=' although the file has none, so it is built from key and
    // value and is not the line as written.
    EXPECT_NE(outcome.printed.find("WARNING: Bad scale (not -2, 1,2,4,8) at MidLand0 = f4.tga,0.5\n"),
              std::string::npos)
        << outcome.printed;
    EXPECT_EQ(outcome.printed.find("Wood0"), std::string::npos) << "4 is a good scale";
}

TEST_F(MapIni, VertexBufferPathReadsTheTLTextures) {
    keys["APPENDIX"] = "HighClouds = hc.tga\nHighCloudsNoise = hcn.tga\nShadeNoise = Shade.TGA\nWaterNoise = wn.tga\n"
                       "ForestNoise = fn.tga\nBeachFoam = foam.tga\nBeachSurf = surf.tga\nBeachLand = bl.tga\n"
                       "Tree0 = trees/tree.tga\n";
    keys["WATER"] = "Water = water.bmp\n";
    // Has to come before the read, since the names are changed as they are stored.
    LandTLMode = 1;
    Read();
    EXPECT_STREQ(names->BeachFoam, "foamTL.tga");
    EXPECT_STREQ(names->ShadeNoise, "ShadeTL.tga") << "capital .TGA replaced all the same";
    EXPECT_STREQ(names->Water, "water.bmp") << "only .tga names";
    // There is no key for the trunk. Tree0 gives both names: "trees/tree" plus "TrunkTL.tga" and
    // "trees/tree" plus "TL.tga".
    EXPECT_STREQ(names->TreeTrunk, "trees/treeTrunkTL.tga");
    EXPECT_STREQ(names->Tree0, "trees/treeTL.tga");
    EXPECT_STREQ(names->BeachSurf, "surf.tga") << "not renamed";
}

TEST_F(MapIni, RenameThatWouldNotFitIsRefused) {
    // The longest value a line holds (255 characters); TrunkTL.tga makes 256.
    const std::string longName(245, 'x');
    // Written without blanks to stay within the line: 6 characters for "Tree0=", 245 and 4 make
    // 255. The trunk's ending has 11, and 245 + 11 is 256; the ending "TL.tga" would come to just
    // 251, so it is the trunk that does not fit.
    keys["APPENDIX"] += "Tree0=" + longName + ".tga\n";
    LandTLMode = 1;
    const std::string raised = Fails();
    EXPECT_NE(raised.find("ReadMapIni: Too long name"), std::string::npos) << raised;
}

TEST_F(MapIni, DetailsSectionAndDetailIndexes) {
    std::string details = "[DETAILS]\n";
    for (int i = 0; i < 4; ++i) {
        details += "Details" + std::to_string(i) + " = d" + std::to_string(i) + ".tga\n";
        details += "SubDetails" + std::to_string(i) + " = s" + std::to_string(i) + ".tga, 2\n";
    }
    // The index lists belong to [FIELDS], one line for each group of four codes. The lines differ
    // in form on purpose, and even the one without '=' must count as present, or HasDetails would
    // be 0.
    keys["FIELDS"] += "LowLand_Details = 1, 2, 3, 0\nMidLand_Details = 5,-1\nMount_Details 2,2\n"
                      "Country_Details = 1\nCity_Details =\nAirField_Details = 3,3,3,3,3\n"
                      "Wood_Details = 2 , 1\nWater_Details = x\n";
    Read(details);
    const MapFileNames& n = *names;
    EXPECT_EQ(n.HasDetails, 1);
    // The first index is the number in the key; the second is 0 for Details and 1 for SubDetails,
    // whose ", 2" is cut from the name.
    EXPECT_STREQ(n.Details[2][0], "d2.tga");
    EXPECT_STREQ(n.Details[3][1], "s3.tga");
    // Position n in a group's list sets code group * 4 + n, and values are kept within 0..3:
    // MidLand's 5 becomes 3 at code 4 and its -1 becomes 0 at code 5.
    const int expected[32] = {1, 2, 3, 0,  // LowLand
                              3, 0, 0, 0,  // '=' 5, -1: clamped
                              0, 0, 0, 0,  // no '=': left at 0
                              1, 0, 0, 0,  // one number
                              0, 0, 0, 0,  // nothing after '='
                              3, 3, 3, 3,  // at most four
                              2, 1, 0, 0,  // blanks around the commas
                              0, 0, 0, 0};
    for (int code = 0; code < 32; ++code) EXPECT_EQ(n.DetailIndex[code], expected[code]) << code;
}

TEST_F(MapIni, IncompleteDetailsClearHasDetailsWithoutAMessage) {
    std::string details = "[DETAILS]\nDetails0 = d0.tga\nSubDetails0 = s0.tga\n";  // Details1 missing
    const RaisedOutcome outcome = CaptureRaised([&] { Read(details); });
    // Other required keys end the read with an error. Here a gap just clears HasDetails, so that
    // flag is the one sign that the details are incomplete.
    EXPECT_EQ(outcome.thrown, "");
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(names->HasDetails, 0);
    EXPECT_STREQ(names->Details[0][0], "d0.tga") << "what was read stays";

    // All detail names but a missing "_Details" key.
    details = "[DETAILS]\n";
    for (int i = 0; i < 4; ++i) {
        details += "Details" + std::to_string(i) + " = d.tga\nSubDetails" + std::to_string(i) + " = s.tga\n";
    }
    keys["FIELDS"] += "LowLand_Details = 1,1,1,1\n";
    Read(details);
    EXPECT_EQ(names->HasDetails, 0);
    // LowLand's list was read before MidLand's turned out to be missing, and it stays. Filled
    // indexes therefore do not prove that the details can be used; HasDetails has to be asked
    // first.
    EXPECT_EQ(names->DetailIndex[0], 1);
}

TEST_F(MapIni, WaterColours) {
    keys["WATER"] = "Water = water.tga\nWaterColorATI = 0.5 0.25 0.125\nWaterColorNV = 0.1\n";
    Read();
    EXPECT_FLOAT_EQ(WaterColorATI[0], 0.5f);
    EXPECT_FLOAT_EQ(WaterColorATI[2], 0.125f);
    // One number where three are wanted: the first component is replaced and the other two stay at
    // their defaults, without an error.
    EXPECT_FLOAT_EQ(WaterColorNV[0], 0.1f) << "read as far as the text goes";
    EXPECT_FLOAT_EQ(WaterColorNV[1], 0.2805f) << "the rest keeps the default";
    // The text is kept as written beside the parsed numbers.
    EXPECT_STREQ(names->WaterColorATI, "0.5 0.25 0.125");
}

TEST_F(MapIni, OverlongValuesAndWordsAreRefused) {
    // The 16 is the length of "FarMap = far.tga". A value of 300 characters is over the 255 a line
    // can hold and is refused, not cut.
    keys["MAP"].replace(keys["MAP"].find("FarMap = far.tga"), 16, "FarMap = " + std::string(300, 'f'));
    EXPECT_NE(Fails().find("Too long string"), std::string::npos);
    keys = CompleteKeys();
    // The camouflage word has a limit of its own, far below that of a line: 64 letters are too
    // many. Temperature and Month are given so that no missing key can raise the error instead.
    keys["WORLDPOS"] = "Camouflage = " + std::string(64, 'c') + "\nTemperature = 1\nMonth = 1\n";
    EXPECT_NE(Fails().find("ReadMapIni: Too long Camouflage"), std::string::npos);
}

}  // namespace

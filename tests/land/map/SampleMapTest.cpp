// The sample installation's map: its description file and its layers read
// as a map load reads them, then asked as the host would.
#include "foundation/files/SectFile.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/query/TerrainQueries.h"
#include "platform/Qmx.h"

#include "LandLayers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Reads a copy of the sample map in a temporary data root and queries the landscape directly,
// without going through a full map load.
class SampleMap : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        std::filesystem::create_directories(dir / "MAPS");
        std::filesystem::copy(std::string(UX7_SOURCE_DIR) + "/sample/data/MAPS/Sample", dir / "MAPS/Sample",
                              std::filesystem::copy_options::recursive);
        QMX_SetDataRoot(dir.Path().c_str());
    }
    void TearDown() override {
        // Checked before the data root is cleared: a reader that leaves a file open fails the case
        // here.
        EXPECT_EQ(QMX_OpenFileCount(), 0);
        QMX_SetDataRoot("");
        LandTest::TearDown();
    }
    testhost::TempDir dir;
};

TEST_F(SampleMap, DescriptionAndLayersLoad) {
    SectFile file;
    file.Load("MAPS/Sample/load.ini", ';');
    // This has to come before the layers are loaded, because the layers' file names are taken from
    // the description.
    ReadMapIni(land.MapFiles, file);
    EXPECT_STREQ(land.MapFiles.HeightMap, "height.tga");
    EXPECT_EQ(land.MapFiles.FieldScales[16], 4) << "City0 with its scale";
    EXPECT_EQ(land.MapFiles.HasDetails, 1);
    EXPECT_EQ(land.MapFiles.DetailIndex[8], 2) << "Mount0";
    EXPECT_STREQ(MapCamouflage, "SUMMER");
    EXPECT_EQ(MapMonth, 6);

    const std::string folder = "MAPS/Sample/";
    ASSERT_EQ(land.HeightMap.Load((folder + land.MapFiles.HeightMap).c_str()), 1);
    ASSERT_EQ(land.TypeMap.Load((folder + land.MapFiles.TypeMap).c_str()), 1);
    ASSERT_EQ(land.SizeXpix(), 32);
    ASSERT_EQ(land.SizeYpix(), 32);

    // These flags are set by hand because this case loads the layers itself and never calls
    // LoadMap.
    LandTLMode = 1;
    LandLoaded = 1;
    // The hill's top, pixel (20, 12): code 120 = 224 m.
    EXPECT_EQ(land.HeightAt(20 * 200.0f, (31 - 12) * 200.0f), 224.0f);
    EXPECT_EQ(land.HeightAt(2 * 200.0f, 15 * 200.0f), 0.0f) << "the sea";
    // The road along row 16, the railway down column 12, forest and sea.
    EXPECT_EQ(HQRoadTypeHere(15.5f * 200.0f, (31 - 16.5f) * 200.0f), 1);
    EXPECT_EQ(HQRoadTypeHere(12.5f * 200.0f, (31 - 5.5f) * 200.0f), 3);
    EXPECT_EQ(LandForestHeightHere(24.5f * 200.0f, (31 - 21.5f) * 200.0f), 16.0f);
    // The result is compared as a whole mask, so another terrain type inside the rectangle would
    // fail the case too.
    EXPECT_EQ(LandTypesInRect(0.0f, 10 * 200.0f, 800.0f, 800.0f), 1 << 28);
}

}  // namespace

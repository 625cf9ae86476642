/*
 * Each test starts from an empty landscape: start-up resets it, releases what an earlier load
 * left, copies the sample maps into the test's data root and switches the vertex-buffer path off.
 * A case edits the description through the ini helpers, loads the map and then examines the result
 * code and the captured stderr. Tear-down releases the map before the base fixture's own tear-down
 * runs.
 */
#include "MapTest.h"

#include "land/LandState.h"
#include "land/map/LandTexMan.h"
#include "render/manager/RenderManager.h"

#include "LandLayers.h"
#include "SampleFiles.h"

#include <sstream>

namespace landtest {

void MapTest::SetUp() {
    TextureTest::SetUp();
    ResetLandscape();
    ReleaseLoadedMap();
    CopySampleMaps(dir.Path());
    RenderManager.sliderHardwareShaders->current = 0;
    RenderManager.sliderForceShaders1x->current = 0;
    RenderFlags = kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfSecondaryColorExt;
}

void MapTest::TearDown() {
    ReleaseLoadedMap();
    ResetLandscape();
    TextureTest::TearDown();
}

std::string MapTest::SampleIni() const { return dir.Read("MAPS/Sample/load.ini"); }

std::string MapTest::IniWith(const std::string& key, const std::string& value) const {
    std::istringstream in(SampleIni());
    std::string out, line;
    while (std::getline(in, line)) {
        const size_t at = line.find_first_not_of(' ');
        // The space after the key is part of the comparison, so a longer key with the same
        // beginning does not match.
        const bool match = at != std::string::npos && line.compare(at, key.size() + 1, key + " ") == 0;
        if (match) {
            if (!value.empty()) out += "  " + key + " = " + value + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

int MapTest::Load(const char* name, const int32_t* segments, int points, int full) {
    testing::internal::CaptureStderr();
    const int result = land.LoadMap(name, segments, points, full);
    printed = testing::internal::GetCapturedStderr();
    return result;
}

void MapTest::UseVertexBuffers(bool on) { RenderManager.sliderHardwareShaders->current = on ? 1 : 0; }

bool IsTexture(int32_t name) { return name != 0 && glIsTexture(static_cast<GLuint>(name)) == GL_TRUE; }

}  // namespace landtest

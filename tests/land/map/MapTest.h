// The fixture of the map loader's GL suites: the texture suites' host
// context and render start-up, the landscape as constructed, its texture
// manager empty, and a data root holding a copy of the sample maps whose
// files a case may change.
#pragma once

#include "land/map/Landscape.h"

#include "TextureFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace landtest {

class MapTest : public fixtures::TextureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sample's description file, to change and Put back.
    std::string SampleIni() const;
    void PutIni(const std::string& text) const { Put("MAPS/Sample/load.ini", text); }
    // The description with one "key = value" line's value replaced ("" drops
    // the line).
    std::string IniWith(const std::string& key, const std::string& value) const;
    // TLandscape::LoadMap with what it printed kept in 'printed'.
    int Load(const char* name = "Sample/load.ini", const int32_t* segments = nullptr, int points = 0, int full = 1);
    // The vertex-buffer path at the next load.
    static void UseVertexBuffers(bool on);

    TLandscape& land = Landscape;
    std::string printed;
};

// Whether GL knows a texture name as a texture.
bool IsTexture(int32_t name);

}  // namespace landtest

/*
 * Copies the sample maps recursively into MAPS under a given root, replacing files already there,
 * and takes the global landscape back to having no map. Textures and GPU programs are released
 * first, then materials, map name and mode flags are cleared.
 */
#include "SampleFiles.h"

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"

#include <filesystem>

namespace landtest {

void CopySampleMaps(const std::string& root) {
    const std::filesystem::path maps = std::filesystem::path(root) / "MAPS";
    std::filesystem::create_directories(maps);
    std::filesystem::copy(std::string(UX7_SOURCE_DIR) + "/sample/data/MAPS", maps,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void ReleaseLoadedMap() {
    LandTexMan.Release();
    ReleaseLandPrograms();
    Landscape.LandLightMat.Reset();
    Landscape.CloudShadowsMat.Reset();
    Landscape.MapName[0] = '\0';
    LandTLMode = WaterAtiShaders = WaterFragPrograms = WaterFragProgramsCopy = 0;
    LandLoaded = 0;
    TexReloadGroup = 0;
}

}  // namespace landtest

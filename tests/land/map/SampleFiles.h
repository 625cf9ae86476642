// Helpers of the map loader's suites: the sample installation's maps copied
// into a test's data root, and everything a map load leaves behind released
// before the test's context goes.
#pragma once

#include <string>

namespace landtest {

// MAPS/Sample and MAPS/_Tex of the sample installation into root/MAPS.
void CopySampleMaps(const std::string& root);

// The owned textures, buffers, pbuffers and GPU programs released (while the
// context still lives), the two [LIGHT] materials dropped, the map's name
// forgotten and the mode flags cleared.
void ReleaseLoadedMap();

}  // namespace landtest

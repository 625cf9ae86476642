// The variant table of ux7_corep4, the engine core built for the Pentium 4.
#include "p4/CoreVariant.h"

namespace {

const CoreVariant kP4Core = {
    "ux7_corep4",
    {"Camera_Ortho2D", "Camera_Ortho", "Camera_SetFOV", "Camera_SetViewportCrop"},
};

}  // namespace

const CoreVariant& ThisCoreVariant() { return kP4Core; }

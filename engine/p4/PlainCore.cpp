// The variant table of ux7_core, the engine core for any i686 processor.
#include "p4/CoreVariant.h"

namespace {

const CoreVariant kPlainCore = {
    "ux7_core",
    {"Camera_SetOrtho2D", "Camera_SetOrtho", "Camera_SetFOV", "Camera_SetViewportCrop"},
};

}  // namespace

const CoreVariant& ThisCoreVariant() { return kPlainCore; }

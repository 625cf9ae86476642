// The variant table of ux7_core, the engine core for any i686 processor.
#include "p4/CoreVariant.h"

namespace {

const CoreVariant kPlainCore = {
    "ux7_core",
};

}  // namespace

const CoreVariant& ThisCoreVariant() { return kPlainCore; }

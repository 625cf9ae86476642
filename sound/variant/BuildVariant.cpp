// The one place where the library's variant is chosen. HV_SSE_BUILD is
// defined for hv_snd_sse alone (sound/CMakeLists.txt).
#include "variant/BuildVariant.h"

namespace snd {

const BuildVariant& buildVariant() {
#if defined(HV_SSE_BUILD)
    return sseVariant();
#else
    return plainVariant();
#endif
}

}  // namespace snd

#include "foundation/sys/CpuFeatures.h"

#include "foundation/math/FastMath.h"
#include "platform/Qmx.h"

uint32_t CpuFeatures = 0;
int32_t FrameSseEnabled = 0;

void InitCpuFeatures() {
    const uint32_t id = GetCpuID();
    uint32_t features = 0;
    if (id & (1u << 6)) features |= kCpuPentiumPro;
    if (id & (1u << 5)) features |= kCpuMmx;
    if (id & (1u << 10)) {
        features |= kCpuSse;
        if (QMX_CpuidLeaf1Edx() & (1u << 26)) features |= kCpuSse2;
    }
    if (id & (1u << 7)) features |= kCpu3DNow;
    CpuFeatures = features;
    BuildFastMathTables();
}

namespace {

struct CpuFeaturesBuilder {
    CpuFeaturesBuilder() { InitCpuFeatures(); }
};

// Before the other initialisers of the library, which may use the tables.
__attribute__((init_priority(101))) CpuFeaturesBuilder cpuFeaturesBuilder;

}  // namespace

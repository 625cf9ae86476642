// Scenario templates: a template mission file read whole, and read again for
// one side near a point.
#include "QarnRun.h"

#include "qarn/world/ScenarioTemplate.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Camp/Template.mis", data, size);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        auto scenario = std::make_unique<ScenarioTemplate>();
        scenario->Read("Camp\\Template.mis");
        scenario->RandomPoint();
        scenario->NearestPoint(1000, 1000);
    });
    fuzz::RunToStop([] {
        auto scenario = std::make_unique<ScenarioTemplate>();
        scenario->ReadNear("Camp\\Template.mis", 0, 0, 1, 50000);
    });
    return 0;
}

// The cloud layer's data file ("effects/clouds/cloudata.txt": the cloud
// placements and the shapes of their balls) with the material beside it
// ("effects/clouds/Cloud.mat", layers without textures). The input is the
// two parts cut at "\n====\n".
//
// A layer of every cloud type loads the file, builds its field and shadow
// maps, and is asked for the visibility of points and for cloud positions.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "effects/clouds/Clouds1.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/objects/FObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile(Clouds1::kDataFile, parts[0]);
    fuzz::WriteFile("effects/clouds/Cloud.mat", parts[1]);
    for (int type : {1, 5}) {
        auto* layer = new Clouds1(type, 1500.0f);
        try {
            layer->Load(Clouds1::kDataFile);
            float sum = 0.0f;
            for (float x : {-5000.0f, 0.0f, 2000.0f, 2500.0f, 40000.0f}) {
                sum += layer->Visibility(Vec3f{x, x * 0.5f, 1500.0f});
            }
            float position[3];
            for (int i = 0; i < 4; ++i) {
                if (layer->RandomCloudPos(position)) sum += position[0];
            }
            (void)sum;
        } catch (const EngineError&) {
        }
        layer->Release();
    }
    fuzz::NoNamedObjectLeft("cloud layer");
    return 0;
}

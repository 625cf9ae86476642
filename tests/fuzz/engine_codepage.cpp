// Code-page files ("font/<name>.cp"): loaded, then every code from -1 to
// 600 translated, the size and the short name asked.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/fonts/CodePage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("font/input.cp", data, size);
    // Loaded as the page's factory makes it, unlisted so that inputs never
    // meet.
    auto* page = new CodePage;
    page->SetPrivateName("font/input.cp");
    try {
        if (page->Load()) {
            // Unsigned: the answers are the file's own numbers.
            uint32_t sum = static_cast<uint32_t>(page->Size());
            for (int code = -1; code <= 600; ++code) sum += static_cast<uint32_t>(page->Translate(code));
            if (page->PageName()) sum += static_cast<uint32_t>(page->PageName()[0]);
            (void)sum;
        }
    } catch (const EngineError&) {
    }
    page->Release();
    return 0;
}

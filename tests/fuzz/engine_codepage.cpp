// Code-page files ("font/<name>.cp"): loaded, then every code from -1 to
// 600 translated, the size and the short name asked.
//
// Property: an input that begins with a UTF-8 byte-order mark reads as the
// same input without it (the same size and translations); a second mark
// right behind the first is text (support/ByteOrderMark.h).
#include "ByteOrderMark.h"
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "Property.h"

#include "foundation/host/ErrorReport.h"
#include "texture/fonts/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The page's size, its translations of -1 to 600 and whether it has a short
// name, loaded as the page's factory makes it, unlisted so that inputs never
// meet; empty when it does not load.
std::vector<int> Translations(const char* name) {
    std::vector<int> answers;
    auto* page = new CodePage;
    page->SetPrivateName(name);
    try {
        if (page->Load()) {
            answers.push_back(page->Size());
            for (int code = -1; code <= 600; ++code) answers.push_back(page->Translate(code));
            if (page->PageName()) answers.push_back(page->PageName()[0] != '\0');
        }
    } catch (const EngineError&) {
        answers.assign(1, -2);
    }
    page->Release();
    return answers;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("font/input.cp", data, size);
    const std::vector<int> answers = Translations("font/input.cp");
    if (fuzz::BeginsWithMark(data, size)) {
        fuzz::WriteFile("font/unmarked.cp", fuzz::AfterMark(data, size));
        fuzz::Expect(answers == Translations("font/unmarked.cp"), "a leading byte-order mark reads as nothing");
    }
    return 0;
}

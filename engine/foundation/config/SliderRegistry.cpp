#include "foundation/config/SliderRegistry.h"

#include "foundation/config/GenericSlider.h"
#include "foundation/containers/TArray.h"
#include "foundation/host/NativeCall.h"
#include "foundation/text/Str.h"

namespace {

struct SliderRegistry {
    TArray<GenericSlider*> sliders{kSliderRegistrySize};

    // Unload: the host may be gone, so no call goes to it while the
    // sliders are released.
    ~SliderRegistry() {
        CurEnv = nullptr;
        ReleaseAll();
    }

    void ReleaseAll() {
        for (int i = 0; i < sliders.count; ++i) sliders[i]->Release();
        sliders.count = 0;
    }
};

// Made on first use: sliders register from any start-up code. The handle
// table is made first so that it is destroyed after the registry, whose
// sliders leave it when released.
SliderRegistry& TheSliderRegistry() {
    static const bool handlesFirst = (FindHandle(0), true);
    (void)handlesFirst;
    static SliderRegistry registry;
    return registry;
}

}  // namespace

int SliderRegistry_Add(GenericSlider* slider) {
    TArray<GenericSlider*>& sliders = TheSliderRegistry().sliders;
    if (!slider || sliders.count >= sliders.capacity) return 0;
    sliders[sliders.count++] = slider;
    return 1;
}

void SliderRegistry_ReleaseAll() { TheSliderRegistry().ReleaseAll(); }

int SliderRegistry_Count() { return TheSliderRegistry().sliders.count; }

GenericSlider* SliderRegistry_At(int index) {
    TArray<GenericSlider*>& sliders = TheSliderRegistry().sliders;
    return index >= 0 && index < sliders.count ? sliders[index] : nullptr;
}

GenericSlider* SliderRegistry_FindByName(const char* name) {
    if (!name) return nullptr;
    TArray<GenericSlider*>& sliders = TheSliderRegistry().sliders;
    for (int i = 0; i < sliders.count; ++i) {
        const char* sliderName = sliders[i]->Name();
        if (sliderName && Str_EqualNoCase(sliderName, name)) return sliders[i];
    }
    return nullptr;
}

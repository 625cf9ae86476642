// The one registry of configuration objects: at most 256, in registration
// order, never removed. It holds the creation link of each; at unload it
// releases them.
#pragma once

class GenericSlider;

constexpr int kSliderRegistrySize = 256;

// 0 for null or a full registry (nothing printed), else appends and gives 1.
int SliderRegistry_Add(GenericSlider* slider);
int SliderRegistry_Count();
// What the unload does: every slider released, the registry empty again
// (the holders of their pointers must drop them too).
void SliderRegistry_ReleaseAll();
GenericSlider* SliderRegistry_At(int index);
// The first slider whose name equals 'name' ignoring case, or null.
GenericSlider* SliderRegistry_FindByName(const char* name);

// Registration of configuration objects (no host: warnings go to standard
// error).
#include "foundation/config/GenericSlider.h"
#include "foundation/config/SliderRegistry.h"

#include "foundation/host/ErrorReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A slider built through Setup, as the render sliders with a late default are.
class LateSlider : public TSliderStates {
public:
    explicit LateSlider(const char* sliderName) {
        Setup(0, 2, 1, 1, sliderName, nullptr);
        Register();
    }
};

// Each case starts from an empty registry and leaves none of its sliders.
class SliderRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        CurEnv = nullptr;
        SliderRegistry_ReleaseAll();
    }
    void TearDown() override { SliderRegistry_ReleaseAll(); }
};

TEST_F(SliderRegistry, SetupMakesStatusWithoutEnabledBits) {
    CurEnv = nullptr;
    auto* slider = new LateSlider("TestLate");
    EXPECT_EQ(SliderRegistry_FindByName("testlate"), slider);
    EXPECT_EQ(slider->GetStateStatus(1), kStatePermanent);
    // A second Setup over the same range keeps the words; another range gets
    // words of its own size.
    slider->status[1] |= kStateEnabled;
    slider->Setup(0, 2, 1, 1, "TestLate", nullptr);
    EXPECT_EQ(slider->GetStateStatus(1), kStatePermanent | kStateEnabled);
    slider->Setup(0, 5, 1, 0, "TestLate", nullptr);
    EXPECT_EQ(slider->CountStates(), 6);
    EXPECT_EQ(slider->GetStateStatus(5), 0);
}

TEST_F(SliderRegistry, SlidersWithoutStatesAreNotRegistered) {
    CurEnv = nullptr;
    const int before = SliderRegistry_Count();
    testing::internal::CaptureStderr();
    auto* flags = new TFlagStates(0, 0, 1, "TestNoFlags", nullptr);
    auto* states = new TSliderStates(3, 2, 3, 0, "TestNoStates", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: *** Slider 'TestNoFlags' registration failed. It contains no elements!\n"
              "WARNING: *** Slider 'TestNoStates' registration failed. It contains no elements!\n");
    EXPECT_EQ(SliderRegistry_Count(), before);
    EXPECT_EQ(flags->FirstState(), 0);
    EXPECT_EQ(flags->CountStates(), 0);
    EXPECT_EQ(flags->IsPermanent(), 0);
    flags->Release();
    states->Release();
}

TEST_F(SliderRegistry, HoldsAtMost256) {
    CurEnv = nullptr;
    while (SliderRegistry_Count() < kSliderRegistrySize - 1) new TSliderStates(0, 0, 0, 0, "TestFiller", nullptr);
    auto* last = new TSliderStates(0, 1, 0, 0, "TestLast", nullptr);
    EXPECT_EQ(SliderRegistry_At(kSliderRegistrySize - 1), last);
    testing::internal::CaptureStderr();
    auto* extra = new TSliderStates(0, 1, 0, 0, "TestExtra", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // ignored without a word
    EXPECT_EQ(SliderRegistry_Count(), kSliderRegistrySize);
    EXPECT_EQ(SliderRegistry_FindByName("TestExtra"), nullptr);
    EXPECT_EQ(SliderRegistry_Add(nullptr), 0);
    EXPECT_EQ(SliderRegistry_At(kSliderRegistrySize), nullptr);
    extra->Release();
}

}  // namespace

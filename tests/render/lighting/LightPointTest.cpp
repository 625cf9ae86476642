// The frame's light list and the table of host lights.
#include "render/lighting/LightPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises the global FrameLightList through the LightPoint functions, using lights that are
// registered for integer handles. Lights join the list in call order, LightPoint_SetOffset records
// the current count as a mark, and LightPoint_ClearRender shifts the lights from that mark on
// before it empties the list. The list outlives a single test, so the fixture resets it and frees
// the handles it collected.
class LightListTest : public ::testing::Test {
protected:
    void TearDown() override {
        FrameLightList.count = 0;
        FrameLightList.offsetMark = -1;
        // A test may have freed some of these already; a second LightPoint_Free does nothing, so
        // the whole vector can be walked.
        for (int h : handles) LightPoint_Free(h);
    }
    TLightPoint* NewLight(double x) {
        TLightPoint* light = new TLightPoint{};
        light->pos[0] = x;
        handles.push_back(LightPoint_Register(light));
        return light;
    }
    std::vector<int> handles;
};

TEST_F(LightListTest, ThirtyOneLightsFitTheThirtySecondIsIgnored) {
    TLightPoint* light = NewLight(0);
    // The same light is added each time, so duplicates count: passes 0 to 30 fill the list and the
    // last pass changes nothing.
    for (int i = 0; i < 32; ++i) LightPoint_AddToRender(light);
    EXPECT_EQ(LightPoint_RenderCount(), 31);
}

TEST_F(LightListTest, ClearRenderWithoutAMarkOnlyEmptiesTheList) {
    TLightPoint* a = NewLight(1.0);
    LightPoint_AddToRender(a);
    LightPoint_ClearRender();
    EXPECT_EQ(LightPoint_RenderCount(), 0);
    EXPECT_EQ(a->pos[0], 1.0);
}

TEST_F(LightListTest, ClearRenderShiftsTheLightsFromTheMark) {
    TLightPoint* a = NewLight(1.0);
    TLightPoint* b = NewLight(2.0);
    LightPoint_AddToRender(a);
    LightPoint_SetOffset(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(FrameLightList.offsetMark, 1);
    LightPoint_AddToRender(b);
    LightPoint_ClearRender();
    EXPECT_EQ(a->pos[0], 1.0);
    // b was listed at index 1, which is the mark, so 2 + 10 = 12, while a at index 0 stays put.
    EXPECT_EQ(b->pos[0], 12.0);
    EXPECT_EQ(b->pos[1], 20.0);
    EXPECT_EQ(b->pos[2], 30.0);
    EXPECT_EQ(FrameLightList.offsetMark, -1);
    EXPECT_EQ(LightPoint_RenderCount(), 0);
}

TEST_F(LightListTest, AFreedLightLeavesTheListAndItsHandle) {
    TLightPoint* a = NewLight(1.0);
    TLightPoint* b = NewLight(2.0);
    TLightPoint* c = NewLight(3.0);
    LightPoint_AddToRender(a);
    LightPoint_AddToRender(b);
    LightPoint_SetOffset(1.0f, 0.0f, 0.0f);
    LightPoint_AddToRender(c);
    ASSERT_EQ(FrameLightList.offsetMark, 2);

    const int handleB = handles[1];
    LightPoint_Free(handleB);
    EXPECT_EQ(LightPoint_Find(handleB), nullptr);
    EXPECT_EQ(LightPoint_RenderCount(), 2);
    EXPECT_EQ(LightPoint_RenderList()[0], a);
    EXPECT_EQ(LightPoint_RenderList()[1], c);
    EXPECT_EQ(FrameLightList.offsetMark, 1) << "the mark moves down with the lights after it";
    LightPoint_ClearRender();
    // c now sits at index 1. With the mark still at 2 it would be skipped and stay at 3 instead of
    // 3 + 1 = 4.
    EXPECT_EQ(c->pos[0], 4.0);
    EXPECT_EQ(a->pos[0], 1.0);
    // Freeing again, or a handle never given, does nothing.
    LightPoint_Free(handleB);
    LightPoint_Free(0x7FFFFFFF);
}

TEST_F(LightListTest, HandlesAreNotAddressesAndDoNotComeBack) {
    TLightPoint* a = NewLight(1.0);
    const int handle = handles[0];
    EXPECT_EQ(LightPoint_Find(handle), a);
    LightPoint_Free(handle);
    // Makes handles[0] below the new light's handle, not the freed one.
    handles.clear();
    NewLight(2.0);
    EXPECT_NE(handles[0], handle);
    EXPECT_EQ(LightPoint_Find(handle), nullptr);
    EXPECT_EQ(LightPoint_Find(0), nullptr);
}

}  // namespace

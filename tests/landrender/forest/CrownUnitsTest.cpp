// The crown pass's texture units, read back from the off-screen context: the
// tree light's dot product p with the primary colour q, then 2 (p t + t (1 -
// q)) of the crown texel t, the same with the four-input combiner and over
// two units without it.
#include "land/map/Landscape.h"
#include "landrender/forest/ForestRenderer.h"
#include "landrender/TexCombiners.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include "HostContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class CrownUnits : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        GLExtensions.Init();
        savedFlags = RenderFlags;
        savedLight = Landscape.TexTreeLight;
        savedCrown = Landscape.TexTree0;
        gl.GenTextures(1, &light);
        gl.GenTextures(1, &crown);
        Landscape.TexTreeLight = static_cast<int32_t>(light);
        Landscape.TexTree0 = static_cast<int32_t>(crown);
    }
    void TearDown() override {
        RenderFlags = savedFlags;
        Landscape.TexTreeLight = savedLight;
        Landscape.TexTree0 = savedCrown;
        HostContextTest::TearDown();
    }
    static void Texel(GLuint name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const uint8_t texel[4] = {r, g, b, a};
        gl.BindTexture(GL_TEXTURE_2D, name);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    // The view covered under primary colour (q, q, q, 1); the middle pixel.
    std::vector<int> Draw(uint8_t q) {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        SetupCrownUnitsTL(Landscape);
        gl.Disable(GL_DEPTH_TEST);
        gl.Color4ub(q, q, q, 255);
        gl.Begin(GL_QUADS);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            gl.TexCoord2f(0.5f, 0.5f);
            gl.Vertex3f(c[0], c[1], 0.0f);
        }
        gl.End();
        gl.Finish();
        // As the pass ends: units 2 and 1 off.
        for (int unit : {2, 1}) {
            SelectTextureUnit(unit);
            gl.Disable(GL_TEXTURE_2D);
        }
        SelectTextureUnit(0);
        const unsigned char* p = WvkTest_ColorBuffer() + ((kHeight / 2) * kWidth + kWidth / 2) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    uint32_t savedFlags = 0;
    int32_t savedLight = 0, savedCrown = 0;
    GLuint light = 0, crown = 0;
};

TEST_F(CrownUnits, TwoUnitsGiveWhatTheFourInputCombinerGives) {
    ASSERT_GE(GLExtensions.textureUnits, 3);
    ASSERT_TRUE(GLExtensions.texEnvCombine4NV) << "Mesa offers the four-input combiner";
    const uint32_t base = RenderFlags | kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfTexEnvCombineDot3;
    // A white tree light: p = 6 (q - 0.5), clamped to 0..1.
    Texel(light, 255, 255, 255, 255);
    struct Case {
        uint8_t q, t;
    } cases[] = {
        {140, 102},  // p 0.29 below q
        {178, 77},   // p 1 above q: 2 t (p + 1 - q) needs no clamp before the crown texel
        {128, 153},  // p 0
    };
    for (const Case& c : cases) {
        Texel(crown, c.t, c.t, c.t, 200);
        const float q = c.q / 255.0f, t = c.t / 255.0f;
        const float p = std::clamp(6.0f * (q - 0.5f), 0.0f, 1.0f);
        const int expected = static_cast<int>(std::lround(255.0f * std::min(1.0f, 2.0f * (p * t + t * (1.0f - q)))));
        RenderFlags = base | kRfTexEnvCombine4NV;
        const std::vector<int> four = Draw(c.q);
        RenderFlags = base & ~kRfTexEnvCombine4NV;
        const std::vector<int> two = Draw(c.q);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(four[k], expected, 3) << "four-input, q " << int{c.q};
            EXPECT_NEAR(two[k], expected, 3) << "two units, q " << int{c.q};
        }
        // Also after the two-unit draw left its constant on unit 1.
        EXPECT_EQ(four[3], 200) << "the crown's alpha";
        EXPECT_EQ(two[3], 200) << "the crown's alpha";
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

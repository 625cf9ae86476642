// The drawing suites' fixture: the host's context with the render start-up
// done, an eye-space view (identity modelview, a frustum looking down -z),
// a frame begun, the landscape's answers fixed by the test (no fog, flat
// ground at height 0, no pbuffer), materials made in code from small
// textures, and the colour buffer read back.
#pragma once

#include "render/lists/TriangleVertex.h"
#include "render/manager/LandServices.h"
#include "texture/materials/Material.h"
#include "texture/textures/Texture2D.h"

#include "HostContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drawtest {

// The landscape as a test sets it.
struct Ground {
    uint32_t fog = 0;           // every fogAt answer
    int visible = 1;            // visibleThroughFog
    float height = 0.0f;        // flat ground: rays hit it, its plane is z = height
    bool hits = true;
    TPBuffer* pbuffer = nullptr;
    const LandPointLight* light = nullptr;
    float lightWeight = 0.0f;
    int fogCalls = 0;
};
extern Ground TheGround;

// A pbuffer made as the landscape makes its own (RGBA, depth and stencil,
// its context sharing the host's lists, a colour texture), with the flag
// word's render-to-texture bit; false when it cannot be made.
bool MakePbuffer(TPBuffer& pbuffer, int width, int height, uint32_t flags);
void DestroyPbuffer(TPBuffer& pbuffer);

// The camera's matrices identity and the GL view an eye-space frustum:
// x -1..1 and y -0.75..0.75 at depth 1, near 1, far 100, over the w x h
// viewport; identity modelview.
void SetEyeView(int width, int height);

// The lines of the tests' own ARB vertex programs that place a vertex by the
// modelview and projection (after "!!ARBvp1.0").
#define DRAWTEST_MVP_POSITION                            \
    "PARAM mvp[4] = { state.matrix.mvp };\n"              \
    "DP4 result.position.x, mvp[0], vertex.position;\n"   \
    "DP4 result.position.y, mvp[1], vertex.position;\n"   \
    "DP4 result.position.z, mvp[2], vertex.position;\n"   \
    "DP4 result.position.w, mvp[3], vertex.position;\n"
// Loads the text as an ARB vertex program; its name.
unsigned LoadVertexProgram(const char* text);

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::string PrintTo(const Pixel& p);

class DrawTest : public HostContextTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The TexFlags word (extension bits and the rest), RenderFlags recomputed.
    static void SetFlagWord(uint32_t word);
    static void SetSlider(const char* which, int state);

    // A w x h RGBA texture of one colour (R first).
    TTexture2D* Texture(uint32_t rgba, int w = 2, int h = 2);
    // A material with one layer per word (each on its own texture of the
    // colour, the layer word as given); every layer present and visible.
    TMaterial* Material(std::vector<uint32_t> layerWords, uint32_t flags = 0, uint32_t texel = 0xFFFFFFFFu);

    // Clears colour, depth and stencil.
    static void ClearScreen(float r, float g, float b);
    // The pixel at (x, y) of the colour buffer, y from the bottom.
    static Pixel At(int x, int y);
    // The pixel under an eye-space point.
    static Pixel AtEye(float x, float y, float z);

    // A vertex in eye space with colour, secondary colour and coordinates.
    static TRenderTriangleVertex V(float x, float y, float z, uint32_t colour = 0xFFFFFFFFu, uint32_t secondary = 0,
                                   float u = 0.0f, float v = 0.0f) {
        return TRenderTriangleVertex{x, y, z, 1.0f, colour, secondary, u, v};
    }
    // A quad of two triangles covering [x0, x1] x [y0, y1] at depth z.
    static std::vector<TRenderTriangleVertex> Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour,
                                                   uint32_t secondary = 0);
    static std::vector<uint32_t> QuadFaces(uint32_t first = 0) {
        return {first, first + 1, first + 2, first, first + 2, first + 3};
    }

    // How many printed lines are the warning with this text (its start).
    static int Warned(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(LinesStartingWith(lines, "WARNING: " + text).size());
    }

    std::vector<GObj*> held;
};

}  // namespace drawtest

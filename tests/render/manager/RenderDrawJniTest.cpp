// The Render natives called through a real JVM: materials by handle (bad
// handles too), sprites in their three colour forms, triangle lists and
// tiles drawn and read back, host arrays that are short or hold bad
// indices, lines, the locked vertex array and the frame flush.
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"

#include "DrawFixture.h"
#include "GLRecorder.h"
#include "RenderNatives.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

const char kRender[] = "com/qorvex/ux7/engine/Render";

// Each test calls the natives by class, name and signature, as Java would, and checks the result
// in RenderManager and the draw globals, in recorded GL calls or in the pixels of the colour
// buffer. SetUp runs the natives in the order a frame needs: Begin, the view, PostPreRenders, and
// then a clear. The state is global and outlives a test, so TearDown puts it back.
class RenderDraw : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        // The report that Begin prints is thrown away, so that a test which looks at printed lines
        // sees only its own.
        testhost::TakePrintedLines();
        drawtest::SetEyeView(kWidth, kHeight);
        CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
        gl.ClearColor(0, 0, 0, 1);
        // The depth is cleared along with the colour because the materials here test depth; old
        // values could hide what a test draws.
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        material = MakeMaterial(0);
    }
    void TearDown() override {
        // The manager must let go of the material before it is released below.
        RenderManager.material = nullptr;
        // Records that a test did not flush are dropped here, so the next test starts counting
        // from 0.
        RenderManager.sprites.count = RenderManager.sortedList.count = RenderManager.sortedFaces.count = 0;
        // A failed ASSERT can leave a test while the array is still locked.
        CallVoid(kRender, "vertexArraysUnLock", "()V");
        for (GObj* object : held) object->Release();
        held.clear();
        DrawKind = -1;
        DrawMode = 0;
        // The base class comes last because the native call above still needs it.
        RenderNatives::TearDown();
    }
    // The texture is one white pixel and the layer modulates, so a drawn pixel has just the colour
    // of its vertices. With tfShouldSort in flags, sprites wait in a list until flush. The objects
    // go into held, which TearDown releases.
    TMaterial* MakeMaterial(uint32_t flags) {
        auto* t = new TTexture2D;
        held.push_back(t);
        t->width = t->height = 1;
        t->TexImageFlags = kTexKindRGBA;
        uint8_t white[4] = {255, 255, 255, 255};
        t->Upload(white, nullptr);
        auto* m = new TMaterial;
        held.push_back(m);
        auto* layer = new MaterialLayer;
        layer->texFlags = tfModulate | tfTestZ | tfIdentityCoords;
        layer->SetTexture(t);
        m->layers[0] = layer;
        m->presentLayers = 1;
        m->flags = flags;
        return m;
    }
    // Maps a point in eye space to its pixel and returns its four bytes, red first. It undoes the
    // projection by hand: x / -z runs from -1 to 1 over the width, while y is also divided by 0.75
    // for the 4:3 picture. The point (0, 0, -2) gives the middle pixel, and x = -1 at the same
    // depth gives (-0.5 + 1) / 2, a quarter of the width.
    static std::vector<uint8_t> PixelAtEye(float x, float y, float z) {
        // The buffer is read directly and not through GL, so the drawing has to be finished first.
        gl.Finish();
        const int px = static_cast<int>((x / -z + 1.0f) * 0.5f * kWidth);
        const int py = static_cast<int>((y / -z / 0.75f + 1.0f) * 0.5f * kHeight);
        // Rows follow each other without gaps, four bytes to a pixel.
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (py * kWidth + px);
        return {p[0], p[1], p[2], p[3]};
    }
    TMaterial* material = nullptr;
    std::vector<GObj*> held;
};

TEST_F(RenderDraw, MaterialsByHandle) {
    // A handle that belongs to no material gives false and also leaves a Java exception, which
    // must be taken before the next call.
    EXPECT_FALSE(CallBool(kRender, "DrawSetMaterial", "(IFFFF)Z", 12345, 0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object TMaterial is corrupted");
    EXPECT_TRUE(CallBool(kRender, "DrawSetMaterial", "(IFFFF)Z", material->Handle(), 3.0f, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(RenderManager.material, material);
    // The distance of (3, 4, 0) from the eye is 5; the tolerance leaves room for an approximate
    // root.
    EXPECT_NEAR(RenderManager.drawDistance, 5.0f, 0.05f);
    EXPECT_EQ(RenderManager.clipNeeded, 0);
    // At distance 5 with radius 1 the nearest point is 4 away, still beyond a limit of 2, so the
    // material is refused.
    material->layers[0]->visibleDistanceFar = 2.0f;
    EXPECT_FALSE(CallBool(kRender, "DrawSetMaterial", "(IFFFF)Z", material->Handle(), 3.0f, 4.0f, 0.0f, 1.0f));
    // A refusal clears the current material; the one set before does not stay in use.
    EXPECT_EQ(RenderManager.material, nullptr);
    EXPECT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", material->Handle())) << "no position: radius 1e8";
    EXPECT_EQ(RenderManager.drawRadius, 1e8f);
    // Handle 0 is treated like any other bad handle, not as a way to unset the material.
    EXPECT_FALSE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", 0));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object TMaterial is corrupted");
}

TEST_F(RenderDraw, ATriangleListFromTheHost) {
    ASSERT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", material->Handle()));
    CallVoid(kRender, "drawBeginTriangleLists", "(I)V", 2);  // points as given
    // Five floats make a vertex, three for the place and two for the texture, so three vertices
    // need 15.
    jfloatArray vertices = Floats({-1, -1, -2, 0, 0, 1, -1, -2, 1, 0, 0, 1, -2, 0, 1});
    // Two ints belong to each vertex. In the first the lowest byte is red and the highest alpha,
    // so 0xFF0000FF is opaque red; the second is 0 throughout.
    jintArray colours = Ints({static_cast<jint>(0xFF0000FFu), 0, static_cast<jint>(0xFF0000FFu), 0,
                              static_cast<jint>(0xFF0000FFu), 0});
    CallVoid(kRender, "drawTriangleList", "([F[II[II)V", vertices, colours, 3, Ints({0, 1, 2}), 1);
    // The middle of the picture lies inside the triangle with corners (-1, -1), (1, -1) and (0,
    // 1).
    EXPECT_EQ(PixelAtEye(0.0f, 0.0f, -2.0f), (std::vector<uint8_t>{255, 0, 0, 255}));
    CallVoid(kRender, "drawEnd", "()V");

    // One colour pair for all vertices.
    CallVoid(kRender, "drawTriangleList", "([FIII[II)V", vertices, 3, static_cast<jint>(0xFF00FF00u), 0,
             Ints({0, 1, 2}), 1);
    // The same triangle at the same depth replaces the red one.
    EXPECT_EQ(PixelAtEye(0.0f, 0.0f, -2.0f), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(RenderDraw, TriangleListsCheckTheHostsArrays) {
    ASSERT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", material->Handle()));
    // Records the GL calls of all the attempts below, so that one check at the end shows that none
    // of them drew.
    GLRecorder recorder;
    jfloatArray vertices = Floats(std::vector<float>(14, 0.0f));
    // Three vertices of five floats need 15, and the array is one short.
    CallVoid(kRender, "drawTriangleList", "([FIII[II)V", vertices, 3, 0, 0, Ints({0, 1, 2}), 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Render.drawTriangleList: array of 14 elements, 15 needed");
    // The lengths are right this time; the index 3 is one past the last of three vertices.
    CallVoid(kRender, "drawTriangleList", "([FIII[II)V", Floats(std::vector<float>(15, 0.0f)), 3, 0, 0,
             Ints({0, 1, 3}), 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Render.drawTriangleList: face index 3 outside 0..2");
    CallVoid(kRender, "drawTriangleList", "([FIII[II)V", Floats(std::vector<float>(15, 0.0f)), 3, 0, 0, Ints({0, 1}),
             1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Render.drawTriangleList: array of 2 elements, 3 needed");
    // Two colours for each of three vertices make 6.
    CallVoid(kRender, "drawTriangleList", "([F[II[II)V", Floats(std::vector<float>(15, 0.0f)), Ints({0, 0}), 3,
             Ints({0, 1, 2}), 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Render.drawTriangleList: array of 2 elements, 6 needed");
    // More than 10000 vertices: silently nothing (the arrays are not read).
    CallVoid(kRender, "drawTriangleList", "([FIII[II)V", vertices, 10001, 0, 0, Ints({0, 1, 2}), 1);
    // The array of 14 floats is far too short for 10001 vertices, yet nothing is thrown, so the
    // limit on the count is applied before the length is checked.
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_TRUE(recorder.Named("Begin").empty());
}

TEST_F(RenderDraw, SpritesInTheirThreeColourForms) {
    // Sorting keeps the sprites in the list, where their records can be read before flush draws
    // them.
    TMaterial* sorting = MakeMaterial(tfShouldSort);
    sorting->shine = 1.0f;
    ASSERT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", sorting->Handle()));
    CallVoid(kRender, "drawBeginSprites", "(I)V", 2);
    EXPECT_EQ(DrawKind, 1);
    // The first form takes a packed colour, which is stored as it is.
    CallVoid(kRender, "drawPushSprite", "(FFFFIF)V", 0.0f, 0.0f, -3.0f, 1.0f, static_cast<jint>(0x11223344), 45.7f);
    // The second form takes a packed colour and a separate alpha that replaces the top byte: 0.5
    // turns 0x11223344 into 0x80223344.
    CallVoid(kRender, "drawPushSprite", "(FFFFIFF)V", 0.0f, 0.0f, -3.0f, 1.0f, static_cast<jint>(0x11223344), 0.5f,
             0.0f);
    CallVoid(kRender, "drawPushSprite", "(FFFFFFFFF)V", 0.0f, 0.0f, -3.0f, 1.0f, 1.0f, 0.5f, -0.001f, 0.996f, 0.0f);
    CallVoid(kRender, "drawEnd", "()V");
    // An ASSERT, because the records are read by index below.
    ASSERT_EQ(RenderManager.sprites.count, 3);
    EXPECT_EQ(RenderManager.sprites[0].colour, 0x11223344u);
    EXPECT_EQ(RenderManager.sprites[0].angle, 45) << "truncated";
    EXPECT_EQ(RenderManager.sprites[0].halfWidth, 1.0f);
    EXPECT_EQ(RenderManager.sprites[1].colour, 0x80223344u);
    // The third form takes red, green, blue and alpha as floats: 1 gives 0xFF, 0.5 gives 0x80,
    // -0.001 is held at 0 and 0.996 already gives 0xFF. Red ends up in the lowest byte.
    EXPECT_EQ(RenderManager.sprites[2].colour, 0xFF0080FFu);
    CallVoid(kRender, "flush", "()V");
    EXPECT_EQ(RenderManager.sprites.count, 0);
}

// A sprite's angle becomes an int: one that is not a finite number has none
// and no sprite is pushed; one beyond the ints is held at their ends, and its
// corners turn as that int's do.
TEST_F(RenderDraw, SpriteAnglesThatAreNotFiniteOrBeyondTheInts) {
    TMaterial* sorting = MakeMaterial(tfShouldSort);
    ASSERT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", sorting->Handle()));
    const struct {
        const char* signature;
        // Hides the different argument lists, so that every angle goes through all three
        // overloads.
        std::function<void(float)> push;
    } forms[] = {
        {"(FFFFIF)V", [&](float a) { CallVoid(kRender, "drawPushSprite", "(FFFFIF)V", 0.0f, 0.0f, -3.0f, 1.0f, -1, a); }},
        {"(FFFFIFF)V",
         [&](float a) { CallVoid(kRender, "drawPushSprite", "(FFFFIFF)V", 0.0f, 0.0f, -3.0f, 1.0f, -1, 1.0f, a); }},
        {"(FFFFFFFFF)V",
         [&](float a) {
             CallVoid(kRender, "drawPushSprite", "(FFFFFFFFF)V", 0.0f, 0.0f, -3.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, a);
         }},
    };
    // The int's largest value is 2147483647, so 3e9 is held there and -3e38 at the other end. An
    // angle within range is cut toward zero, so -45.7 becomes -45.
    const struct {
        float angle;
        bool pushed;
        int stored;
    } cases[] = {
        {std::nanf(""), false, 0}, {HUGE_VALF, false, 0}, {-HUGE_VALF, false, 0},
        {3e9f, true, INT_MAX},     {-3e38f, true, INT_MIN}, {-45.7f, true, -45},
    };
    for (const auto& form : forms) {
        for (const auto& c : cases) {
            CallVoid(kRender, "drawBeginSprites", "(I)V", 2);
            form.push(c.angle);
            CallVoid(kRender, "drawEnd", "()V");
            // The count must be right before the first record is read.
            ASSERT_EQ(RenderManager.sprites.count, c.pushed ? 1 : 0) << form.signature << " " << c.angle;
            if (c.pushed) {
                EXPECT_EQ(RenderManager.sprites[0].angle, c.stored) << form.signature << " " << c.angle;
            }
            // Empties the list, so each case counts from 0.
            CallVoid(kRender, "flush", "()V");
            EXPECT_EQ(RenderManager.sprites.count, 0);
        }
        const std::string name = form.signature;
        // The warning names the overload by its signature without the return type, as in
        // Render.drawPushSprite(FFFFIF). Three bad angles went through each overload, and they may
        // leave no more than one line.
        ExpectNonFiniteWarningAtMostOnce(("Render.drawPushSprite" + name.substr(0, name.size() - 1)).c_str());
    }
    // The corners of the ends of the ints: 2^31 - 1 = 127 and -2^31 = -128
    // modulo 360.
    for (const auto& [angle, same] : {std::pair<int, int>{INT_MAX, 127}, {INT_MIN, -128}}) {
        // Four corners with two values each.
        float corners[8], expected[8];
        SpriteCorners(angle, 2.0f, corners);
        SpriteCorners(same, 2.0f, expected);
        // Compared exactly: 2147483647 is 360 times 5965232 plus 127, so both angles must lead to
        // the very same corners. Turning the large angle into a float first would lose the
        // remainder.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(corners[k], expected[k]) << angle << " corner value " << k;
    }
}

// A sprite's place becomes its depth key in the frame's sorted list, and its
// size decides how its batch is drawn: one that is not a finite number would
// leave the records around it unsorted, and no sprite is pushed. Places far
// off but finite are pushed.
TEST_F(RenderDraw, SpritePlacesAndSizesThatAreNotFinite) {
    TMaterial* sorting = MakeMaterial(tfShouldSort);
    ASSERT_TRUE(CallBool(kRender, "DrawSetMaterial0", "(I)Z", sorting->Handle()));
    // The place and the size of a sprite that is accepted; each round spoils one of the four.
    const float good[4] = {0.0f, 0.0f, -3.0f, 1.0f};
    for (int slot = 0; slot < 4; ++slot) {
        // 3e38 is still below the largest float, about 3.4e38, and so counts as finite.
        for (float value : {std::nanf(""), HUGE_VALF, -HUGE_VALF, 3e38f}) {
            float v[4] = {good[0], good[1], good[2], good[3]};
            v[slot] = value;
            const bool pushed = std::isfinite(value);
            CallVoid(kRender, "drawBeginSprites", "(I)V", 2);
            CallVoid(kRender, "drawPushSprite", "(FFFFIF)V", v[0], v[1], v[2], v[3], -1, 0.0f);
            CallVoid(kRender, "drawPushSprite", "(FFFFIFF)V", v[0], v[1], v[2], v[3], -1, 1.0f, 0.0f);
            CallVoid(kRender, "drawPushSprite", "(FFFFFFFFF)V", v[0], v[1], v[2], v[3], 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
            CallVoid(kRender, "drawEnd", "()V");
            // All three overloads push or none does, so they have to share the same rule.
            EXPECT_EQ(RenderManager.sprites.count, pushed ? 3 : 0) << "slot " << slot << " value " << value;
            CallVoid(kRender, "flush", "()V");
        }
    }
    // A refused sprite throws nothing; the host's frame goes on.
    EXPECT_EQ(testhost::TakeException(), "");
    // Whatever the refusals printed is dropped here and does not reach another test.
    testhost::TakePrintedLines();
}

TEST_F(RenderDraw, TilesShiftHalfAPixelOnDirectX8) {
    // The material handle is 0, which gives the same exception as in DrawSetMaterial.
    CallVoid(kRender, "DrawTile", "(FFFFFIIFFFF)V", 1.0f, 2.0f, 3.0f, 4.0f, -5.0f, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object TMaterial is corrupted");
    CallVoid(kRender, "DrawTile", "(FFFFFIIFFFF)V", 1.0f, 2.0f, 3.0f, 4.0f, -5.0f, material->Handle(), -1, 0.0f,
             0.0f, 1.0f, 1.0f);
    // The tile starts at (1, 2) and is 3 wide and 4 high, so the far corner is (4, 6), with no
    // shift on this renderer.
    EXPECT_EQ(DrawScratch[3].x, 4.0f);
    EXPECT_EQ(DrawScratch[3].y, 6.0f);
    EXPECT_EQ(DrawMode, -1);
    WvkTest_ForceRenderer("DirectX8");
    // Begin has to run again for the new renderer's name to count, and PostPreRenders follows it
    // as in SetUp.
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
    testhost::TakePrintedLines();
    CallVoid(kRender, "DrawTile", "(FFFFFIIFFFF)V", 1.0f, 2.0f, 3.0f, 4.0f, -5.0f, material->Handle(), -1, 0.0f,
             0.0f, 1.0f, 1.0f);
    // Half a pixel is taken from both coordinates: 1 becomes 0.5 and 2 becomes 1.5.
    EXPECT_EQ(DrawScratch[0].x, 0.5f);
    EXPECT_EQ(DrawScratch[0].y, 1.5f);
}

TEST_F(RenderDraw, LinesByTheirFlags) {
    GLRecorder recorder;
    CallVoid(kRender, "drawLines", "([FIFIII)V", Floats({0, 0, -2}), 1, 2.0f, -1, 0, 0);
    EXPECT_TRUE(recorder.Named("Begin").empty()) << "fewer than two points";
    CallVoid(kRender, "drawBeginLines", "(I)V", 2);
    CallVoid(kRender, "drawLines", "([FIFIII)V", Floats({0, 0, -2, 1, 0, -2, 1, 1, -2}), 3, 2.0f, -1, 0, 3);
    // The flags 3 include bit 1. The recorder writes GL constants as hex, and 0x3 is
    // GL_LINE_STRIP.
    EXPECT_EQ(recorder.Count("Begin(0x3)"), 1) << "bit 1: a strip";
    EXPECT_EQ(recorder.Count("LineWidth(2)"), 1);
    // 0xB20 is GL_LINE_SMOOTH.
    EXPECT_EQ(recorder.Count("Enable(0xB20)"), 1) << "smooth";
    CallVoid(kRender, "drawLines", "([FIFIII)V", Floats({0, 0, -2, 1, 0, -2}), 2, 2.0f, -1, 0, 4);
    // The flags 4 are bit 2 alone, and 0x2 is GL_LINE_LOOP.
    EXPECT_EQ(recorder.Count("Begin(0x2)"), 1) << "bit 2: a loop";
    // Two points need six floats. The array from the first call was long enough for its single
    // point, which was passed over without an exception.
    CallVoid(kRender, "drawLines", "([FIFIII)V", Floats({0, 0, -2}), 2, 2.0f, -1, 0, 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Render.drawLines: array of 3 elements, 6 needed");
    CallVoid(kRender, "drawEnd", "()V");
    EXPECT_EQ(recorder.Count("LineWidth(1)"), 2) << "set by drawBeginLines, restored by drawEnd";
}

TEST_F(RenderDraw, TheLockedVertexArray) {
    // Element 12 is the translation along x, so the view moves every point by 5.
    Camera.worldView.m[12] = 5.0f;
    CallVoid(kRender, "vertexArraysTransformAndLock", "([FI)V", Floats({1, 2, 3}), 2);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Render.vertexArraysTransformAndLock: array of 3 elements, 6 needed");
    jfloatArray points = Floats({1, 2, 3, 4, 5, 6});
    CallVoid(kRender, "vertexArraysTransformAndLock", "([FI)V", points, 2);
    EXPECT_TRUE(gl.IsEnabled(GL_VERTEX_ARRAY));
    // GL is asked for the pointer, because the transformed points lie in native memory that Java
    // does not see.
    GLfloat* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, reinterpret_cast<GLvoid**>(&pointer));
    ASSERT_NE(pointer, nullptr);
    // The first x is 1, and the camera adds 5.
    EXPECT_EQ(pointer[0], 6.0f) << "transformed by the camera";
    CallVoid(kRender, "vertexArraysUnLock", "()V");
    EXPECT_FALSE(gl.IsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(Read(points), (std::vector<float>{1, 2, 3, 4, 5, 6})) << "released without copying back";
    // The camera is a global that TearDown does not reset, so the test puts the view back itself.
    Camera.worldView.SetIdentity();
}

TEST_F(RenderDraw, TheInverseViewAndStateNatives) {
    Camera.worldView.m[12] = 5.0f;
    jfloatArray points = Floats({1, 1, 1});
    CallVoid(kRender, "transform3fInv", "([FI)V", points, 0);
    // With a count of 0 no point is touched, but the inverse now matches the moved camera.
    EXPECT_EQ(Read(points), (std::vector<float>{1, 1, 1})) << "n 0 only refreshes the inverse";
    CallVoid(kRender, "transform3fInv", "([FI)V", points, 1);
    // The inverse takes the 5 away again, 1 - 5 = -4. Here the result is written back into the
    // host's array, unlike with the locked vertices.
    EXPECT_EQ(Read(points), (std::vector<float>{-4, 1, 1}));
    Camera.worldView.SetIdentity();
    // Blending is switched on first, so that clearStates has something to switch off.
    gl.Enable(GL_BLEND);
    CallVoid(kRender, "clearStates", "()V");
    EXPECT_FALSE(gl.IsEnabled(GL_BLEND));
    EXPECT_FALSE(gl.IsEnabled(GL_DEPTH_TEST));
    CallVoid(kRender, "prepareStates", "()V");
    EXPECT_TRUE(gl.IsEnabled(GL_DEPTH_TEST));
    CallVoid(kRender, "enableFog", "(Z)V", JNI_TRUE);
    EXPECT_EQ(RenderManager.fogEnabled, 1);
    // Fog is turned off again so that it does not affect later drawing.
    CallVoid(kRender, "enableFog", "(Z)V", JNI_FALSE);
    CallVoid(kRender, "drawBeginTriangleLists", "(I)V", 0);
    // Created after drawBeginTriangleLists, so it records only what drawEnd does.
    GLRecorder recorder;
    CallVoid(kRender, "drawEnd", "()V");
    EXPECT_TRUE(recorder.calls.empty()) << "drawEnd after triangle lists does nothing";
    CallVoid(kRender, "shadows", "()V");
    CallVoid(kRender, "flush", "()V");
}

}  // namespace

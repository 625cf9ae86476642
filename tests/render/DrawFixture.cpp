#include "DrawFixture.h"

#include "GLRecorder.h"

#include "effects/CloudBalls.h"
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "render/pbuffer/PBuffer.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/TextureState.h"

#include <cstring>
#include <cstdio>

namespace drawtest {

// SetUp overwrites this with a fresh Ground, so a test has to make its changes after SetUp has
// run.
Ground TheGround;

// Returns false when no format fits or the pbuffer cannot be made. On success pb holds the
// pbuffer, its DC and context, and a texture of the same size; DestroyPbuffer gives them back. The
// host's context has to be current, as it is recorded as the main pair and owns the new texture.
bool MakePbuffer(TPBuffer& pb, int width, int height, uint32_t flags) {
    const bool toTexture = (flags & TPBuffer::kRenderToTexture) != 0;
    const int formatAttributes[] = {WGL_DRAW_TO_PBUFFER_ARB, 1, toTexture ? WGL_BIND_TO_TEXTURE_RGBA_ARB : WGL_SUPPORT_OPENGL_ARB, 1,
                                    WGL_DEPTH_BITS_ARB, 24, WGL_STENCIL_BITS_ARB, 8, 0};
    int format = 0;
    unsigned int count = 0;
    // The choice can succeed and still find nothing, so the count is checked as well as the
    // result.
    if (!GLProcs.wglChoosePixelFormatARB ||
        !GLProcs.wglChoosePixelFormatARB(wglGetCurrentDC(), formatAttributes, nullptr, 1, &format, &count) ||
        count == 0) {
        return false;
    }
    const int toTextureAttributes[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB,
                                       WGL_TEXTURE_2D_ARB, 0};
    pb = TPBuffer();
    pb.mainDC = wglGetCurrentDC();
    pb.mainRC = wglGetCurrentContext();
    pb.pbuffer = GLProcs.wglCreatePbufferARB(pb.mainDC, format, width, height, toTexture ? toTextureAttributes : nullptr);
    if (!pb.pbuffer) return false;
    pb.pbufferDC = GLProcs.wglGetPbufferDCARB(pb.pbuffer);
    pb.pbufferRC = wglCreateContext(pb.pbufferDC);
    // Has to happen before the pbuffer's context is first made current, or the sharing is refused
    // and the texture made below is unknown there.
    wglShareLists(pb.mainRC, pb.pbufferRC);
    pb.width = width;
    pb.height = height;
    pb.flags = flags | TPBuffer::kRGBA;
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pb.colourTexture = texture;
    pb.boundAsTexture = 1;
    pb.BindTexture(0);
    return true;
}

void DestroyPbuffer(TPBuffer& pb) {
    if (!pb.pbuffer) return;
    wglDeleteContext(pb.pbufferRC);
    GLProcs.wglReleasePbufferDCARB(pb.pbuffer, pb.pbufferDC);
    GLProcs.wglDestroyPbufferARB(pb.pbuffer);
    const GLuint texture = pb.colourTexture;
    gl.DeleteTextures(1, &texture);
    pb = TPBuffer();
}

// Puts the eye at the origin looking down -z, with world and eye space the same, so tests can give
// vertices straight in eye space. The near and far distances are set both in Camera and in the
// frustum and have to agree.
void SetEyeView(int width, int height) {
    TCamera& c = Camera;
    c.worldView.SetIdentity();
    c.virtView.SetIdentity();
    c.positionF = Vec3f{0.0f, 0.0f, 0.0f};
    c.relPosition = Vec3f{0.0f, 0.0f, 0.0f};
    c.virtOrigin = Vec3f{0.0f, 0.0f, 0.0f};
    c.farDistance = 100.0f;
    c.nearDistance = 1.0f;
    c.worldMode = 0;
    c.uniformScale = 1.0f;
    c.uniformOffset = 0.0f;
    gl.Viewport(0, 0, width, height);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // The half height of 0.75 at distance 1 is what AtEye divides by, so change both together. At
    // z = -10 the view spans x from -10 to 10 and y from -7.5 to 7.5.
    gl.Frustum(-1.0, 1.0, -0.75, 0.75, 1.0, 100.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
}

std::string PrintTo(const Pixel& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
    return text;
}

namespace {

// Counts its calls so that a test can check how often the fog was asked for.
uint32_t FogAt(const Vec3f&) {
    ++TheGround.fogCalls;
    return TheGround.fog;
}
int Visible(const Vec3f&, float) { return TheGround.visible; }
// Meets the ray with the level plane at TheGround.height. Level and rising rays miss, which also
// keeps the division from zero, and so does a start below the plane, where t is negative. From z =
// 10 with direction.z = -0.5 and height 0, t is 20. On a miss out is left as it was.
int RayHit(const Vec3f& start, const Vec3f& direction, Vec3f& out) {
    if (!TheGround.hits || direction.z >= 0.0f) return 0;
    const float t = (TheGround.height - start.z) / direction.z;
    if (t < 0.0f) return 0;
    out.SetXYZ(start.x + direction.x * t, start.y + direction.y * t, TheGround.height);
    return 1;
}
// The plane as a, b, c, d with ax + by + cz + d = 0: height 5 gives 0, 0, 1, -5, which is zero at
// z = 5 and positive above it.
void EquationAt(float, float, float* plane, int) {
    plane[0] = 0.0f;
    plane[1] = 0.0f;
    plane[2] = 1.0f;
    plane[3] = -TheGround.height;
}
const LandPointLight* PointLightAt(const Vec3f&, float, float* weight) {
    if (weight) *weight = TheGround.lightWeight;
    return TheGround.light;
}
TPBuffer* Pbuffer() { return TheGround.pbuffer; }

}  // namespace

// The program is left bound, and its name is the caller's to delete.
unsigned LoadVertexProgram(const char* text) {
    GLuint name = 0;
    GLProcs.glGenProgramsARB(1, &name);
    GLProcs.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, name);
    GLProcs.glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                               static_cast<GLsizei>(std::strlen(text)), text);
    return name;
}

// The base class goes first because the steps after it make GL calls. The clear goes last, so that
// a test starts from a black screen whatever the steps before it drew.
void DrawTest::SetUp() {
    HostContextTest::SetUp();
    CurEnv = nullptr;
    TheGround = Ground();
    RenderLand = RenderLandServices{FogAt, Visible, RayHit, EquationAt, PointLightAt, Pbuffer};
    GLRecorder::InstallExtensionRecorders();
    PrintedLines([] { RenderManager.Begin(32, 24); });

    SetEyeView(kWidth, kHeight);

    SunState = SunStateRec{};
    // sunLight is the way the light travels, straight down, and toSun is its opposite; keep the
    // two opposed when changing either.
    SunState.sunLight = SunState.sunLightRaw = Vec3f{0.0f, 0.0f, -1.0f};
    SunState.toSun = Vec3f{0.0f, 0.0f, 1.0f};
    SunState.sunAmbient = 0.5f;
    SunState.sunDiffuse = 1.0f;
    for (float& channel : SunState.sunColour) channel = 1.0f;

    TexUploadOptions = kUploadFull32Bit;
    PendingTexFlags = 0;
    TextureDeleteEnabled = 1;
    RenderManager.fogEnabled = 0;
    RenderManager.vaMeshMode = 0;
    RenderManager.material = nullptr;
    RenderManager.frameCounter = 1;
    LandPassCode = 0;
    LandLoaded = 0;
    SetFlagWord(0);
    RenderManager.PrePreRenders();
    RenderManager.PostPreRenders();
    ClearScreen(0.0f, 0.0f, 0.0f);
}

void DrawTest::TearDown() {
    TRenderManager& rm = RenderManager;
    VAMeshes_End();
    rm.sortedList.count = rm.sortedFaces.count = rm.sprites.count = 0;
    rm.shadowFaces.count = rm.shadowQuads.count = rm.pendingSpecular.count = 0;
    rm.material = nullptr;
    rm.drawMatrixClass = 1;
    rm.vaMeshMode = 0;
    rm.vaObjects.count = 0;
    rm.instances = TRenderManager::InstanceArray();
    rm.receiverStencilRef = 0;
    rm.casterEyeIdentity = 1;
    rm.particlePass = 0;
    PrintedLines([] { ObjectVACache_Clear(); });
    rm.vaCacheState = 0;
    CurrentCloudBalls = nullptr;
    PrecipitationRequest = 0;
    LandLoaded = 0;
    LandPassCode = 0;
    DrawKind = -1;
    DrawMode = 0;
    // Released only after the lists, the current material and the vertex array cache have been
    // emptied above, so those are not left holding objects that are gone.
    for (GObj* object : held) object->Release();
    held.clear();
    RenderLand = LandscapeServices;
    HostContextTest::TearDown();
}

// Writes the word to the slider, has the render flags worked out again, then copies the result
// into glState. The copy has to come last, or glState would keep the flags from before.
void DrawTest::SetFlagWord(uint32_t word) {
    RenderManager.sliderTexFlags->flags = static_cast<int32_t>(word);
    RenderManager.ComputeRenderFlags();
    RenderManager.glState.flags = RenderFlags;
}

void DrawTest::SetSlider(const char* which, int state) {
    TRenderManager& rm = RenderManager;
    const std::string name = which;
    TSliderStates* s = name == "Shadows"           ? rm.sliderShadows
                       : name == "Specular"        ? rm.sliderSpecular
                       : name == "LandDetails"     ? rm.sliderLandDetails
                       : name == "LandShading"     ? rm.sliderLandShading
                       : name == "Effects"         ? rm.sliderEffects
                       : name == "HardwareShaders" ? rm.sliderHardwareShaders
                                                   : nullptr;
    // An unknown name ends here with a failure, before the null pointer is used.
    ASSERT_NE(s, nullptr) << which;
    s->current = state;
}

// The lowest byte of rgba is red and the highest alpha, so 0xFF0000FF is opaque red. The texture
// is recorded in held and released by TearDown, so the caller does not release it.
TTexture2D* DrawTest::Texture(uint32_t rgba, int w, int h) {
    auto* t = new TTexture2D;
    held.push_back(t);
    t->width = w;
    t->height = h;
    t->TexImageFlags = kTexKindRGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(rgba >> (8 * (i % 4)));
    t->Upload(pixels.data(), nullptr);
    return t;
}

// Word i makes layer i with a texture of its own in the one colour, and sets bit i of
// presentLayers: two words give 3. Words beyond kLayers are ignored.
TMaterial* DrawTest::Material(std::vector<uint32_t> layerWords, uint32_t flags, uint32_t texel) {
    auto* m = new TMaterial;
    held.push_back(m);
    for (size_t i = 0; i < layerWords.size() && i < TMaterial::kLayers; ++i) {
        auto* layer = new MaterialLayer;
        layer->texFlags = layerWords[i];
        layer->SetTexture(Texture(texel));
        m->layers[i] = layer;
        m->presentLayers |= 1u << i;
    }
    m->visibleLayers = m->presentLayers;
    m->flags = flags;
    return m;
}

void DrawTest::ClearScreen(float r, float g, float b) {
    gl.ClearColor(r, g, b, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Finish makes sure the drawing has reached the buffer before it is read directly. Rows are kWidth
// pixels of 4 bytes, starting from the bottom one; x and y have to lie inside the screen.
Pixel DrawTest::At(int x, int y) {
    gl.Finish();
    const unsigned char* p = WvkTest_ColorBuffer() + 4 * (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x));
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Projects an eye-space point as SetEyeView's frustum does, so z has to be negative. For (5, 0,
// -10) nx is 0.5 and ny is 0: three quarters across and half way up. A point exactly on the right
// or top edge falls one pixel outside.
Pixel DrawTest::AtEye(float x, float y, float z) {
    const float nx = x / -z;
    const float ny = y / -z / 0.75f;
    return At(static_cast<int>((nx + 1.0f) * 0.5f * kWidth), static_cast<int>((ny + 1.0f) * 0.5f * kHeight));
}

// With x0 < x1 and y0 < y1 the corners run anticlockwise as the eye sees them, which matters once
// faces are culled.
std::vector<TRenderTriangleVertex> DrawTest::Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour,
                                                  uint32_t secondary) {
    return {V(x0, y0, z, colour, secondary, 0, 0), V(x1, y0, z, colour, secondary, 1, 0),
            V(x1, y1, z, colour, secondary, 1, 1), V(x0, y1, z, colour, secondary, 0, 1)};
}

}  // namespace drawtest

// The end-of-frame flush: what had to wait for the opaque world. The shadow
// volumes, the shadow quads drawn into the landscape's pbuffer and projected
// back onto the scene, the sorted list with the smoke's self-shadows and the
// deferred specular, the precipitation; then the frame's lists are empty.
#include "effects/CloudBalls.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "land/LandState.h"
#include "render/flush/Flush.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/pbuffer/PBuffer.h"
#include "render/shadows/ShadowQuadLayers.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <cmath>
#include <exception>

namespace {

// Walks the shadow-quad groups: a header slot (vertex count in the colour
// field, the layer's number in the secondary field) and its vertices.
template <class F>
void ForEachGroup(F f) {
    // A header with count 4 at slot 0 owns slots 1 to 4, and the next header is at slot 5.
    TArray<TRenderTriangleVertex>& quads = RenderManager.shadowQuads;
    for (int at = 0; at < quads.count;) {
        const TRenderTriangleVertex& header = quads.data[at];
        const int n = static_cast<int>(header.colour);
        // A count that is negative or runs past the array ends the walk, since the place of the
        // next header can no longer be known.
        if (n < 0 || at + 1 + n > quads.count) break;
        f(ShadowQuadLayers::Layer(header.secondary), quads.data + at + 1, n);
        at += 1 + n;
    }
}

// Stage A: the shadow quads into the pbuffer, which is cleared white first.
void ShadowQuadsIntoPbuffer(TPBuffer* pbuffer) {
    TRenderManager& rm = RenderManager;
    CheckGLError("pBuf11a");
    pbuffer->BindTexture(0);
    float modelView[16], projection[16];
    // The matrices are read before the pbuffer is activated and loaded after it, so that the quads
    // land in its image where the scene's camera would put them.
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelView);
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    CheckGLError("pBuf1b");
    pbuffer->Activate(1);
    CheckGLError("pBuf1c");
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(projection);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(modelView);
    CheckGLError("pBuf1d");

    rm.ResetDynamicFlags();
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_COLOR_SUM_EXT);
    gl.ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    rm.ResetDynamicFlags();
    rm.glState.EnableFog(0);
    const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
    gl.Disable(GL_CULL_FACE);
    ForEachGroup([&](const MaterialLayer* layer, const TRenderTriangleVertex* v, int n) {
        // A group without a layer keeps whatever layer state the group before it left.
        if (layer) rm.ApplyLayer(layer);
        // Without depth writes, overlapping quads do not hide one another in the image. The old
        // alpha-test level is cleared before the test is switched on.
        rm.SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~kTfAlphaTestLevelMask) | tfTestA | tfTestZ |
                       tfNoWriteZ);
        rm.glState.EnableOffset(1);
        gl.Begin(GL_QUADS);
        for (int i = 0; i < n; ++i) {
            gl.Color4ubv(reinterpret_cast<const GLubyte*>(&v[i].colour));
            gl.TexCoord2f(v[i].u, v[i].v);
            gl.Vertex3f(v[i].x, v[i].y, v[i].z);
        }
        gl.End();
    });
    if (culling) gl.Enable(GL_CULL_FACE);
    pbuffer->Activate(0);
    rm.ResetDynamicFlags();
}

// Stage C: the pbuffer's image laid over the scene at each pixel's own
// screen position, darkening by each group's strength.
void ShadowQuadsOntoScene(TPBuffer* pbuffer) {
    TRenderManager& rm = RenderManager;
    pbuffer->BindTexture(1);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(GL_TEXTURE);
    gl.PushMatrix();
    // Takes clip space to texture space: 0.5 x + 0.5 w, divided by q = w, maps -1..1 to 0..1, so x
    // / w = -0.5 reads the image at 0.25.
    Matrix4f toScreen;
    toScreen.SetIdentity();
    toScreen.m[0] = toScreen.m[5] = 0.5f;
    toScreen.m[12] = toScreen.m[13] = 0.5f;
    Matrix4f texture;
    texture.Mul(toScreen, rm.projection);
    gl.LoadMatrixf(texture.m);
    gl.MatrixMode(GL_MODELVIEW);
    static const GLfloat kPlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static const GLenum kCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum kGen[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    // Unit planes copy the vertex position itself into s, t, r and q. The texture matrix then
    // projects it, so no texture coordinates are sent with the quads.
    for (int i = 0; i < 4; ++i) {
        gl.TexGeni(kCoords[i], GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        gl.TexGenfv(kCoords[i], GL_OBJECT_PLANE, kPlanes[i]);
        gl.Enable(kGen[i]);
    }
    rm.SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~(tfNoTexture | tfTestA)) | tfNoWriteZ | tfBlend);
    gl.DepthFunc(GL_LEQUAL);
    rm.glState.EnableOffset(1);
    rm.glState.EnableFog(0);
    // A pixel is darkened while its stencil is 0, and drawing it inverts that value. A second quad
    // over the same pixel then fails the test, so overlapping shadows do not add up.
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, 0, 0xFFFFFFFFu);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    gl.Enable(GL_COLOR_SUM_EXT);
    // The sun's strength caps the shadow: a byte of 128 gives A = 255 x 128 >> 8 = 127.
    const uint32_t A = (255u * ColorToByte(SunState.sunDiffuse * 0.5f)) >> 8;
    // The scene's colour is multiplied by the incoming one, so white leaves it as it was.
    gl.BlendFunc(GL_ZERO, GL_SRC_COLOR);
    const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
    gl.Disable(GL_CULL_FACE);
    // One Begin spans the groups, which works because nothing inside changes state other than the
    // current colours.
    gl.Begin(GL_QUADS);
    ForEachGroup([&](const MaterialLayer*, const TRenderTriangleVertex* v, int n) {
        // An empty group has no first vertex to read the strength from.
        if (n < 1) return;
        // The strength is in the first vertex, not in the header, whose secondary field holds the
        // layer's number.
        const uint32_t strength = v[0].secondary & 0xFFu;
        // Strength 200 with A = 127 gives w = 99 and rest = 156. With a modulating texture
        // environment a white texel yields 99 + 156 = 255 (no change), a black one 156, so w is
        // the most that can be taken away.
        const GLubyte w = static_cast<GLubyte>((strength * A) >> 8);
        const uint8_t rest[3] = {static_cast<uint8_t>(255 - w), static_cast<uint8_t>(255 - w),
                                 static_cast<uint8_t>(255 - w)};
        gl.Color4ub(w, w, w, 255);
        SecondaryColour(rest);
        for (int i = 0; i < n; ++i) gl.Vertex3f(v[i].x, v[i].y, v[i].z);
    });
    gl.End();
    // The secondary colour is current GL state and would otherwise be added to later drawing that
    // has the colour sum enabled.
    SecondaryColour(0u);
    // Left on, coordinate generation would override the texture coordinates that the sorted list
    // sends next.
    for (GLenum gen : kGen) gl.Disable(gen);
    gl.MatrixMode(GL_TEXTURE);
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
    gl.PopMatrix();
    gl.Disable(GL_STENCIL_TEST);
    rm.glState.EnableOffset(0);
    if (culling) gl.Enable(GL_CULL_FACE);
    rm.ResetDynamicFlags();
}

}  // namespace

int TRenderManager::SortedListRenderAndFlush() {
    int result = 0;
    // The producers add quads only while the pbuffer exists; without it (a
    // map unloaded since) they are dropped rather than drawn over the frame.
    TPBuffer* pbuffer = RenderLand.pbuffer();
    const bool quads = shadowQuads.count > 0 && pbuffer;
    if (quads) ShadowQuadsIntoPbuffer(pbuffer);

    if (sortedList.count > 0) {
        sortPairs.count = 0;
        // Records past the capacity of sortPairs get no pair and are not drawn, because
        // DrawSortedList walks the pairs.
        for (int i = 0; i < sortedList.count && i < sortPairs.capacity; ++i) {
            // The pair holds the record's index, so sorting moves small pairs and leaves
            // sortedList in its own order.
            sortPairs.data[sortPairs.count++] = FloatKeyPair{sortedList[i]->key, i};
        }
        SortFloatKeyPairs(sortPairs.data, sortPairs.count);
        Vec3f L;
        Vec3f toSun = SunState.sunLight;
        toSun.Negate();
        view.TransformVector(toSun, L);
        // A vector shorter than 0.001 is left as it is, which avoids dividing by a length near
        // zero.
        if (L.LengthSq() > 0.001f * 0.001f) L.Normalize();
        // This has to run between the sort and the draw: it overwrites the sprites' colour words,
        // which DrawSortedList then reads.
        if (LandRenderPass() == 0 && SliderState(sliderEffects, 1) == 2) SpriteSelfShadows(L);
    }

    // The shadows go on before the sorted list, so they darken what is already in the frame and
    // not the transparent records drawn after them.
    if (quads) ShadowQuadsOntoScene(pbuffer);
    shadowQuads.count = 0;
    ShadowQuadLayers::Clear();

    if (sortedList.count > 0) {
        result = DrawSortedList();
        if (PrecipitationRequest) {
            // The last deferred specular may have left the equal-depth test and additive blending
            // on, so both are removed here.
            SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~(tfTestZEqual | tfBlendAdd | tfTestA)) |
                        tfNoTexture | tfTestZ | tfBlend);
            RenderPrecipitation();
            PrecipitationRequest = 0;
        }
    }
    // The lists are emptied together and after the draw, since the deferred specular refers to its
    // faces by their index in sortedFaces.
    sortedList.count = 0;
    sortedFaces.count = 0;
    sprites.count = 0;
    return result;
}

int TRenderManager::RenderFlush() {
    // Names the step about to run, so that the handlers below can report which one threw. An
    // exception ends the flush with result 0 and does not reach the caller.
    const char* stage = "ResetDynamicFlags()";
    try {
        ResetDynamicFlags();
        stage = "RenderShadows()";
        RenderShadows();
        stage = "SortedListRenderAndFlush()";
        const int result = SortedListRenderAndFlush();
        stage = "RenderFog2D()";
        RenderFog2D();
        return result;
    } catch (const std::exception&) {
        ErrWarning("!!! RenderFlush() exception due: %s", stage);
    } catch (...) {
        ErrWarning("!!! RenderFlush() exception due: %s", stage);
    }
    return 0;
}

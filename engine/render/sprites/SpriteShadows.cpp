// The ground shadows of a sprite batch (smoke): a stretched square per sprite
// on the terrain plane under the batch's shadow caster, into the landscape's
// pbuffer through the shadow-quad list, or drawn at once with a stipple.
#include "foundation/math/TransformPoints.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "render/shadows/ShadowQuadLayers.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <cmath>

namespace {

// Serves twice: directly as texture coordinates, and mapped by 2 * x - 1 to the offsets -1 and 1
// from the square's centre.
const float kSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

void TRenderManager::DrawSpriteShadows(TSprite* first, int count) {
    TMaterial* m = material;
    const Vec3f& L = SunState.sunLight;
    // The light must fall by at least 0.05 per unit of length, which also keeps the later
    // divisions by -L.z away from zero.
    if (!m || count < 1 || SliderState(sliderShadows, 1) == 0 || (m->flags & tfSpriteLight) || -L.z < 0.05f) return;
    TPBuffer* pbuffer = RenderLand.pbuffer();
    const bool direct = !pbuffer && (RenderFlags & kRfPolygonStipple);
    if (!pbuffer && !direct) return;

    const Vec3f start{casterCentre.x + Camera.virtOrigin.x, casterCentre.y + Camera.virtOrigin.y, casterCentre.z};
    Vec3f hit{0.0f, 0.0f, 0.0f};
    // The whole batch hangs on one ray from the caster's centre: its hit point supplies the fog,
    // the lamp test and the plane for every sprite.
    if (!RenderLand.rayHit(start, L, hit)) return;
    if (casterCentre.z + casterRadius - hit.z > 800.0f) return;
    float weight = 0.0f;
    if (RenderLand.pointLightAt(hit, 0.0f, &weight) && weight > 0.1f) return;

    if (direct) glState.EnableFog(0);
    int fogAmount = fogEnabled ? static_cast<int>(RenderLand.fogAt(hit) >> 24) : 0;
    if (direct) fogAmount *= 2;
    // Fog thins the shadow. Drawn at once it counts double, so a fog of 127 leaves a shade of 1
    // and 128 leaves -1, which ends the call.
    const int shade = 255 - fogAmount;
    if (shade < 0) return;

    const MaterialLayer* layer = m->layers[0];
    // The corners carry plain 0 to 1 texture coordinates, so the layer must use them as they are.
    if (!layer || (layer->texFlags & tfBlendAdd) || !(layer->texFlags & tfIdentityCoords)) return;
    bool stippled = false;
    GLboolean culling = GL_FALSE;
    if (direct) {
        ApplyLayer(layer);
        SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~kTfAlphaTestLevelMask) | tfTestA | tfTestZ | tfNoWriteZ);
        glState.EnableOffset(1);
        gl.Color4f(0.0f, 0.0f, 0.0f, 0.4f);
        // Culling is turned off so that the squares show whichever way they wind, and is put back
        // at the end if it was on.
        culling = gl.IsEnabled(GL_CULL_FACE);
        gl.Disable(GL_CULL_FACE);
        uint32_t colour = ShadowColourFor(true);
        stippled = EnableStippleFor(&colour);
    }

    // The square stretched along the light.
    const float flat = std::sqrt(L.x * L.x + L.y * L.y);
    // Light from straight above has no ground direction, so the x axis stands in for it.
    const float bx = flat > 0.0f ? L.x / flat : 1.0f;
    const float by = flat > 0.0f ? L.y / flat : 0.0f;
    // The lower the sun, the longer the square: L = (0.8, 0, -0.6) stretches it by 1.33, while
    // (0.6, 0, -0.8) gives 0.75 and is held at 1.
    const float stretch = std::max(1.0f, flat / -L.z);
    float plane[4];
    RenderLand.equationAt(hit.x, hit.y, plane, 1);
    if (plane[2] == 0.0f) plane[2] = 1.0f;

    // Room for four corners per sprite is made here, because the loop writes without checking.
    ReserveShadowVertices(TreeShadowVertices, 4 * count);
    TreeShadowVertices.count = 0;
    for (int i = 0; i < count; ++i) {
        const TSprite& s = first[i];
        const float size = s.halfWidth;
        const float ground = -(plane[0] * s.cx + plane[1] * s.cy + plane[3]) / plane[2];
        const float e = s.cz - ground + 0.25f;
        // Following the light for e / -L.z drops a point by e. With e = 6 and L = (0.8, 0, -0.6)
        // that is 10 units along the light and 8 across the ground; three quarters of the
        // half-width are added to it.
        const float reach = 0.75f * size + e / -L.z;
        const float centreX = s.cx + reach * L.x;
        const float centreY = s.cy + reach * L.y;
        // The shadow weakens with height: at e = 40 it keeps 90 percent of the sprite's alpha, and
        // at 400 none.
        float alpha = (1.0f - 0.0025f * std::fabs(e)) * static_cast<float>(s.colour >> 24);
        int a = ColorToByte(direct ? alpha * 0.66f / 255.0f : alpha / 255.0f);
        if (direct && shade < 252) a = a * shade / 256;
        // Faint sprites are dropped as whole squares, so the vertex count stays a multiple of 4 as
        // GL_QUADS and the i % 4 test below need.
        if (a <= 3) continue;
        const uint32_t colour = static_cast<uint32_t>(a) << 24;
        const uint32_t second = direct ? 0u : static_cast<uint32_t>(fogEnabled ? shade : 255);
        for (int k = 0; k < 4; ++k) {
            const float ca = 2.0f * kSquare[k][0] - 1.0f;
            const float cc = 2.0f * kSquare[k][1] - 1.0f;
            // (bx, by) runs along the light and (-by, bx) across it; the stretch applies to the
            // first alone.
            const float x = centreX + (stretch * ca * bx - cc * by) * size;
            const float y = centreY + (cc * bx + stretch * ca * by) * size;
            const float z = -(plane[0] * x + plane[1] * y + plane[3]) / plane[2] + 0.25f;
            TreeShadowVertices.data[TreeShadowVertices.count++] =
                TRenderTriangleVertex{x, y, z, 1.0f, colour, second, kSquare[k][0], kSquare[k][1]};
        }
    }
    const int vertices = TreeShadowVertices.count;
    if (vertices > 0) {
        // Moves the corners to eye space, which is why the direct path loads an identity
        // modelview.
        TransformPointsStrided(view, &TreeShadowVertices.data[0].x, sizeof(TRenderTriangleVertex), vertices);
    }
    if (!direct) {
        if (vertices > 0) {
            // The list must hold the header as well as the corners; growing by a quarter on top of
            // that makes later resizes rarer.
            if (shadowQuads.count + vertices + 9 >= shadowQuads.capacity) {
                shadowQuads.Resize(shadowQuads.capacity * 5 / 4 + 9 + vertices);
            }
            TRenderTriangleVertex& header = shadowQuads.data[shadowQuads.count++];
            header = TRenderTriangleVertex{};
            // The header is an ordinary vertex slot put to another use: its colour field holds the
            // number of vertices that follow and its secondary field the layer's number.
            header.colour = static_cast<uint32_t>(vertices);
            header.secondary = ShadowQuadLayers::Keep(layer);
            for (int i = 0; i < vertices; ++i) shadowQuads.data[shadowQuads.count++] = TreeShadowVertices.data[i];
        }
        return;
    }
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Begin(GL_QUADS);
    for (int i = 0; i < vertices; ++i) {
        const TRenderTriangleVertex& v = TreeShadowVertices.data[i];
        // The four corners of a square share one colour, so it is sent with the first.
        if (i % 4 == 0) gl.Color4ubv(reinterpret_cast<const GLubyte*>(&v.colour));
        gl.TexCoord2f(v.u, v.v);
        gl.Vertex3f(v.x, v.y, v.z);
    }
    gl.End();
    gl.PopMatrix();
    if (stippled) gl.Disable(GL_POLYGON_STIPPLE);
    if (culling) gl.Enable(GL_CULL_FACE);
    glState.EnableOffset(0);
}

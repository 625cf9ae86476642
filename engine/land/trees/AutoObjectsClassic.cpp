// The auto-placed trees on the classic path: the ring filled over the
// level-0 grid, and the trees drawn in immediate mode in three sub-passes
// (ground shadows, trunks, leaf crowns) with their level of detail by
// distance and size.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "land/trees/AutoObjects.h"
#include "land/trees/TreeModel.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

// Fills only the cells whose count is still -1, so without a reset repeated calls leave built
// cells as they are. A cell that received no trees holds 0 and is not tried again, while a cell
// with a negative grid word stays at -1 and is looked at again on the next call.
void TLandscape::UpdateAutoObjects(int reset) {
    InitAutoObjectPatterns(*this);
    if (reset) {
        // The array and the slots must be cleared together, because each slot's first is an index
        // into AutoObjects.
        AutoObjects.ResetCount();
        for (AutoObjectCell& cell : AutoObjectCells) cell = AutoObjectCell{0, -1, 0, 0};
    }
    SelectLevel(0);
    AutoPixelContext context;
    context.forest = SliderState(RenderManager.sliderForest);
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = Sel.Word(c, r);
            AutoObjectCell& cell = AutoObjectCells[r * kAutoRingSide + c];
            if (word < 0 || cell.count != -1) continue;
            const int shore = static_cast<int>((static_cast<uint32_t>(word) & kVertexShoreMask) >> kVertexShoreShift);
            // The two-bit shore code of the grid word becomes the placement's shore kind: 2 gives
            // 30, 3 gives 31, and 0 or 1 gives none. Code 1 is passed on as open water instead.
            // One context serves all cells, so both fields are written anew each time.
            context.shore = shore == 2 ? 30 : shore == 3 ? 31 : 0;
            context.openWater = shore == 1 ? 1 : 0;
            const int px = Sel.originColumn + c, py = Sel.originRow + r;
            cell.px = static_cast<int16_t>(px);
            cell.py = static_cast<int16_t>(py);
            // This must be read before PlaceAutoObjects appends, since the old array length is
            // where the new cell's run of trees begins. The count is then capped to what its 16
            // bits can hold.
            cell.first = AutoObjects.count;
            cell.count = static_cast<int16_t>(std::min(PlaceAutoObjects(*this, px, py, context), 32767));
        }
    }
}

namespace {

// One tree of a cell as the sub-passes see it.
struct ClassicTree {
    Vec3f ground;
    Vec3f normal;
    ClassicTreeSize size;
    // Position fractions in the cell (for the corner terms).
    float u, v;
    // A tree 4 high has s equal to its plain squared distance; one 8 high at distance 100 gets
    // 10000 x 0.25 = 2500, as if it stood at 50. Limits on s thus let tall trees keep their detail
    // further out.
    float s;  // d^2 (4 / h)^2 of the crown centre
    // J is the brightness multiplied into the colours, K the opacity written as alpha.
    float J, K;
    uint32_t secondary;
};

// The four corner values of a cell blended at the tree: a north-east, b
// north-west, c south-east, d south-west.
float Corners(float a, float b, float c, float d, float u, float v) {
    // The weights sum to 1. At u = v = 0 the result is a; at u = v = 0.5 it is the mean of the
    // four.
    return (1 - u) * (1 - v) * a + u * (1 - v) * b + (1 - u) * v * c + u * v * d;
}

void SetSecondary(uint32_t colour) {
    // The entry point is null where the extension is not available, and then no secondary colour
    // is set. The packed colour has red in its lowest byte.
    if (!GLProcs.glSecondaryColor3ubvEXT) return;
    const GLubyte bytes[3] = {static_cast<GLubyte>(colour), static_cast<GLubyte>(colour >> 8),
                              static_cast<GLubyte>(colour >> 16)};
    GLProcs.glSecondaryColor3ubvEXT(bytes);
}

}  // namespace

// Goes over the whole grid once per sub-pass, so that the GL state changes between sub-passes and
// not between trees. Every sub-pass works out size, ground point, light, fog and fade afresh. Any
// flag other than 0 draws nothing.
void TLandscape::RenderAutoObjects(int flag) {
    if (flag != 0) return;
    SelectLevel(0);
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    const bool reflection = LandPassCode != 0;
    const bool fog = RenderManager.fogEnabled != 0;
    const bool secondaryFog = LandDraw.SecondaryFog != 0;
    const bool cornerLight = PerPixelShading || ShadingLevel >= 1;
    const float strength = TreeShadowStrength();
    const Vec3f eye = LandEyePos;
    const Vec3f& l = SunState.sunLight;
    const int wasWorld = Camera.worldMode;
    float ox = 0.0f, oy = 0.0f;
    // Switches world mode only when it differs from the one wanted, then reads the origin again,
    // so the x and y subtracted from shadow and trunk vertices belong to the mode in force.
    auto world = [&ox, &oy](bool on) {
        if (on && Camera.worldMode != 1) Camera.ActivateWCM(1, nullptr, nullptr);
        if (!on && Camera.worldMode == 1) Camera.DeactivateWCM();
        ox = Camera.virtOrigin.x;
        oy = Camera.virtOrigin.y;
    };

    // Reflections have no ground shadows and start with the trunks.
    for (int pass = reflection ? 1 : 0; pass < 3; ++pass) {
        if (pass == 0) {
            world(true);
            const GLStateCache& state = RenderManager.glState;
            gl.PolygonOffset(state.offsetFactor, state.offsetUnits);
            gl.Enable(GL_POLYGON_OFFSET_FILL);
            gl.Enable(GL_POLYGON_OFFSET_LINE);
            gl.Enable(GL_BLEND);
            gl.Disable(GL_ALPHA_TEST);
            // Shadows lie almost in the ground's plane: the polygon offset settles the depth test
            // against it, and with depth writes off overlapping shadows do not cut into each
            // other. The end of the sub-pass undoes this.
            gl.DepthMask(GL_FALSE);
        } else if (pass == 1) {
            world(true);
            gl.Disable(GL_ALPHA_TEST);
        } else {
            world(false);
            gl.Enable(GL_ALPHA_TEST);
        }
        // -1 matches neither state, so the first cell drawn in the crown pass sets blending
        // explicitly.
        int blendState = -1;
        for (int r = 0; r <= kLevelLastCell; ++r) {
            for (int c = 0; c <= kLevelLastCell; ++c) {
                const AutoObjectCell& cell = AutoObjectCells[r * kAutoRingSide + c];
                // Passes over both unbuilt cells (-1) and built cells without trees (0).
                if (Sel.Word(c, r) < 0 || cell.count <= 0) continue;
                const Vec3f& nw = Sel.Vert(c, r);
                const Vec3f& ne = Sel.Vert(c + 1, r);
                const Vec3f& sw = Sel.Vert(c, r + 1);
                const Vec3f& se = Sel.Vert(c + 1, r + 1);
                // The middle of the south edge stands for the whole cell in the range tests and in
                // the choice of blending, so all its trees share one result.
                const Vec3f south{(sw.x + se.x) * 0.5f, (sw.y + se.y) * 0.5f, (sw.z + se.z) * 0.5f};
                const float cellDistSq = south.DistanceSq(eye);
                if (cellDistSq > kClassicTreeCellRangeSq) continue;
                if (pass == 1 && cellDistSq > kClassicTrunkCellRangeSq) continue;
                if (AutoActorPixel(*this, Sel.originColumn + c, Sel.originRow + r)) continue;
                if (pass == 2) {
                    // Crowns are blended only in cells more than 2,000 away; nearer ones rely on
                    // the alpha test alone.
                    const int blend = cellDistSq > 4000000.0f ? 1 : 0;
                    if (blend != blendState) {
                        if (blend) gl.Enable(GL_BLEND); else gl.Disable(GL_BLEND);
                        blendState = blend;
                    }
                }
                // Corner light and fog bytes: north-east, north-west, south-east, south-west.
                float light[4] = {1, 1, 1, 1}, fogBytes[4] = {0, 0, 0, 0};
                if (cornerLight) {
                    light[0] = static_cast<float>(VertexLight(c + 1, r));
                    light[1] = static_cast<float>(VertexLight(c, r));
                    light[2] = static_cast<float>(VertexLight(c + 1, r + 1));
                    light[3] = static_cast<float>(VertexLight(c, r + 1));
                }
                if (fog) {
                    const int cc[4] = {c + 1, c, c + 1, c}, rr[4] = {r, r, r + 1, r + 1};
                    for (int i = 0; i < 4; ++i) fogBytes[i] = static_cast<float>(Sel.fog[rr[i] * kLevelSide + cc[i]] >> 24);
                }
                // One fog colour, from the cell's north-west corner, serves all its trees; only
                // the fog amount is blended between the corners.
                const uint32_t fogColour = fog && !reflection && secondaryFog ? VertexFogColor(c, r) & 0xFFFFFFu : 0u;
                for (int i = 0; i < cell.count; ++i) {
                    const TAutoObject& object = AutoObjects[cell.first + i];
                    if (reflection && !(object.position & kAutoNearWater)) continue;
                    ClassicTree t;
                    t.size = ClassicTreeSizeOf(object);
                    // Position 1040 is 16 x 64 + 16, so x = y = 16 and u = v = 0.25.
                    const int x = object.position & 63, y = (object.position >> 6) & 63;
                    t.u = static_cast<float>(x) / 64.0f;
                    t.v = static_cast<float>(y) / 64.0f;
                    CellGroundPoint(ne, nw, se, sw, x, y, &t.ground, &t.normal);
                    // This is the same crown centre that DrawClassicCrown works out, so s fits the
                    // crown that is drawn.
                    const Vec3f crown{t.ground.x, t.ground.y, t.ground.z + 0.4f * t.size.height};
                    const float q = 4.0f / t.size.height;
                    t.s = crown.DistanceSq(eye) * q * q;
                    t.J = cornerLight ? Corners(light[0], light[1], light[2], light[3], t.u, t.v) / 255.0f : LandLightLevel;
                    t.K = 1.0f;
                    t.secondary = 0;
                    if (!fog) {
                        if (reflection) t.J *= 0.75f;
                    } else {
                        const float f = Corners(fogBytes[0], fogBytes[1], fogBytes[2], fogBytes[3], t.u, t.v) / 255.0f;
                        if (reflection) {
                            // Fog weakens the reflection's darkening: f = 0.25 gives g = 0.5 and a
                            // factor of 0.875, and from f = 0.5 on the factor is 1.
                            const float g = std::min(2.0f * f, 1.0f);
                            t.J *= g + 0.75f * (1.0f - g);
                        } else if (secondaryFog) {
                            // The tree's own colour is dimmed by the fog share, and the same share
                            // of the fog colour is added as secondary colour.
                            t.J *= 1.0f - f;
                            t.secondary = ScaleFogColour(fogColour, ColorToByte(f));
                        } else {
                            // Without secondary colour, fog makes the tree more transparent
                            // instead, down to K = 0.25 in full fog.
                            t.K = (1.0f - f) * 0.75f + 0.25f;
                        }
                    }
                    t.K *= ClassicTreeFade(t.s);
                    // With K at 1 before the fade, this drops trees from about s = 11,950,000 on.
                    if (t.K < 0.05f) continue;
                    if (secondaryFog && fog && !reflection) SetSecondary(t.secondary);
                    if (pass == 0) {
                        // The slope test also protects ClassicShadowQuad, which divides by the
                        // normal's z.
                        if (t.s >= 6250000.0f || std::fabs(t.normal.z) <= 0.05f) continue;
                        Vec3f corners[4];
                        if (!ClassicShadowQuad(t.ground, t.normal, l, t.size, corners)) continue;
                        // Without secondary fog the alpha falls off faster: strength x K of 0.75
                        // gives 0.5, and 0.5 or less gives 0.
                        const float a = secondaryFog ? strength * t.K : std::clamp(2.0f * strength * t.K - 1.0f, 0.0f, 1.0f);
                        gl.Color4f(0.25f * LandLightLevel, 0.25f * LandLightLevel, 0.25f * LandLightLevel, a);
                        static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                        gl.Begin(GL_QUADS);
                        for (int k = 0; k < 4; ++k) {
                            gl.TexCoord2f(kUV[k][0], kUV[k][1]);
                            gl.Vertex3f(corners[k].x - ox, corners[k].y - oy, corners[k].z);
                        }
                        gl.End();
                    } else if (pass == 1) {
                        // Bushes have no trunk. A tree 4 high loses its trunk at 750; for one 8
                        // high the limit would be 1,500, but the cell range of 891 ends it sooner.
                        if (t.size.bush || t.s >= 562500.0f) continue;
                        const float cj = 0.65f * t.J;
                        if (MapTemperature >= 0) {
                            gl.Color4f(cj, 0.85f * cj, 0.95f * cj, t.K);
                        } else {
                            gl.Color4f(0.4f * cj, 0.4f * cj, 0.4f * cj, t.K);
                        }
                        Vec3f fan[6];
                        float uv[6][2];
                        ClassicTrunkFan(t.ground, t.size, reflection, fan, uv);
                        gl.Begin(GL_TRIANGLE_FAN);
                        for (int k = 0; k < 6; ++k) {
                            gl.TexCoord2f(uv[k][0], uv[k][1]);
                            gl.Vertex3f(fan[k].x - ox, fan[k].y - oy, fan[k].z);
                        }
                        gl.End();
                    } else {
                        // The crown takes no ox and oy: it moves its leaves into view space
                        // itself, which is why world mode is off here.
                        DrawClassicCrown(object, t.ground, t.size, t.s, t.J, t.K, reflection, eye);
                    }
                }
            }
        }
        if (pass == 0) {
            gl.Disable(GL_POLYGON_OFFSET_FILL);
            gl.Disable(GL_POLYGON_OFFSET_LINE);
            gl.Disable(GL_BLEND);
            gl.DepthMask(GL_TRUE);
        } else if (pass == 1) {
            gl.Enable(GL_ALPHA_TEST);
        }
    }
    // Puts back the world mode found on entry.
    world(wasWorld == 1);
}

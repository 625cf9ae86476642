/*
 * Draws the terrain of one view as a fixed series of passes over the list of visible blocks.
 * RenderLandPassesTL sorts that list farthest first, sets the common GL state and calls the
 * passes; sky, forest and water come in through function pointers. The far pass has to run before
 * the other block passes, because it stores in each visible block the near flags by which they
 * choose what to draw. A reflection stops after the far pass and the forest. Much GL state carries
 * over from one pass to the next, so the order of the calls and the state each pass leaves behind
 * matter.
 */
#include "landrender/terrain/LandPassesTL.h"

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/map/TLBuffers.h"
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/PassToolsTL.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

// Nonzero empties the visible list while the reflection is drawn, leaving the sky.
int32_t LandSkipLand = 0;
// The three hooks may stay null; their step is then skipped.
void (*LandSkyPassTL)() = nullptr;
void (*LandForestPassTL)() = nullptr;
void (*LandWaterPassTL)() = nullptr;

using namespace passtl;

namespace {

// The reaches are added to the block's radius, so they count from about its edge rather than its
// centre: a block of radius 1000 is near up to a centre distance of 13000.
constexpr float kNearReach = 12000.0f;
constexpr float kVeryNearReach = 3500.0f;
constexpr float kCloseReach = 2500.0f;

float EyeDistanceSq(const TBlockTL& block) {
    const Vec3f& e = Land().LandEyePos;
    const float dx = block.centre.x - e.x, dy = block.centre.y - e.y, dz = block.centre.z - e.z;
    return dx * dx + dy * dy + dz * dz;
}
// Worked out on demand, unlike the stored near flags. Close blocks write depth for their forest
// shells and are left out of the far blend.
bool Close(const TBlockTL& block) {
    const float reach = block.radius + kCloseReach;
    return EyeDistanceSq(block) < reach * reach;
}

void Anisotropy(int32_t texture, float most) {
    if (!(RenderFlags & kRfTexAnisotropicExt)) return;
    // A forest level of 0 turns the filtering off with 1. Otherwise the smaller limit wins: a
    // driver maximum of 16 with most = 8 gives 8, a maximum of 4 gives 4.
    SetTextureAnisotropy(texture, Land().ForestLevel == 0 ? 1.0f : std::fmin(GLExtensions.maxAnisotropy, most));
}

}  // namespace

void ProgramOffTL() { GpuProgramDesc::DisableHeld(Land().CurrentProgramTL); }

// Draws the sky without testing against or writing depth, so land drawn later covers it at
// whatever distance. The state after the hook is set whether or not the hook ran, as the land
// passes start from it.
void RenderSkyStepTL() {
    gl.Disable(GL_ALPHA_TEST);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_ALWAYS);
    gl.DepthMask(GL_FALSE);
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The drivers drew the sky cube into the reflection pbuffer already.
    const bool pbufferReflection = Reflection() && WaterFragPrograms && LandTexMan.reflection.IsValid();
    if (!pbufferReflection && LandSkyPassTL) LandSkyPassTL();
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
}

// Draws the reduced grid of the far blocks with the light texture on unit 0 and the colour texture
// on unit 1. In the reflection it takes the near blocks too, since no ground layers follow there.
void RenderFarPassTL() {
    TLandscape& land = Land();
    // Pushed before the program is enabled, so that the pop cannot switch
    // it on again behind the program cache.
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    land.UseProgramTL(&LandPrograms[kVpFogFar2Tex2D]);
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        const float d2 = EyeDistanceSq(block);
        const float nearReach = block.radius + kNearReach, veryNearReach = block.radius + kVeryNearReach;
        // Set ahead of the skip below, so that blocks not drawn here get current flags as well.
        // RenderForestShellsTL, for one, reads nearFlag without looking at the water state.
        block.nearFlag = d2 < nearReach * nearReach ? 1 : 0;
        block.veryNear = d2 < veryNearReach * veryNearReach ? 1 : 0;
        if (block.waterState == 2 || (block.nearFlag && !Reflection())) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(1);
            gl.Enable(GL_TEXTURE_2D);
            EnvCombine(2.0f);
            BlockGeneration();
            ActiveTextureUnit(0);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            SetAlphaCombineTL(1);
            BlockGeneration();
        }
        BindOn(1, block.colourTexture);
        BindOn(0, block.lightTexture);
        Params(block);
        PushBlockMatrix(block);
        block.reduced.DrawAll(-1);
        gl.PopMatrix();
    }
    ProgramOffTL();
    gl.PopAttrib();
}

// Draws the road, highway and rail strips of the near blocks over the ground layers. The pushed
// groups include the colour and depth buffer state, so the pop brings back the depth function and
// mask found on entry, not the values set here.
void RenderRoadsPassTL() {
    TLandscape& land = Land();
    gl.Disable(GL_STENCIL_TEST);
    // Set before the push, so the pop cannot undo it; the matching mode 0 has to follow the pop.
    SetPolygonOffsetMode(1);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    land.UseProgramTL(&LandPrograms[kVpTexUVTex2D]);
    gl.Enable(GL_BLEND);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.01f);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Color3f(0.7777778f, 0.7777778f, 0.7777778f);
    for (int32_t t : {land.TexRoad, land.TexHighway, land.TexRail}) Anisotropy(t, 8.0f);
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        const TBlockRoadGroupTL* g = block.roadGroups;
        if (!block.nearFlag || block.waterState == 2 || g[0].pairs + g[1].pairs + g[2].pairs < 1) continue;
        ActiveTextureUnit(1);
        gl.Enable(GL_TEXTURE_2D);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.lightTexture));
        BlockGeneration();
        EnvCombine(2.0f);
        ActiveTextureUnit(0);
        PushBlockMatrix(block);
        block.roads.StartData();
        // Counts the vertex pairs of the groups already passed. Each pair is two vertices and a
        // quad takes two pairs: groups of 4, 0 and 6 pairs start at vertices 0, 8 and 8, and the
        // first draws 8 vertices as 2 quads.
        int before = 0;
        for (int k = 0; k < 3; ++k) {
            if (g[k].pairs > 0) {
                BindLandTexture(static_cast<uint32_t>(g[k].texture));
                block.roads.RenderArray(GL_QUADS, 2 * before, 2 * g[k].pairs);
            }
            before += g[k].pairs;
        }
        block.roads.StopData();
        gl.PopMatrix();
    }
    ProgramOffTL();
    gl.PopAttrib();
    SetPolygonOffsetMode(0);
}

// Lays a small patch of noise around the eye, fading out with distance. No attributes are pushed,
// so the state changed here has to be put back by hand at the end.
void RenderDetailNoiseTL() {
    TLandscape& land = Land();
    if (land.DetailPasses < 2) return;
    const float P = land.PixelSize;
    SetPolygonOffsetMode(1);
    gl.DepthMask(GL_FALSE);
    gl.DepthFunc(GL_LEQUAL);
    // The vertices carry alpha 0, which a greater-than alpha test would reject.
    gl.Disable(GL_ALPHA_TEST);
    ColourSum(true);
    gl.Enable(GL_BLEND);
    // The result is twice source times destination, so a source of 0.5 leaves the ground as it is.
    gl.BlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    const Vec3f& o = land.LandVirtOrigin;
    // Vertices are given relative to the virtual origin. Adding the origin's remainder within a
    // map pixel keeps the noise fixed to the ground while the origin moves inside that pixel: with
    // a PixelSize of 200 and an origin at 450, e is 50.
    const float e = FModPositive(o.x, P), f = FModPositive(o.y, P);
    BindOn(1, land.TexShadeNoise);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_MODULATE));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2.0f);
    // The two units sample the same noise at different sizes: 0.08 repeats every 12.5 units, 0.32
    // every 3.125.
    SetTexGenST(0.08f * e, 0.08f, 0.08f * f, 0.08f);
    BindOn(0, land.TexShadeNoise);
    SetTexGenST(0.32f * e, 0.32f, 0.32f * f, 0.32f);
    const Vec3f& eye = land.LandEyePos;
    const int cx = land.WorldToPixelX(eye.x), cy = land.WorldToPixelY(eye.y);
    const float reach = 3.0f * P;
    auto vertex = [&](int column, int row) {
        const float x = land.PixelToWorldX(static_cast<float>(column));
        const float y = land.PixelToWorldY(static_cast<float>(row));
        const float z = land.HeightAtPixelChecked(column, row, 1) + 0.15f;
        const float dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
        // Grows with the square of the distance: at half the reach the ratio is 0.25. As b rises,
        // the primary colour fades the noise out while the secondary colour, added after
        // texturing, brings in b / 2. At b = 255 that leaves 0 plus 127, about the neutral 0.5 of
        // the blend, so the patch ends without a visible edge.
        const uint8_t b = ColorToByte((dx * dx + dy * dy + dz * dz) / (reach * reach));
        const GLubyte secondary[3] = {static_cast<GLubyte>(b / 2), static_cast<GLubyte>(b / 2),
                                      static_cast<GLubyte>(b / 2)};
        gl.Color4ub(static_cast<GLubyte>(255 - b), static_cast<GLubyte>(255 - b), static_cast<GLubyte>(255 - b), 0);
        if (GLProcs.glSecondaryColor3ubvEXT) GLProcs.glSecondaryColor3ubvEXT(secondary);
        gl.Vertex3f(x - o.x, y - o.y, z);
    };
    // Eight strips, each joining one map row to the next with eight pairs of vertices.
    for (int row = cy - 4; row < cy + 4; ++row) {
        gl.Begin(GL_TRIANGLE_STRIP);
        for (int column = cx - 4; column < cx + 4; ++column) {
            vertex(column, row);
            vertex(column, row + 1);
        }
        gl.End();
    }
    ActiveTextureUnit(1);
    DisableTexGenST();
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
    gl.Disable(GL_TEXTURE_2D);
    ActiveTextureUnit(0);
    DisableTexGenST();
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    ColourSum(false);
    gl.Enable(GL_ALPHA_TEST);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LEQUAL);
    SetPolygonOffsetMode(0);
}

// Blends the full grid, untextured, over the near blocks, which the far pass left out. It tests
// depth but does not write it, so the passes after it still compare with the ground itself.
void RenderHazePassTL() {
    TLandscape& land = Land();
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    land.UseProgramTL(&LandPrograms[kVpFogNoTex]);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_ALPHA_TEST);
    gl.DepthFunc(GL_LEQUAL);
    ColourSum(false);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_TEXTURE_2D);
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!block.nearFlag || block.waterState == 2) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(0);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            SetAlphaCombineTL(1);
        }
        Params(block);
        PushBlockMatrix(block);
        block.full.DrawAll(-1);
        gl.PopMatrix();
    }
    // The pushed groups do not cover the depth state, so it is reset here for the water and forest
    // that follow.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    ProgramOffTL();
    gl.PopAttrib();
}

// Draws the forest of the near blocks as stacked shells: the cells with one program, the edges
// with a second that adds a mask texture. Blocks are chosen by forestFlag alone, without regard to
// the water state.
void RenderForestShellsTL() {
    TLandscape& land = Land();
    GpuProgramDesc* cells = &LandPrograms[kVpFog4Tex2D];
    GpuProgramDesc* edges = &LandPrograms[kVpFog4Tex2D_UV2];
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    land.UseProgramTL(cells);
    ColourSum(true);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.1f);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthFunc(GL_LEQUAL);
    for (int32_t t : land.TexWood) Anisotropy(t, 2.0f);
    Anisotropy(land.TexWoodMask2, 2.0f);
    Anisotropy(land.TexWoodMask3, 2.0f);
    gl.Enable(GL_CULL_FACE);
    gl.DepthMask(GL_TRUE);
    // Mirrors the GL depth mask to save repeated calls. It must start equal to the mask set just
    // above, or the first change could be missed.
    int depthWrites = 1;
    SetPolygonOffsetMode(1);
    const bool noise = land.ForestLevel > 1;
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!block.nearFlag || !block.forestFlag) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(0);
            SetTexGenST(0.0f, 0.005f, 0.0f, 0.005f);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            SetAlphaCombineTL(1);
            ActiveTextureUnit(1);
            gl.Enable(GL_TEXTURE_2D);
            EnvCombine(2.0f);
            BlockGeneration();
            ActiveTextureUnit(2);
            // Unit 2 holds the edge masks and stays off except while edges are drawn.
            gl.Disable(GL_TEXTURE_2D);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            SetTexGenST(0.0f, 0.04f, 0.0f, 0.04f);
            if (noise) {
                ActiveTextureUnit(3);
                SetTexGenST(0.0f, 0.16f, 0.0f, 0.16f);
                gl.Enable(GL_TEXTURE_2D);
                EnvCombine(2.0f);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 2.0f);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_MODULATE));
                gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(GL_MODULATE));
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexForestNoise));
            }
        }
        BindOn(1, block.lightTexture);
        const bool close = Close(block);
        if (noise) {
            ActiveTextureUnit(3);
            // The noise of unit 3 is switched per block, so only close blocks show it.
            Texturing(close);
        }
        ActiveTextureUnit(0);
        const bool hasCells = !block.forest.IsEmpty();
        const bool hasEdges = !block.edgesTwo.IsEmpty() || !block.edgesThree.IsEmpty();
        const Vec3f at{block.centre.x, block.centre.y, 0.0f};
        // Each program needs the block's parameters before the shell loop, which switches between
        // the two without setting them again.
        if (hasCells) {
            land.UseProgramTL(cells);
            SetBlockProgramParamsTL(cells, at, land.LandEyePos);
        }
        if (hasEdges) {
            land.UseProgramTL(edges);
            SetBlockProgramParamsTL(edges, at, land.LandEyePos);
        }
        PushBlockMatrix(block);
        for (int k = 0; k < 5; ++k) {
            // The skip comes before Lift, so an omitted shell adds no lift: level 0 draws three
            // shells with three lifts, the other levels five.
            if (land.ForestLevel == 0 && (k == 1 || k == 3)) continue;
            // Only close shells write depth; the blended shells of farther blocks leave the depth
            // buffer alone.
            const int writes = close ? 1 : 0;
            if (writes != depthWrites) {
                gl.DepthMask(writes ? GL_TRUE : GL_FALSE);
                depthWrites = writes;
            }
            Lift(3.2f);
            BindOn(0, land.TexWood[k]);
            if (hasCells) {
                land.UseProgramTL(cells);
                block.forest.DrawAll(-1);
            }
            if (hasEdges) {
                land.UseProgramTL(edges);
                // The mask goes on for the edges alone, TexWoodMask2 for edgesTwo and TexWoodMask3
                // for edgesThree. It has to be off again before the next shell, whose cells would
                // otherwise be masked too, and unit 0 is selected again for each draw.
                ActiveTextureUnit(2);
                gl.Enable(GL_TEXTURE_2D);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_MODULATE));
                gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(GL_MODULATE));
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexWoodMask2));
                ActiveTextureUnit(0);
                block.edgesTwo.DrawAll(-1);
                ActiveTextureUnit(2);
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexWoodMask3));
                ActiveTextureUnit(0);
                block.edgesThree.DrawAll(-1);
                ActiveTextureUnit(2);
                gl.Disable(GL_TEXTURE_2D);
                ActiveTextureUnit(0);
            }
        }
        gl.PopMatrix();
    }
    SetPolygonOffsetMode(0);
    gl.DepthMask(GL_TRUE);
    ProgramOffTL();
    gl.PopAttrib();
}

// Blends the colour texture over near blocks that are not close, on top of the ground layers
// already drawn there.
void RenderFarBlendTL() {
    TLandscape& land = Land();
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.05f);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_STENCIL_TEST);
    // Passes where the masked stencil count differs from the full mask: with a mask of 255, counts
    // 0 to 254 pass. The count comes from the increments set up in RenderLandPassesTL, and GL_KEEP
    // leaves it unchanged.
    gl.StencilFunc(GL_NOTEQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Camera.EndTL();
    Camera.BeginTL(1);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    land.UseProgramTL(&LandPrograms[kVpFog2Tex2DBlend]);
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState == 2 || !block.nearFlag || Close(block)) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(1);
            gl.Enable(GL_TEXTURE_2D);
            EnvCombine(2.0f);
            BlockGeneration();
            ActiveTextureUnit(0);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_MODULATE));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(GL_MODULATE));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, static_cast<GLfloat>(GL_SRC_COLOR));
            BlockGeneration();
        }
        BindOn(1, block.colourTexture);
        BindOn(0, block.lightTexture);
        Params(block);
        // Follows Params for each block, and only when a program is loaded to receive the
        // parameter.
        if (land.CurrentProgramTL && land.CurrentProgramTL->loaded) {
            land.CurrentProgramTL->SetParam4f(5, 64000000.0f, 1.2493747e-8f, 0.0f, 0.0f);
        }
        PushBlockMatrix(block);
        block.full.DrawAll(-1);
        gl.PopMatrix();
    }
    ProgramOffTL();
    gl.PopAttrib();
    // Both were enabled before the push, so the pop turns them on again and they have to be
    // switched off after it.
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_BLEND);
}

// Entry point for one view, main or reflected. The visible list must be filled beforehand, and it
// is sorted, or emptied, in place.
void RenderLandPassesTL() {
    TLandscape& land = Land();
    // 1. Sky; 2. the reflection may draw no land; the blocks farthest first.
    RenderSkyStepTL();
    // With a count of zero the block loops below simply do nothing; the sky is already drawn.
    if (Reflection() && LandSkipLand) VisibleBlockCountTL = 0;
    SortVisibleBlocksTL(land.LandEyePos, 1);

    // 3. Common state: outside the reflection every land fragment counts in
    // the stencil buffer.
    if (!Reflection()) {
        // Each fragment that passes the depth test raises the count by one. RenderFarBlendTL reads
        // it at the end of the frame's passes.
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(GL_ALWAYS, 0, 0);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    }
    ColourSum(true);
    // Mirroring reverses the winding of the triangles, so the reflection culls the front faces
    // instead.
    gl.CullFace(Reflection() ? GL_FRONT : GL_BACK);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.5f);
    gl.Disable(GL_BLEND);
    Camera.EndTL();
    Camera.BeginTL(1);

    RenderFarPassTL();

    if (Reflection()) {
        // 5. The reflection draws only the far pass and the forest.
        if (land.ForestLevel >= 1) {
            // The forest hook runs with back-face culling in the reflection too, and front-face
            // culling is put back afterwards.
            gl.CullFace(GL_BACK);
            ColourSum(true);
            gl.AlphaFunc(GL_GREATER, 0.5f);
            gl.Disable(GL_BLEND);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (LandForestPassTL) LandForestPassTL();
            gl.CullFace(GL_FRONT);
        }
        return;
    }

    // 6. Ground layers.
    ColourSum(false);
    gl.Disable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (RenderFlags & kRfTexAnisotropicExt) SetTextureAnisotropy(land.TexShadeNoise, 1.0f);
    // Needs the near flags just written by the far pass, and draws the blocks that pass skipped.
    land.RenderGroundLayersTL();

    RenderRoadsPassTL();
    RenderDetailNoiseTL();
    RenderHazePassTL();
    if (LandWaterPassTL) LandWaterPassTL();

    // 11. Forest renderer.
    if (land.ForestLevel >= 1) {
        gl.Enable(GL_ALPHA_TEST);
        gl.AlphaFunc(GL_GREATER, 0.5f);
        gl.Disable(GL_BLEND);
        ColourSum(true);
        if (LandForestPassTL) LandForestPassTL();
    }
    // Runs at every forest level: at level 0 the hook above is skipped, but the shells are still
    // drawn, in their reduced number.
    RenderForestShellsTL();
    RenderFarBlendTL();
}

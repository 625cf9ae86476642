// The classic path's two landscape passes of a frame, in their order and
// with the GL state between them: the first lays the grids, the sky, the
// land, the roads, the coast, the water and the far terrain (and, under
// per-pixel shading, the auto-placed trees before the land); the second the
// light map and light splats, the fog overlay, the forest shells and the
// auto-placed trees.
#include "land/LandState.h"
#include "land/light/LandPointLights.h"
#include "land/light/LightMap.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "land/roads/Roads.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include <algorithm>

using namespace landpass;

namespace {

void AlphaTest(GLenum func, float reference) {
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(func, reference);
}

bool FogSwitch() { return RenderManager.fogEnabled != 0; }
bool SecondaryColour() { return (RenderFlags & kRfSecondaryColorExt) != 0; }

// Runs a pass with the shading level 0 and the light byte 255.
template <class Pass>
void Unshaded(Pass pass) {
    const int shading = LandDraw.ShadingLevel, light = LandDraw.LandLightByte;
    LandDraw.ShadingLevel = 0;
    LandDraw.LandLightByte = 255;
    pass();
    LandDraw.ShadingLevel = shading;
    LandDraw.LandLightByte = light;
}

// The auto-placed trees are kept and drawn with the Forest state above 1 on
// a map with a tree texture.
bool AutoTreesDue(const TLandscape& land) { return SliderState(RenderManager.sliderForest) > 1 && land.TexTree0 != 0; }

// Runs a drawing in world coordinates relative to the camera's origin (the
// camera's view, mirrored in the mirrored passes), then back to eye space.
template <class Draw>
void InWorld(Draw draw) {
    const bool was = Camera.worldMode == 1;
    if (!was) Camera.ActivateWCM(1, nullptr, nullptr);
    draw();
    if (!was && Camera.worldMode == 1) Camera.DeactivateWCM();
}

// The roads, railways and highways over the land: blended, depth-tested
// without writes, drawn forward by the render manager's polygon offset.
void RoadPasses(TLandscape& land, int texturing) {
    InWorld([&land, texturing] {
        gl.Color3f(land.LandLightLevel, land.LandLightLevel, land.LandLightLevel);
        gl.Disable(GL_ALPHA_TEST);
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Depth(GL_LEQUAL, false);
        const GLStateCache& state = RenderManager.glState;
        gl.PolygonOffset(state.offsetFactor, state.offsetUnits);
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_POLYGON_OFFSET_LINE);
        if (land.FirstDrawnLevel < 3) {
            // The first of the three calls refills the list of road pixels
            // when the grids moved this frame.
            RoadsModule::RoadCellsDirty = 1;
            if (RoadsModule::RoadsFunDrawing) {
                gl.Disable(GL_TEXTURE_2D);
                gl.Disable(GL_DEPTH_TEST);
                gl.Color3f(1.0f, 0.0f, 1.0f);
                land.RenderRoads(64);
                gl.Color3f(0.0f, 1.0f, 0.0f);
                land.RenderRoads(32);
                gl.Color3f(1.0f, 0.2f, 0.0f);
                land.RenderRoads(128);
                // NOTE: the passes after the debug view need their texturing
                // and depth test back.
                if (texturing) gl.Enable(GL_TEXTURE_2D);
                gl.Enable(GL_DEPTH_TEST);
            } else {
                const bool colourSum = LandDraw.SecondaryFog != 0;
                if (colourSum) gl.Enable(GL_COLOR_SUM_EXT);
                BindUnit(0, land.TexRoad);
                land.RenderRoads(32);
                BindUnit(0, land.TexHighway);
                land.RenderRoads(128);
                BindUnit(0, land.TexRail);
                land.RenderRoads(64);
                if (colourSum) gl.Disable(GL_COLOR_SUM_EXT);
            }
        }
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Disable(GL_POLYGON_OFFSET_LINE);
        gl.DepthMask(GL_TRUE);
    });
}

}  // namespace

void TLandscape::RenderLand0Classic() {
    const int first = FirstDrawnLevel;
    const int rebuilt = BuildLevelGrids();
    HGridTCL_Add(first);
    if (FogSwitch()) {
        for (int L = first; L <= 3; ++L) LevelVertexFog(L);
    } else {
        // Without fog no point has any: the passes that fog by the points'
        // bytes must not read an earlier frame's.
        for (int L = first; L <= 3; ++L) {
            uint32_t* fog = LevelFog[FrameParity & 1u][L];
            std::fill(fog, fog + kLevelCells, 0u);
        }
    }
    if (PerPixelShading) {
        LandLights.CopyFrameLights();
        for (int L = 1; L >= first; --L) LevelVertexLights(L);
    } else if (ShadingLevel > 0) {
        for (int L = 3; L >= first; --L) LevelVertexLights(L);
    }
    AssignShoreCodes();
    if (AutoTreesDue(*this)) UpdateAutoObjects(rebuilt);

    const int texturing = (RenderFlags & kRfDisableTextures) ? 0 : 1;
    if (texturing) {
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
    LandDraw.SecondaryFog = FogSwitch() && SecondaryColour() && !PerPixelShading ? 1 : 0;
    LandDraw.ReuseFogColors = FogReuseFar;
    LandDraw.ShadingLevel = ShadingLevel;
    const bool cornerDetails = SliderState(RenderManager.sliderLandDetails) >= 2 && MapFiles.HasDetails;

    // The sky: nothing blends and every depth passes.
    gl.Disable(GL_ALPHA_TEST);
    NoBlend();
    Depth(GL_ALWAYS, false);
    gl.Color3f(1.0f, 1.0f, 1.0f);
    InWorld([this] { RenderSky(LandEyePos); });
    gl.DepthMask(GL_TRUE);

    // Under per-pixel shading the auto-placed trees are drawn here already,
    // before the land (the second pass draws them again). The ring is kept
    // only on a map with a tree texture.
    if (PerPixelShadingCopy && AutoTreesDue(*this)) {
        const int secondary = LandDraw.SecondaryFog;
        LandDraw.SecondaryFog = FogSwitch() && SecondaryColour() ? 1 : 0;
        BindUnit(0, TexTree0);
        AlphaTest(GL_GREATER, 0.5f);
        gl.DepthFunc(GL_LEQUAL);
        if (LandDraw.SecondaryFog) gl.Enable(GL_COLOR_SUM_EXT);
        InWorld([this] { RenderAutoObjects(0); });
        if (LandDraw.SecondaryFog) gl.Disable(GL_COLOR_SUM_EXT);
        LandDraw.SecondaryFog = secondary;
        gl.DepthMask(GL_TRUE);
    }

    // The coast's depth from its tiles, then the land types over it.
    Depth(GL_LEQUAL, true);
    Blend(GL_ZERO, GL_ONE);
    AlphaTest(GL_NOTEQUAL, 0.5f);
    for (int L = first; L <= 2; ++L) RenderCoastDepth(L);
    Depth(GL_EQUAL, true);
    Blend(GL_SRC_ALPHA, GL_ONE);
    AlphaTest(GL_GREATER, 0.01f);
    for (int L = first; L <= 2; ++L) RenderTypesMulti(L);
    gl.Disable(GL_ALPHA_TEST);
    if (cornerDetails) {
        for (int n = 1; n <= DetailPasses; ++n) RenderTypeCorners(0, n);
    }
    Depth(GL_EQUAL, false);
    if (!cornerDetails && DetailPasses > 0) {
        SelectLevel(0);
        Unshaded([this] { RenderNoiseLayer(DetailPasses, -29); });
    }
    gl.DepthMask(GL_TRUE);

    RoadPasses(*this, texturing);

    if (ShadingLevel > 1 || PerPixelShading) {
        Depth(GL_EQUAL, false);
        Blend(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        const int dim = MapTemperature < 0 || GeomLevel > 1 ? 1 : 0;
        for (int L = first; L <= 2; ++L) RenderShoreRelief(L, dim);
        AlphaTest(GL_GREATER, 0.5f);
        gl.DepthMask(GL_TRUE);
    }

    // Water, its noise and the shore layers.
    gl.DepthFunc(GL_LESS);
    gl.Disable(GL_ALPHA_TEST);
    Blend(GL_ONE, GL_SRC_ALPHA);
    for (int L = first; L <= 3; ++L) RenderWaterLevel(L);
    if (WaterNoisePasses > 0) {
        gl.Disable(GL_ALPHA_TEST);
        gl.DepthMask(GL_FALSE);
        SelectLevel(0);
        Unshaded([this] { RenderNoiseLayer(WaterNoisePasses, 28); });
    }
    Depth(GL_LESS, false);
    LandDraw.FourCornerAlpha = 1;
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int L = first; L <= 2; ++L) RenderShoreLayer(L, 0, TexBeachLand, 1, 2u << kVertexShoreShift, 1.0f);
    LandDraw.FourCornerAlpha = 0;
    Depth(GL_EQUAL, false);
    NoBlend();
    AlphaTest(GL_LESS, 0.5f);
    for (int L = first; L <= 1; ++L) RenderShoreLayer(L, 0, TexBeachSurf, 0, 3u << kVertexShoreShift, 1.0f);
    gl.DepthFunc(GL_LESS);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_ALPHA_TEST);
    LandDraw.FourCornerAlpha = 1;
    const int rounds = (RenderFlags & kRfARBMultitextureExt) && (RenderFlags & kRfTexEnvCombineExt) ? 1 : 2;
    for (int round = 0; round < rounds; ++round) {
        gl.DepthMask(round == rounds - 1 ? GL_TRUE : GL_FALSE);
        for (int L = first; L <= 2; ++L) RenderShoreLayer(L, 0, TexBeachFoam, 1, 3u << kVertexShoreShift, 1.0f);
    }
    LandDraw.FourCornerAlpha = 0;

    // The far terrain.
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    Depth(GL_LEQUAL, true);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    AlphaTest(GL_GREATER, 0.5f);
    RenderColorMapLevel(3);
    if (first <= 2) RenderColorMapLevel(2);

    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_ALPHA_TEST);
    LightMapDue = PerPixelShading ? 1 : 0;
}

void TLandscape::RenderLand1Classic() {
    const int first = FirstDrawnLevel;
    if (PerPixelShading) {
        LightMapDue = 0;
        BindUnit(0, TexLightMap);
        gl.Disable(GL_ALPHA_TEST);
        Blend(GL_DST_COLOR, GL_SRC_COLOR);
        Depth(GL_EQUAL, false);
        for (int L = first; L <= 3; ++L) RenderLightMapPass(L, LightMap.LightMapX, LightMap.LightMapY);
        Depth(GL_EQUAL, false);
        AlphaTest(GL_GREATER, 0.0f);
        Blend(GL_SRC_ALPHA, GL_ONE);
        BindUnit(0, TexFlashLM);
        for (int i = 0; i < LandLights.count; ++i) {
            const TLightPoint& light = LandLights.lights[i];
            const Vec3f q{static_cast<float>(light.pos[0]), static_cast<float>(light.pos[1]),
                          static_cast<float>(light.pos[2])};
            for (int L = first; L <= 3; ++L) RenderLightSplat(L, q, 0.5f * light.range, light.color, light.intensity);
        }
    }

    gl.Enable(GL_TEXTURE_2D);
    gl.Disable(GL_ALPHA_TEST);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Depth(GL_LEQUAL, true);

    if (FogSwitch()) {
        Depth(GL_LEQUAL, false);
        if (LandDraw.SecondaryFog) {
            NoBlend();
            for (int L = first; L <= 3; ++L) RenderFogOverlay(L, 2);
        } else {
            gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_FRONT);
            if (RenderManager.depthBits < 17) {
                // A shallow depth buffer cannot match the land's depths with
                // GL_EQUAL: it is cleared and the overlay, nearest cells
                // first, writes the land's depths again for what follows.
                gl.DepthMask(GL_TRUE);
                gl.Clear(GL_DEPTH_BUFFER_BIT);
                gl.DepthFunc(GL_LESS);
                for (int L = first; L <= 3; ++L) RenderFogOverlay(L, 0);
            } else {
                gl.DepthFunc(GL_EQUAL);
                for (int L = first; L <= 3; ++L) RenderFogOverlay(L, 1);
                NoBlend();
                Depth(GL_LESS, true);
                for (int L = first; L <= 3; ++L) RenderFogOverlay(L, 2);
            }
            gl.CullFace(GL_BACK);
            gl.Disable(GL_CULL_FACE);
        }
        gl.DepthMask(GL_TRUE);
    }

    // The forest shells, shaded like the second level.
    const int shading = ShadingLevel, secondary = LandDraw.SecondaryFog;
    ShadingLevel = 2;
    if (PerPixelShading) LandDraw.SecondaryFog = FogSwitch() && SecondaryColour() ? 1 : 0;
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Depth(GL_LEQUAL, true);
    AlphaTest(GL_GREATER, LandDraw.SecondaryFog ? 0.15f : 0.05f);
    if (first < 2) {
        const bool cull = RenderManager.depthBits <= 16;
        if (cull) {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_FRONT);
        }
        RenderForestShells(1);
        if (cull) {
            gl.CullFace(GL_BACK);
            gl.Disable(GL_CULL_FACE);
        }
    }
    if (first == 0) RenderForestShells(0);
    ShadingLevel = shading;
    LandDraw.SecondaryFog = secondary;

    // The auto-placed trees near the eye.
    if (AutoTreesDue(*this) && first == 0) {
        BindUnit(0, TexTree0);
        NoBlend();
        AlphaTest(GL_GREATER, 0.5f);
        Depth(GL_LEQUAL, true);
        if (LandDraw.SecondaryFog) gl.Enable(GL_COLOR_SUM_EXT);
        InWorld([this] { RenderAutoObjects(0); });
        if (LandDraw.SecondaryFog) gl.Disable(GL_COLOR_SUM_EXT);
        gl.DepthMask(GL_TRUE);
    }
}

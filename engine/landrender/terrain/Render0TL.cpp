// One view of the vertex-buffer terrain: the camera's block, the blocks of
// the 12 x 12 window chosen and brought up to date, then the land passes.
// A failure while the blocks are updated ends only the update: the frame is
// drawn from what the blocks hold.
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "landrender/forest/ForestRenderer.h"
#include "landrender/terrain/BlockBuffers.h"
#include "landrender/terrain/LandPassesTL.h"
#include "landrender/terrain/RenderSupportTL.h"
#include "landrender/terrain/WaterPassesTL.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

namespace {

// The sky and the trees of the vertex-buffer path, drawn in the world mode
// the passes run in.
void SkyPass() { Landscape.RenderSky(Landscape.LandEyePos); }
void ForestPass() { RenderForestTL(); }

}  // namespace

void TLandscape::Render0TL() {
    // 1. The camera's block.
    const int px = WorldToPixelX(Camera.positionF.x);
    const int py = WorldToPixelY(Camera.positionF.y);
    const int bx = px / kBlockPixels, by = py / kBlockPixels;
    SameBlockTL = bx == GridCellX && by == GridCellY && !LandGridForce ? 1 : 0;
    GridCellX = bx;
    GridCellY = by;
    LandGridForce = 0;

    // 2. Without the combiners, the secondary colour and four units there is
    // no terrain on this path.
    if (!TLRenderFlagsOK() || !TLSecondaryColorOK() || GLExtensions.textureUnits < 4) return;

    // 3. The window starts six blocks before the camera's.
    const int x0 = bx * kBlockPixels - 6 * kBlockPixels;
    const int y0 = by * kBlockPixels - 6 * kBlockPixels;
    VisibleBlockCountTL = 0;
    ResetProgramCacheTL();
    Camera.BeginTL(1);

    // 4. Base state.
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GEQUAL, 0.5f);

    if (!LandSkyPassTL) LandSkyPassTL = SkyPass;
    if (!LandForestPassTL) LandForestPassTL = ForestPass;
    if (!LandWaterPassTL) LandWaterPassTL = RenderWaterPassesTL;

    // 7., 8. The rebuild request is honoured every 32nd frame.
    int rebuildAll = 0;
    if (LandRebuildPending && (RenderManager.frameCounter & 31) == 0) {
        LandRebuildPending = 0;
        rebuildAll = 1;
    }
    SelectBlocksTL(x0, y0, rebuildAll);

    // 9. The update of the chosen blocks, one protected region.
    StageLabelTL = "";
    try {
        for (int v = 0; v < VisibleBlockCountTL; ++v) UpdateBlockTL(BlockRingTL[VisibleBlocksTL[v]], x0, y0);
    } catch (...) {
        ErrWarning("Render0TL: Exception When update lists: %s!", StageLabelTL ? StageLabelTL : "");
    }

    // 10. to 12. Sky, order and passes. A failure there leaves the call for
    // the driver's handler, but not the camera in world mode.
    try {
        RenderLandPassesTL();
    } catch (...) {
        if (Camera.worldMode == 1) Camera.EndTL();
        throw;
    }

    // 13. Close.
    gl.Disable(GL_COLOR_SUM_EXT);
    CheckGLError("AAA6");
    gl.CullFace(GL_BACK);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_CULL_FACE);
    Camera.EndTL();
    gl.Disable(GL_STENCIL_TEST);
    if (LandPassCode == 0) gl.Clear(GL_STENCIL_BUFFER_BIT);
}

/*
 * Prepares the vertex-buffer path of the landscape and switches its polygon offset. SetupTLBuffers
 * gives each buffer its vertex layout and hands it to LandTexMan: first the shared grid and open
 * sea, then every block of the ring, then the three forest caches. SetPolygonOffsetMode works on
 * its own, from the factors in the render manager's state.
 */
#include "land/map/TLBuffers.h"

#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "landrender/forest/ForestCache.h"
#include "landrender/terrain/BlockRing.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"

namespace {

void Init(TVBO& buffer, uint32_t layout) {
    // The one layout is passed for both arguments.
    buffer.Init(layout, layout);
    LandTexMan.AddBuffer(&buffer);
}

}  // namespace

void SetupTLBuffers() {
    Init(FullGridIndicesTL, kVboIndices);
    Init(OpenSeaVerticesTL, kVboPosition | kVboColour);
    Init(OpenSeaIndicesTL, kVboIndices);

    for (int id = 0; id < kBlockRingSize; ++id) {
        TBlockTL& block = BlockRingTL[id];
        // The id is the block's own index in the ring.
        block.id = id;
        block.radius = -1.0f;
        block.lightTexture = LandTexMan.NewTexture();
        block.colourTexture = LandTexMan.NewTexture();
        Init(block.gridVertices, kVboPosition | kVboColour);
        Init(block.reducedIndices, kVboIndices);
        Init(block.waterIndices, kVboIndices);
        Init(block.forestIndices, kVboIndices);
        Init(block.layerIndices, kVboIndices);
        Init(block.blendVertices, kVboPosition | kVboColour);
        Init(block.roadVertices, kVboPosition | kVboTexCoord0);
        Init(block.edgeVertices, kVboPosition | kVboColour | kVboTexCoord0);
        Init(block.edgeIndices, kVboIndices);
    }

    // The layout is fixed here for all three caches, so a later change of WaterFragProgramsCopy
    // does not reach them until this runs again.
    const uint32_t trees = WaterFragProgramsCopy ? (kVboPackedPosition | kVboColour | kVboSecondColour)
                                                 : (kVboPosition | kVboColour | kVboSecondColour);
    for (ForestGeometryCache& cache : ForestCacheFar) Init(cache.buffer, trees);
    for (ForestGeometryCache& cache : ForestCacheMiddle) Init(cache.buffer, trees);
    for (ForestGeometryCache& cache : ForestCacheNear) Init(cache.buffer, trees);
}

void SetPolygonOffsetMode(int mode) {
    const GLStateCache& state = RenderManager.glState;
    // Only a negative mode flips the offset: factor 1 and units 2 become -1 and -2. Mode 0 sets
    // the unflipped values and then disables the offset.
    const float sign = mode < 0 ? -1.0f : 1.0f;
    gl.PolygonOffset(sign * state.offsetFactor, sign * state.offsetUnits);
    if (mode == 0) {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Disable(GL_POLYGON_OFFSET_LINE);
    } else {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_POLYGON_OFFSET_LINE);
    }
    // The render manager's cache no longer knows the offset state.
    RenderManager.glState.offsetOn = -1;
}

// The cell emitters of the classic passes: one cell of the selected level
// (land/passes/LevelGrids.h) into GL primitives with the colours, secondary
// colours and texture coordinates of its corners, stitched to the finer
// level without cracks, fogged and lit by the draw state the pass set up.
//
// Every pass selects its level, runs the preamble (BeginPass), emits its
// cells and closes with EndPass (the open batch closed, GL_COLOR_SUM off
// again when the preamble switched it on). A pass that changes a texture or
// a depth state between cells first closes the open batch (CloseBatch).
//
// Colours are RGBA words with red in the low byte; channel products are
// (x * y) >> 8.
#pragma once

#include <cstdint>

// The draw state every classic pass hands to the emitters.
struct LandDrawState {
    // 0 none, 1 fog through the secondary colour, 2 as 1 with the alpha
    // fading with the fog, 3 the primary colour darkened only, 4 fog written
    // into the alpha (overlay passes).
    int32_t FogMode = 0;
    // Corner colours are looked up in and stored to the corner cache.
    int32_t CornerCacheOn = 0;
    // Corner alpha bytes become grey levels (mask passes).
    int32_t GreyMode = 0;
    // Multiplied into every corner colour; all ones (-1) means none.
    uint32_t Tint = 0xFFFFFFFFu;
    // -1: no secondary colour; 0 or 1: in use, and whether GL_COLOR_SUM was
    // already on before the pass.
    int32_t ColorSumState = -1;
    int32_t BatchOpen = 0;
    // The frame's light byte (255 unlit) and its level.
    int32_t LandLightByte = 255;
    float LandLightFloat = 1.0f;
    // Above 0 the points' own light bytes are used.
    int32_t ShadingLevel = 0;
    // Bit 4 a single texture unit; bit 0 unit 0's coordinates transformed;
    // bit 1 unit 1's. 16 is the rest state.
    int32_t TexCoordMode = 16;
    // Unit 0: offset u, scale u, offset v, scale v; then unit 1 the same.
    float TexCoordXform[8] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    // Last frame's fog colours may be reused (the eye moved at most 35 m).
    int32_t ReuseFogColors = 0;
    // The frame's fog goes through the secondary colour (set by the frame's
    // first pass from the fog switch and the extension).
    int32_t SecondaryFog = 0;
    // Points on the water pass take the four corner alphas.
    int32_t FourCornerAlpha = 0;
};

extern LandDrawState LandDraw;

// The corner colours of the last two rows of cells, one entry per column.
struct CellCornerCache {
    struct Slot {
        int32_t row;
        uint32_t colour;
        uint32_t secondary;
    };
    Slot slots[36][2];

    // Every slot empty (row -1).
    void Reset();
    // The cached colours of corner (column, row); false when not cached.
    bool Find(int column, int row, uint32_t* colour, uint32_t* secondary) const;
    // Overwrites the slot of the column whose row is the smaller (the
    // second when they are equal).
    void Store(int column, int row, uint32_t colour, uint32_t secondary);
};

extern CellCornerCache CornerCache;

// The preamble of every classic pass: tint none, the shading level given,
// the fog mode given, the secondary colour switched on when the mode fogs
// through it this frame, the corner cache emptied, no batch open, the grid
// offset 0.
void BeginPass(int fogMode, int shadingLevel);
// Closes the open batch and switches GL_COLOR_SUM off again when the
// preamble switched it on; the fog mode back to 0.
void EndPass();
// glEnd of an open GL_TRIANGLES batch.
void CloseBatch();
// The texture coordinates of a vertex by TexCoordMode.
void EmitLandTexCoord(float u, float v);

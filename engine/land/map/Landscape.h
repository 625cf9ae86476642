// TLandscape: the engine's one landscape, a global object from library load
// to unload. It holds the loaded map (height, type and water layers, the
// names read from the map description file, the textures of the terrain),
// the height-code table, the view distances and fog layers, and the
// per-frame structures of the render passes. The map loader fills it; the
// queries and the renderers read it. Engine thread only; no locks.
//
// World coordinates are metres, x east, y north, z up. The map is SizeXpix x
// SizeYpix pixels of PixelSize (200) metres: pixel column i lies at x = 200 i,
// pixel row j at y = 200 (SizeYpix - 1 - j), so row 0 is the northern edge.
// HeightMap gives the map its size; the other layers are read only where
// they have pixels (a failed load may leave them of another size).
//
// The queries are defined by concern: the height field and terrain queries in
// land/query, the fog queries in land/fog.
#pragma once

#include "foundation/containers/IHash.h"
#include "foundation/containers/TArray.h"
#include "foundation/math/Vec3f.h"
#include "foundation/objects/GObjRef.h"
#include "texture/pixels/PixelBuffer.h"
#include "land/layers/PixelMap.h"
#include "land/layers/TArray2D.h"
#include "land/light/LandLight.h"
#include "land/map/MapFileNames.h"
#include "land/passes/LevelGrids.h"

#include <cstdint>

class TAtiFsProgram;

// The map data and its textures.
class TLandBase {
public:
    // The water codes of one coast tile of the colour atlas, per map pixel of
    // its 8 x 8 (0 land, 28 open water, 30 or 31 coast) and merged over 2 x 2
    // and 4 x 4 pixels.
    struct TRendWater {
        int32_t Done;
        uint8_t Cells8[64];
        uint8_t Cells4[16];
        uint8_t Cells2[4];
    };
    // A road vertex of the vertex-buffer path.
    struct TVertexVT {
        float x, y, z, u, v;
    };

    // Last height query: pixel column and row, 1 when the point lay inside
    // the map (the plane queries store their triangle, 1 or 2, instead), and
    // the height of the plane's reference corner.
    int32_t QueryCellX = 0;
    int32_t QueryCellY = 0;
    int32_t QueryInside = 0;
    float QueryPlaneHeight = 0.0f;

    MapFileNames MapFiles;
    // The map name as the host gave it to the loader (compared without regard
    // to case to recognise a reload).
    char MapName[256] = {};

    // Per block of 4 x 4 pixels: highest height code in the high byte, lowest
    // in the low byte.
    TArray2D<uint16_t> HeightMinMax;
    TPixelMap HeightMap;  // height codes
    TPixelMap TypeMap;    // land type (bits 0..4) and road bits (32 road, 64 railway, 128 highway)
    TPixelMap WaterMask;  // 8-bit mask of the colour-tile atlas, 32 x 32 texels a tile

    // Static-actor cells: one bit per map pixel, rows of SizeXpix / 8 bytes.
    TArray<uint8_t> ActorCellBits;
    int32_t ActorCellBitsW = 0;
    int32_t ActorCellBitsH = 0;
    IHash ActorCellHash;
    TArray<int32_t> ActorCellList;

    TPixelMap RoadMask, RoadTreeMask, HeightNoise, ForestNoiseMap;
    // 16 corner patterns x 16 rows of 16 bytes; a byte above 63 is forest.
    uint8_t WoodMiniMaskRows[256][16] = {};

    float HeightTable[256];  // metres of each height code
    int32_t HeightTableInt[256];
    float WoodPhase[8];
    float TexRamp[256];

    float PixelSize = 200.0f;
    float InvPixelSize = 0.005f;
    float LevelInvCellSize[4];  // 1 / (2^L PixelSize)
    float HeightMin = 0.0f;
    float HeightMax = 0.0f;

    int32_t FarMapW = 0, FarMapH = 0, FarTilesX = 0, FarTilesY = 0;
    TArray<int32_t> FarTiles;

    // The two materials of [LIGHT] (TMaterial objects), one link each.
    GObjRef<GObj> LandLightMat;
    GObjRef<GObj> CloudShadowsMat;

    float ViewNear = 0.0f;
    float ViewFar = 0.0f;
    float ViewFarFog = 0.0f;
    int32_t FogColorMapSize = 0;

    // GL texture names (0: none).
    int32_t TexWood[5] = {};
    int32_t TexWoodMask2 = 0, TexWoodMask3 = 0, TexSideWood = 0, TexHighClouds = 0, TexHighCloudsNoise = 0,
            TexMoon = 0, TexSun = 0, TexShadeNoise = 0, TexForestNoise = 0, TexTree0 = 0, TexTreeLight = 0,
            TexTreeTrunk = 0, TexBeachFoam = 0, TexBeachSurf = 0, TexReflection = 0, TexReflectionDepth = 0;
    int32_t TexWaterDisp[64] = {};
    int32_t TexWaterNormal[64] = {};
    int32_t TexFoamNV40 = 0, TexNormCube = 0;
    int32_t TexEnvCube[2] = {};
    int32_t TexBeachLand = 0, TexFoamCurve = 0, TexCoastBumpNoise = 0, TexWaterNoise = 0;
    int32_t WaterFrames = 0;
    int32_t TexWaterFrame[32] = {};
    int32_t TexWaterOffset[32] = {};
    int32_t TexWaterDot3[32] = {};
    int32_t TexWaterCaustic[32] = {};
    int32_t TexRefl = 0, TexShoreMap = 0, TexWater = 0, TexRail = 0, TexRoad = 0, TexHighway = 0;

    // Land-type textures of [FIELDS], by type code.
    int32_t FieldTex[32] = {};
    float FieldScale[32] = {};
    TPixelBuffer FieldSamples[32];
    // Details i, SubDetails i; the detail slot of each type code.
    int32_t DetailTex[4][2] = {};
    int32_t DetailIndex[32] = {};
    int32_t TexPatterns = 0, TexPatternsWide = 0, TexMiniMaskAtlas = 0, TexLightMap = 0, TexFlashLM = 0;
    // Cleared by the animated water after the cube maps.
    int32_t CubeWork[3] = {};

    // Colour tiles (one entry per 8 x 8 map pixels): GL texture and atlas id
    // (0 all water, 1 all land, else a tile of WaterMask's atlas).
    TArray2D<int32_t> TileTex;
    TArray2D<int32_t> TileId;
    int32_t TileTexWater = 0, TileTexLand = 0;
    // One element per atlas tile; coast tiles classified at load.
    TArray<TRendWater> WaterTiles;

    TLandLight Light;
    // The four ATI fragment shaders of the water (owned; freed at each load).
    TAtiFsProgram* AtiPrograms[4] = {};
    TArray<TVertexVT> VertexVT;
};

// A side of a classic level grid.
constexpr int kLevelGridSide = kLevelSide;

class TLandscape : public TLandBase {
public:
    TLandscape();
    TLandscape(const TLandscape&) = delete;
    TLandscape& operator=(const TLandscape&) = delete;

    // Land type index of each type code per classic level.
    uint8_t TypeRemap[4][256] = {};
    // Classic grids: 36 x 36 points per level, row after row from the
    // north-west corner (the first point is the level's origin), and the
    // finest level drawn this frame.
    Vec3f LevelVerts[4][kLevelGridSide * kLevelGridSide];
    int32_t FirstDrawnLevel = 0;
    // The camera position of the frame; every fog query measures from it.
    Vec3f LandEyePos{0.0f, 0.0f, 0.0f};
    // Set by a fog colour query that had to recompute its colour.
    int32_t FogRecomputed = 0;
    // Angular steps of the water's polar grid: angle, sine, cosine, cached.
    float GridRecords[256][4];

    // ---- The frame's view of the landscape (land/passes/FrameSetup.cpp) ----
    // 2 minus the LandGeom state.
    int32_t GeomLevel = 0;
    // Detail-mask and water-noise passes of the classic path.
    int32_t DetailPasses = 0;
    int32_t WaterNoisePasses = 0;
    // The Forest state, lowered when the eye is high.
    int32_t ForestLevel = 0;
    // The eye's level-of-detail height is at most 750.
    int32_t LowAltitude = 0;
    // The land shading (0..3) and whether the light map carries the light
    // (with its second copy).
    int32_t ShadingLevel = 0;
    int32_t PerPixelShading = 0;
    int32_t PerPixelShadingCopy = 0;
    // Distance limits of the noise and detail passes: land full and inner,
    // water full and inner.
    float DetailRadius[4] = {375.0f, 93.75f, 750.0f, 187.5f};
    // The eye's map pixel rounded down to a multiple of 4 or 8, in metres,
    // and the eye's height.
    float GridOrigin[2] = {0.0f, 0.0f};
    float EyeHeight = 0.0f;
    // The ground height under the eye (0 outside the map).
    float EyeGroundHeight = 0.0f;
    // The camera's virtual origin (x, y, 0).
    Vec3f LandVirtOrigin{0.0f, 0.0f, 0.0f};
    // The light level of the land (0..1) toward the sun, and with half the
    // direct light.
    float LandLightLevel = 1.0f;
    float LandLightLevelHalf = 1.0f;

    // ---- Classic level grids (land/passes/LevelGrids.cpp) ----
    // Under each point of levels 0..2: the colour-tile texture and the land
    // type index; per column and row: texel positions inside a colour tile
    // (wood) and a ramp of period 2.
    int32_t LevelTileTex[3][kLevelCells];
    int32_t LevelType[3][kLevelCells];
    float LevelWoodU[3][kLevelSide], LevelWoodV[3][kLevelSide];
    float LevelRampU[3][kLevelSide], LevelRampV[3][kLevelSide];
    // Per cell the alphas of its four corners (byte 0 (c, r), 1 (c + 1, r),
    // 2 (c, r + 1), 3 (c + 1, r + 1)), 0 within 11 cells of the centre and
    // 255 from 17 out.
    uint32_t RingFade[kLevelCells];
    int32_t RingFadePending = 1;
    // The map column and row of each level's first point.
    int32_t LevelOriginColumn[4] = {};
    int32_t LevelOriginRow[4] = {};
    // Last frame's grids still hold; the eye moved at most 35 m and 8.75 m
    // since the fog positions were remembered.
    int32_t GridReuse = 0;
    int32_t FogReuseFar = 0;
    int32_t FogReuseNear = 0;
    // Advanced in every frame that reuses fog: bit 0 picks the word sets.
    uint32_t FrameParity = 0;
    // What the reuse tests compare with.
    int32_t GridCellX = 0, GridCellY = 0, GridFirstLevel = -1;
    Vec3f FogEyeFar{0.0f, 0.0f, 0.0f}, FogEyeNear{0.0f, 0.0f, 0.0f}, GridLastEye{0.0f, 0.0f, 0.0f};
    // Vertex and fog words by parity and level.
    int32_t LevelWords[2][4][kLevelCells];
    uint32_t LevelFog[2][4][kLevelCells];
    // Per level the finer level's points (column | row << 16) that its crack
    // cells use, with their count.
    int32_t LevelExtra[4][kLevelExtraCapacity];
    int32_t LevelExtraCount[4] = {};
    // The level selected for the passes.
    TLevelSelection Sel;

    // ---- The height field (map) ----
    int SizeXpix() const { return HeightMap.SizeX; }
    int SizeYpix() const { return HeightMap.SizeY; }
    float PixelToWorldX(float i) const { return i * PixelSize; }
    float PixelToWorldY(float j) const { return (static_cast<float>(SizeYpix()) - 1.0f - j) * PixelSize; }
    // Metres of a height code: seven linear segments up to 4032 m (255).
    static int HeightCode(int v);
    // HeightTable[HeightMap(i, j)]; callers keep (i, j) inside the map.
    float HeightAtPixel(int i, int j) const { return HeightTable[*HeightMap.At(i, j)]; }
    // The TypeMap byte at (i, j), the pixel clamped into the map unless
    // noClamp; 0 where TypeMap has no such pixel.
    uint8_t TypeAtPixel(int i, int j, int noClamp) const;

    // Sets ViewNear, ViewFar, ViewFarFog and the fog layers.
    void SetViewParams(float visibility, float density);
    // Loads the map "MAPS/" + name (land/map/LoadMap.cpp): 1 loaded, 0 when
    // full is 1 and the name is the loaded map's (nothing reloaded), -1 after
    // an error (reported; whatever was replaced stays replaced). segments:
    // points / 2 groups of four ints (x0, y0, x1, y1), pixel segments whose
    // surroundings are levelled to height code 0, or null. With full 0 the
    // layers stay as the last load left them.
    int LoadMap(const char* name, const int32_t* segments, int points, int full);
    // Marks the map unloaded: LandLoaded cleared, a rebuild requested and the
    // remembered name replaced by a text no host name equals, so that the
    // next load of any name loads again. The layers stay in memory.
    void UnloadMap();

    // ---- Height queries (land/query) ----
    // Terrain height at a world point, 0 outside the map; sets QueryCellX,
    // QueryCellY and QueryInside. The vertex-buffer path interpolates the
    // full-resolution triangles; the classic path follows the level meshes
    // the classic passes draw (with their offsets), so that objects stand on
    // the drawn surface.
    float HeightAt(float x, float y);
    // The full-resolution triangle height (the vertex-buffer path of
    // HeightAt), setting the query fields. The body of cHQ and Landscape_HQ
    // on both paths.
    float TriangleHeightAt(float x, float y);
    // Height on the mesh of classic level L (0..3), without the level's
    // offset; 0 with QueryInside 0 where the level cell reaches past the map.
    float HeightAtLevel(float x, float y, int L);
    // 0 on open water, 255 on dry land, between on the coast (the colour
    // tiles' water mask); points outside are clamped to the map's edge.
    // 255 where the tile table or the mask atlas has no such tile.
    int NoWaterAt(float x, float y) const;
    // Normal (3 floats, unit when asked and longer than 0.001) of the ground
    // triangle under (x, y); (0, 0, 1) outside. Sets the query fields, with
    // QueryInside the triangle (1 north-west, 2 south-east, 0 outside) and
    // QueryPlaneHeight the reference corner's height. Returns QueryInside.
    int EquationAt(float x, float y, float* normal, int normalise);
    // First meeting of the segment p0..p1 with the terrain: 1 and the point
    // (and the corners of the triangle hit, when asked), else 0. Cells outside
    // the map count as flat at height 0. The body of cRayHitHQ.
    int RayHitSegment(const Vec3f& p0, const Vec3f& p1, Vec3f& out, Vec3f* triangle);

    // ---- Visibility for the host's cells (land/query/LandVisibility.cpp) ----
    // The heights of the lowest and highest code over the pixels x1..x2 x
    // y1..y2 (inclusive) into out[2]; pixels outside count as code 0.
    void HeightRangeInRect(int x1, int y1, int x2, int y2, float* out) const;
    // The 2-D box (min x, min y, max x, max y) of the land the camera sees
    // within 'range' between HeightMin + low and HeightMax + high; 0 when it
    // sees none. An orthographic camera raises an internal error.
    int Visible2DBox(float range, int low, int high, float* box) const;
    // The visibility bits of the host cells (i, j) of 'cell' metres from
    // (x0, y0) (bit j nx + i); null (and *words 0) when none is visible, else
    // the *words words of the answer.
    const uint32_t* VisibleLandCells(float range, int x0, int y0, int nx, int ny, int cell, int margin, int zlow,
                                     int zhigh, int* words) const;
    // Marks the pixels under the host cells whose bit is set (of 'words'
    // words) in ActorCellBits.
    void MarkStaticActorsCells(int x0, int y0, int nx, int ny, int cell, const int32_t* bits, int words);
    // Records the pairs of the list (n ints) whose first word's low 15 bits
    // are 'kind' as the trees of actor cell (cx, cy); vertex-buffer path only.
    void MarkActorCellWithTrees(int kind, int cx, int cy, const int32_t* list, int n);

    // ---- Fog (land/fog) ----
    // Opacity 0..1 of the layered height fog between the eye and the point;
    // 0 while the fog switch is off.
    float LayerFogAlpha(const Vec3f& p) const;
    // LayerFogAlpha plus the far fade with horizontal distance.
    float FogAlpha(const Vec3f& p) const;
    // Packed RGB of the fog colour map under the point (cached within 35 m
    // in a frame).
    uint32_t FogColorAt(const Vec3f& p);
    // FogColorAt with ColorToByte(FogAlpha) in the top byte.
    uint32_t FogRGBAAt(const Vec3f& p);

    // ---- Light map and sun relighting (land/light/LightMap.cpp) ----
    // The light bytes of the 32 x 32 half-pixels from (x0, y0) (two per map
    // pixel each way) into out, rows 'stride' bytes apart; bytes already
    // non-zero stay.
    void PreRenderCells(int x0, int y0, uint8_t* out, int stride);
    // The frame's light-map step: on the classic path with per-pixel shading
    // the light map follows the eye and is uploaded; on the vertex-buffer
    // path the terrain blocks are marked stale when forced or after 300 s.
    // 0 when nothing was computed.
    int LightMapStep();
    // When the sun moved by more than 0.1 since the last shading, the
    // textures shaded from their ".BumpH" height maps are shaded again;
    // a failed reload raises "LoadTextureFromTga('%s')".
    void RelightBumpTextures();
    // FieldSamples again from the land-type textures.
    void ReadBackFieldSamples();

    // ---- Classic level grids (land/passes/LevelGrids.cpp) ----
    // Refills the four levels around the camera cell unless last frame's
    // still hold (the camera within the same 4 x 4 pixels, the same first
    // level, no rebuild asked); 1 when rebuilt. Also decides the fog reuse
    // of the frame and advances the parity with it.
    int BuildLevelGrids();

    // ---- The frame (land/passes/FrameSetup.cpp) ----
    // The engine side of Landscape.cPreRender: the sun and moon directions
    // (view: 6 floats), the sky-light cycle (a whole forced cycle when full
    // is 1), the relighting, then PreRenderLand.
    void PreRender(float altitude, int full, const float* view);
    // The eye, fog, levels, passes, shading, light levels and light map of
    // the frame.
    void PreRenderLand(int full);
    void ComputeLightLevels();
    // Makes level L's arrays current (Sel).
    void SelectLevel(int L);
    // The light byte of point (c, r) of the selected level, cached in its
    // vertex word; never 0.
    int VertexLight(int c, int r);
    // The light bytes of every point level L's drawn cells use, and of the
    // finer level's points its crack cells use.
    void LevelVertexLights(int L);
    // The fog opacity bytes of level L's points.
    void LevelVertexFog(int L);
    // The grid records of the levels first..3 through the grid clipper into
    // HGridTCL and the vertex words of this frame.
    void HGridTCL_Add(int first);

    // ---- Cell emitters (land/passes/CellEmitters.cpp) ----
    // Cell (c, r) of the selected level with the texture rectangle uA..uB x
    // vA..vB; alphas: byte 0 corner (c, r), 1 (c + 1, r), 2 (c, r + 1),
    // 3 (c + 1, r + 1).
    void EmitCell(int c, int r, float uA, float vA, float uB, float vB, uint32_t alphas);
    // The same with a (u, v) pair per corner in that order, every point
    // lifted by the grid list's offset.
    void EmitCellUV(int c, int r, const float* uv, uint32_t alphas);
    // The fog word of point (c, r) of the selected level with its fog colour
    // (from the fog colour map, or last frame's) filled in.
    uint32_t VertexFogColor(int c, int r);

    // ---- Water and coast (land/passes/WaterPasses.cpp) ----
    // The map row of a world y (the cell index rule).
    int WorldToPixelY(float y) const;
    // The water class of the level-L cell whose first pixel is (x, y): 28
    // open water, 30 beach, 31 surf, 0 land; pixels clamped into the map
    // unless inside.
    int CellWaterClass(int L, int x, int y, int inside) const;
    // The shore codes of the cells of levels FirstDrawnLevel..2 into their
    // vertex words.
    void AssignShoreCodes();
    // The coast cells' depth from their colour tiles (levels 0..2).
    void RenderCoastDepth(int L);
    // The water texture over the water and coast cells (every cell on
    // level 3).
    void RenderWaterLevel(int L);

    // ---- Classic land passes (land/passes/LandPasses.cpp) ----
    // The far terrain's tiles on level 2 (faded by the ring) or 3.
    void RenderColorMapLevel(int L);
    // The land types of level L (0..2) with transition masks on a second
    // texture unit; by corner blending without multitexturing.
    void RenderTypesMulti(int L);
    // The land types by corner blending (mask pass 0), or detail mask pass
    // m (1 the details, 2 and more the sub-details).
    void RenderTypeCorners(int L, int m);
    // One shore texture over the corners of one shore code (given as its
    // vertex-word bits), with the distance alpha or the surf's waves.
    void RenderShoreLayer(int L, int flag, int32_t texture, int distanceAlpha, uint32_t shoreBits, float alphaScale);
    // The coast line embossed from the colour tiles' alpha toward the sun.
    void RenderShoreRelief(int L, int dim);
    // The noise texture of land (kind -29) or water (28) over the selected
    // level near the eye, 'count' passes deep.
    void RenderNoiseLayer(int count, int kind);

    // ---- Overlays and point lights (land/passes/Overlays.cpp,
    // land/light/LandPointLights.cpp) ----
    // The strongest landscape point light reaching a point of that radius
    // (its index in LandLights, -1 none) with the sum of all their weights.
    int PointLightAt(const Vec3f& p, float radius, float* sum) const;
    // The fog colour map over the cells of level L with the fog opacity as
    // alpha, nearest cells first: class 0 every drawable or fog-only cell,
    // 1 the drawn ones, 2 the fog-only ones.
    void RenderFogOverlay(int L, int fogClass);
    // The light map over the drawn cells of level L, its centre at the map
    // pixel (originColumn, originRow).
    void RenderLightMapPass(int L, int originColumn, int originRow);
    // One point light's ground splat (radius b, intensity c) on level L, or
    // on the vertex-buffer path over the map's pixels; 0 when too weak, too
    // small or too far from the ground.
    int RenderLightSplat(int L, const Vec3f& q, float b, const float* colour, float intensity);

    // ---- Classic forest shells (land/passes/ForestShells.cpp) ----
    // The shells of the wooded cells of level 0 or 1.
    void RenderForestShells(int L);
    // The interior and edge cells of the selected level's wood.
    void ClassifyForestCells();
    // One shell layer at a height over the interior cells, then its edges.
    void DrawShellLayer(float height, int fullAlpha);
    void DrawShellEdges(float height, int fullAlpha);

    // A wooded cell: an interior one with the length of the run it starts
    // in 'code' (0 inside a run); an edge one with its turn (0..3) and mask
    // texture (2 or 3 wooded corners), or in the mini-mask mode its two
    // mini-mask indices.
    struct TForestCell {
        uint8_t column, row;
        uint8_t code;
        uint8_t mask;
    };
    TForestCell ForestInterior[34 * 34];
    TForestCell ForestEdges[34 * 34];
    int32_t ForestInteriorCount = 0;
    int32_t ForestEdgeCount = 0;
    // Level 1 with two texture units and the mini-mask atlas.
    int32_t ForestMiniMaskMode = 0;
    // The forest noise on unit 1 (level 0).
    int32_t ForestNoiseOn = 0;
    // The texture of the shell layer being drawn.
    int32_t ShellTexture = 0;

    // ---- Auto-placed trees on the classic path (land/trees) ----
    // Fills the unbuilt ring slots of the drawn level-0 cells; reset empties
    // the ring first.
    void UpdateAutoObjects(int reset);
    // Shadows, trunks and crowns of the ring's trees (nothing unless flag
    // is 0).
    void RenderAutoObjects(int flag);

    // ---- The sky (land/sky) ----
    // The sky around the eye: cube, stars, moon, fog dome and horizon band,
    // high clouds, and the sun glow of the environment-cube faces.
    void RenderSky(const Vec3f& eye);
    // The six faces of the sky cube of half-size s around the eye.
    void RenderSkyCube(const Vec3f& eye, float s);
    void RenderSkyFogDome();
    void RenderHighClouds(const Vec3f& eye, int cull);

    // ---- The classic frame (land/passes/ClassicFrame.cpp) ----
    // The first and second landscape pass of a classic frame; the pass
    // state set up before them (texturing and depth test on, the frame's
    // render flags, the camera's view).
    void RenderLand0Classic();
    void RenderLand1Classic();
    // The first pass left the light map for the second.
    int32_t LightMapDue = 0;

    // ---- The render drivers (land/passes/RenderDrivers.cpp) ----
    // The bodies of Landscape.cRender0 and cRender1: the pass state around
    // the pass, every failure a warning. cRender0 gives 2 when the secondary
    // colour sum fogs (without per-pixel shading or on the vertex-buffer
    // path), else 1.
    int CRender0(int skipLand);
    void CRender1(int skipLand);
    // Landscape.cRefBeg and cRefEnd: the host's objects drawn into the water
    // reflection's pbuffer between them; 0 when no reflection is drawn this
    // frame.
    int RefBeg(int open);
    int RefEnd();
    // The two passes on the map's path.
    void RenderLand0();
    void RenderLand1();
    // Two faces (or all six) of the environment cube from the eye.
    void RenderEnvironmentCube();
    // 1 when this frame draws the water reflection.
    int ReflectionDue() const;
    // The mirrored terrain into the reflection texture.
    void RenderReflection();
    void DefineReflectionTexture(int copyWidth, int copyHeight);

    // ---- The vertex-buffer renderer (landrender/terrain/Render0TL.cpp) ----
    // One view of the terrain through the block ring.
    void Render0TL();
    // The camera stayed in last call's block and no grid rebuild was asked.
    int32_t SameBlockTL = 0;

    // ---- The vertex-buffer terrain (landrender/terrain) ----
    // The program a pass made current last (also when not loaded).
    struct GpuProgramDesc* CurrentProgramTL = nullptr;
    // Surf waves: radians per metre, radians, milliseconds, metres.
    float SurfWaveFreq = 0.0f;
    float SurfWavePhase = 0.0f;
    int32_t SurfWavePeriod = 8192;
    float SurfWaveLength = 0.0f;
    // Makes the program current (bound and enabled through the caches) and
    // remembers it; 0 without touching GL when it is not loaded, else its
    // target.
    int UseProgramTL(struct GpuProgramDesc* desc);
    // The map column of a world x: values within 0.0001 below a whole number
    // go to that number.
    int WorldToPixelX(float x) const;
    // The land type code (0..31) of a pixel, clamped into the map unless
    // noClamp.
    int TypeCodeAtPixel(int i, int j, int noClamp) const;
    // The height of a pixel; 0 outside the map, and with check also in the
    // last column and row.
    float HeightAtPixelChecked(int i, int j, int check) const;
    float HeightMinTL() const { return HeightMin; }
    float HeightMaxTL() const { return HeightMax; }
    // The surf-wave clock of the frame.
    void UpdateSurfWave();
    // Appends the road quads of one class (mask 32, 64 or 128) of the 30 x 30
    // pixels around a terrain block's centre to VertexVT, x and y relative
    // to the centre (land/roads).
    void BuildRoads(int mask, const Vec3f& blockCentre);
    // The classic path's roads of one class near the eye, immediate mode
    // (land/roads).
    void RenderRoads(int mask);
    // The base and blend ground layers of the near visible blocks.
    void RenderGroundLayersTL();

private:
    void EmitCellCorners(int c, int r, const float* uv, uint32_t alphas, const Vec3f* offset);

public:
};

extern TLandscape Landscape;

// ---- Landscape-wide values beside the object ----
// The map was loaded for the vertex-buffer path; the water path flags and
// the GPU program level chosen by the loader.
extern int32_t LandTLMode;
extern int32_t WaterAtiShaders;
extern int32_t WaterFragPrograms;
// The copy of WaterFragPrograms that chose the forest caches' vertex format.
extern int32_t WaterFragProgramsCopy;
extern int32_t GpuLevel;
// The classic level that answered the last classic-path height query.
extern int32_t LastHeightLevel;
// The water drawing level: the Water setting on maps drawn with reflections,
// else 2.
extern int32_t WaterLevel;
// The two mini-mask indices (low and high byte) of a 3 x 3 wood mask (bit
// 3 x row + column, row 0 the cell's first pixel row).
uint16_t ForestMiniMaskEntry(int mask);
// The far-terrain tiles as the map load cuts them: tile size and texel scale
// (128, 1/128), the border of each tile and the texels of its own (10, 108).
extern int32_t FarTileSize;
extern float FarTexelScale;
extern int32_t FarTileBorder;
extern int32_t FarTileContent;

// Layered fog: heights h0 = 0, h1, h2 = 4000 m, densities at them (d2 = 0),
// and per segment k (h_k .. h_k+1) density(z) = slope[k] z + offset[k].
struct FogLayers {
    float h[3];
    float d[3];
    float slope[2];
    float offset[2];
};
extern FogLayers FogLayerTable;

// TLandscape::LoadMap: a map name into a loaded landscape, in the order of
// its steps: the previous map's GPU resources released, the description file
// read, the height and type layers (with the host's levelled segments), the
// land-type, detail and named textures, the colour tiles, the generated
// textures, and on the vertex-buffer path the buffers, the GPU programs and
// the shore map.
//
// An error at any step ends the load with -1 after its report; what the
// steps before it replaced stays replaced (the host keeps the landscape
// marked unloaded) and the landscape names no map, so that a retry under
// the same name loads again. Warnings never end it.
#include "foundation/files/BufFile.h"
#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/TruncToInt.h"
#include "foundation/objects/FObj.h"
#include "foundation/text/Str.h"
#include "land/LandState.h"
#include "land/map/ColorTiles.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/trees/AutoObjects.h"
#include "land/map/MapFileNames.h"
#include "land/map/TLBuffers.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/materials/Material.h"
#include "texture/textures/TextureLoaders.h"
#include "texture/textures/TextureState.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// This is the size of the name arrays in MapFileNames, so a buffer of this size, such as tl in
// LoadMap, can hold a copy of any stored name.
constexpr int kNameSize = MapFileNames::kNameSize;

// The length is tested first, so that the pointer four characters before the end never lies in
// front of a shorter string.
bool EndsWithTga(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && Str_EqualNoCase(name + n - 4, ".tga");
}

// A stored name with its final ".tga" (any case) replaced in place.
void ReplaceFinalTga(char* name, const char* ending) {
    if (!EndsWithTga(name)) return;
    const size_t stem = std::strlen(name) - 4;
    // The sum must stay below kNameSize because strcpy also writes the terminating zero; the
    // longest result has kNameSize - 1 characters. The test has to come before the copy, which
    // works in place in the stored array.
    if (stem + std::strlen(ending) >= static_cast<size_t>(kNameSize)) {
        ErrInternal("LoadMap: Too long name '%s' for '%s'", name, ending);
    }
    std::strcpy(name + stem, ending);
}

// Both water flags can be 1 only together with LandTLMode, so code that finds one of them set may
// rely on the vertex-buffer path. The copy is taken last and so holds the final value.
void SetModeFlags() {
    LandTLMode = SliderState(RenderManager.sliderHardwareShaders) >= 1 ? 1 : 0;
    WaterAtiShaders = LandTLMode && GLExtensions.fragmentShaderATI ? 1 : 0;
    WaterFragPrograms = LandTLMode && GLExtensions.fragmentProgramARB ? 1 : 0;
    if (SliderState(RenderManager.sliderForceShaders1x) >= 1 && !WaterAtiShaders) WaterFragPrograms = 0;
    WaterFragProgramsCopy = WaterFragPrograms;
}

// Step 3: everything of the previous map that lives in GL.
void ReleasePreviousMap(TLandscape& land) {
    // The loading steps hand their GL names to LandTexMan through Push or NewTexture, and this one
    // call gives them back. The fields of the landscape hold plain copies of those names, which is
    // why they are zeroed further down.
    LandTexMan.Release();
    // The loop variable is a reference to the pointer, so setting it to null changes the array
    // itself. A later call then skips the slot instead of deleting the program twice.
    for (TAtiFsProgram*& program : land.AtiPrograms) {
        if (!program) continue;
        program->Disable();
        program->Delete();
        delete program;
        program = nullptr;
    }
    ObjectVACache_Clear();
    ReleaseLandPrograms();

    // The names just released must not be used again: what this load does
    // not make stays 0. The light map's texture is among them: its step
    // gives it to the texture manager when it makes it, and makes a new one
    // after a load.
    std::fill(std::begin(land.TexWood), std::end(land.TexWood), 0);
    land.TexWoodMask2 = land.TexWoodMask3 = land.TexSideWood = land.TexHighClouds = land.TexHighCloudsNoise = 0;
    land.TexMoon = land.TexSun = land.TexShadeNoise = land.TexForestNoise = land.TexTree0 = land.TexTreeLight = 0;
    land.TexTreeTrunk = land.TexBeachFoam = land.TexBeachSurf = land.TexReflection = land.TexReflectionDepth = 0;
    land.TexFoamNV40 = land.TexNormCube = land.TexEnvCube[0] = land.TexEnvCube[1] = 0;
    land.TexBeachLand = land.TexFoamCurve = land.TexCoastBumpNoise = land.TexWaterNoise = 0;
    land.TexRefl = land.TexShoreMap = land.TexWater = land.TexRail = land.TexRoad = land.TexHighway = 0;
    land.TexPatterns = land.TexPatternsWide = land.TexMiniMaskAtlas = land.TexFlashLM = land.TexLightMap = 0;
    land.TileTexWater = land.TileTexLand = 0;
    std::fill(std::begin(land.FieldTex), std::end(land.FieldTex), 0);
    for (auto& pair : land.DetailTex) pair[0] = pair[1] = 0;
    land.WaterFrames = 0;
    for (int m = 0; m < 32; ++m) {
        land.TexWaterFrame[m] = land.TexWaterOffset[m] = land.TexWaterDot3[m] = land.TexWaterCaustic[m] = 0;
    }
    std::fill(std::begin(land.TexWaterDisp), std::end(land.TexWaterDisp), 0);
    std::fill(std::begin(land.TexWaterNormal), std::end(land.TexWaterNormal), 0);
}

// Step 5: the height and type layers.
void LoadLayers(TLandscape& land, const std::string& mapDir, const int32_t* segments, int points) {
    const MapFileNames& files = land.MapFiles;
    if (!land.HeightMap.Load((mapDir + files.HeightMap).c_str())) ErrInternal("Height Map not loaded");
    const int w = land.HeightMap.SizeX, h = land.HeightMap.SizeY;
    // Sizes in multiples of 8 let the steps below divide without a remainder: w / 4 and h / 4
    // blocks for HeightMinMax, and w / 8 whole bytes per row for ActorCellBits.
    if (w % 8 != 0 || h % 8 != 0) ErrInternal("Dimensions of Map must be N*%i", 8);

    int lowest = 255, highest = 0;
    // The count is formed in 64 bits, so that the product of two large sides cannot overflow an
    // int.
    for (int64_t i = 0; i < int64_t{w} * h; ++i) {
        lowest = std::min<int>(lowest, land.HeightMap.data[i]);
        highest = std::max<int>(highest, land.HeightMap.data[i]);
    }
    // The extremes are found on the raw bytes and converted only here, which relies on HeightTable
    // not falling as the byte value grows.
    land.HeightMin = land.HeightTable[lowest];
    land.HeightMax = land.HeightTable[highest];

    // Per block of 4 x 4 pixels the extremes over a 5 x 5 window reaching
    // one pixel into the next blocks.
    land.HeightMinMax.Create(w / 4, h / 4);
    for (int by = 0; by < h / 4; ++by) {
        for (int bx = 0; bx < w / 4; ++bx) {
            int lo = 255, hi = 0;
            for (int j = 0; j <= 4; ++j) {
                for (int i = 0; i <= 4; ++i) {
                    // Block bx = 1 owns columns 4 to 7, and its window reads 4 to 8. The shared
                    // column makes neighbouring blocks agree on the heights along their common
                    // edge.
                    const int x = 4 * bx + i, y = 4 * by + j;
                    // In the last block of a row or column the fifth pixel lies outside the map
                    // and is left out, so the window there is only four wide.
                    if (x >= w || y >= h) continue;
                    const int v = *land.HeightMap.At(x, y);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            *land.HeightMinMax.At(bx, by) = static_cast<uint16_t>(hi << 8 | lo);
        }
    }

    if (!land.TypeMap.Load((mapDir + files.TypeMap).c_str())) ErrInternal("Type Map not loaded");
    if (land.TypeMap.SizeX != w || land.TypeMap.SizeY != h) {
        ErrInternal("Inaproppriate sizes of Type Map and Height Map");
    }

    // One bit per map pixel, in rows of w / 8 bytes: a map of 1024 x 512 takes 512 * 128 = 65536
    // bytes. The memset below starts every cell with a clear bit.
    const int bytes = h * (w / 8);
    land.ActorCellBits.Reset(bytes);
    land.ActorCellBits.count = bytes;
    std::memset(land.ActorCellBits.data, 0, static_cast<size_t>(bytes));
    land.ActorCellBitsW = w;
    land.ActorCellBitsH = h;
    land.ActorCellHash.SetSize(1024);
    land.ActorCellList.Reset(1024);

    // No levelling is asked for when the pointer is null or there are no points.
    if (!segments || points < 1) return;
    // The array holds points as x, y pairs, and two points make a segment, so each one takes four
    // values. An odd last point is ignored: with points = 5 only the first two segments are read.
    for (int k = 0; k < points / 2; ++k) {
        // The coordinates come from the host and may lie far outside the map; 64 bits keep their
        // differences from overflowing.
        const int64_t x0 = segments[4 * k], y0 = segments[4 * k + 1];
        const int64_t x1 = segments[4 * k + 2], y1 = segments[4 * k + 3];
        const int dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
        const int dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
        // Straight segments (horizontal, vertical, diagonal) reach their end
        // after max(|x1 - x0|, |y1 - y0|) steps; no walk takes more. Only the
        // steps whose 4 x 4 block can touch the map are walked.
        int64_t first = 0, last = std::max(x1 > x0 ? x1 - x0 : x0 - x1, y1 > y0 ? y1 - y0 : y0 - y1);
        // Narrows first..last to the steps s for which start + s * d lies within lo..hi. With d =
        // 0 the coordinate never moves, so either every step stays or last = -1 empties the walk.
        // For x0 = -10, x1 = 20 and w = 1024 the range 0..30 becomes 8..30, as step 8 is the first
        // to reach x = -2.
        auto keep = [&](int64_t start, int d, int64_t lo, int64_t hi) {
            if (d == 0) {
                if (start < lo || start > hi) last = -1;
            } else if (d > 0) {
                first = std::max(first, lo - start);
                last = std::min(last, hi - start);
            } else {
                first = std::max(first, start - hi);
                last = std::min(last, start - lo);
            }
        };
        // The levelled block runs from x - 1 to x + 2, so a centre at -2 still touches column 0
        // and a centre at w still touches column w - 1. The limits must follow if the block's
        // shape changes.
        keep(x0, dx, -2, w);
        keep(y0, dy, -2, h);
        for (int64_t s = first; s <= last; ++s) {
            const int64_t x = x0 + s * dx, y = y0 + s * dy;
            for (int64_t r = y - 1; r <= y + 2; ++r) {
                for (int64_t c = x - 1; c <= x + 2; ++c) {
                    // A step that was kept may still hang over the map's edge with part of its
                    // block, so each pixel is tested before it is written.
                    if (c >= 0 && c < w && r >= 0 && r < h) *land.HeightMap.At(static_cast<int>(c), static_cast<int>(r)) = 0;
                }
            }
        }
    }
}

// Step 7: the land-type textures of [FIELDS].
void LoadFieldTextures(TLandscape& land) {
    MapFileNames& files = land.MapFiles;
    // Results are gathered in local arrays first, because slots copy from earlier ones and the
    // tree-mask test needs the scale as it was written, before the last loop turns it into a
    // fraction.
    int32_t texture[32] = {};
    float scale[32] = {};
    int32_t flag[32] = {};
    for (int h = 0; h < 32; ++h) {
        // Cleared for each slot, so that one without a mask in this map does not keep the mask of
        // the previous map.
        FieldTreeMask[h].Clear();
        const char* name = files.FieldNames[h];
        if (name[0] == '\0') {
            if (h == 0) {
                texture[0] = 0;
                scale[0] = 1.0f;
                flag[0] = 0;
                ErrWarning("Loading Map: %s, sections [FIELDS]: %s - required texture!", land.MapName, "LowLand0");
            } else {
                // An empty slot repeats the one before it. As the slots are filled in rising
                // order, a whole run of empty slots takes over the last named one.
                texture[h] = texture[h - 1];
                scale[h] = scale[h - 1];
                flag[h] = flag[h - 1];
            }
            continue;
        }
        // A texture is shared only when both name and scale match an earlier slot; the same name
        // with another scale is loaded again.
        int earlier = -1;
        for (int g = 0; g < h && earlier < 0; ++g) {
            if (files.FieldScales[g] == files.FieldScales[h] && Str_EqualNoCase(files.FieldNames[g], name)) earlier = g;
        }
        if (earlier >= 0) {
            texture[h] = texture[earlier];
            scale[h] = scale[earlier];
            flag[h] = flag[earlier];
        } else {
            std::string file = name;
            // Slots 24 to 27 prefer a variant on the vertex-buffer path: "Land/Sea.tga" is looked
            // for as "land/seaTL.tga". If that file does not exist, the name from the description
            // is used unchanged.
            if (LandTLMode && h >= 24 && h <= 27) {
                file = LowerName(name);
                const size_t at = file.find(".tga");
                if (at != std::string::npos) {
                    const std::string tl = file.substr(0, at) + "TL.tga" + file.substr(at + 4);
                    if (BufFile::Exists(LandTexPath(tl).c_str())) file = tl;
                }
            }
            texture[h] = LandTexMan.Push(LoadTextureFromTga(LandTexPath(file).c_str(), 0x1Fu));
            scale[h] = static_cast<float>(files.FieldScales[h]);
            const std::string lower = LowerName(name);
            // The flag is set for names containing "field" but not "air", in any case:
            // "FieldA.tga" gives 1, "AirField.tga" gives 0.
            flag[h] = lower.find("field") != std::string::npos && lower.find("air") == std::string::npos ? 1 : 0;
        }
        // Runs for shared textures as well, since each slot has its own mask.
        if (scale[h] == 1.0f && flag[h] == 1) BuildFieldTreeMask(h, name);
    }
    for (int h = 0; h < 32; ++h) {
        land.FieldTex[h] = texture[h];
        // A scale below -1 stands for a fraction: -2 is 1/2.
        float s = scale[h];
        // For negative whole numbers ~n equals -n - 1, so the scale is a power of two: -3 gives 1
        // << 2 and thus 1/4, and -4 gives 1/8. Exactly -1 is not below the limit and stays as it
        // is.
        if (s < -1.0f) s = 1.0f / static_cast<float>(1 << (~static_cast<int>(s) & 31));
        land.FieldScale[h] = s;
        FieldFlag[h] = flag[h];
    }
}

// Step 9: the detail textures.
void LoadDetailTextures(TLandscape& land) {
    MapFileNames& files = land.MapFiles;
    int32_t loaded[8] = {};
    for (int m = 0; m < 8; ++m) {
        // The eight slots are four pairs in reading order: m = 5 is Details[2][1]. An empty slot
        // takes the one before it, even across a pair's border; an empty first slot stays 0 after
        // the warning.
        const char* name = files.Details[m / 2][m % 2];
        if (name[0] == '\0') {
            if (m == 0) {
                ErrWarning("Loading Map: %s, sections [DETAILS]: required (sub)texture N%i!", land.MapName, m);
            } else {
                loaded[m] = loaded[m - 1];
            }
        } else {
            int earlier = -1;
            for (int g = 0; g < m && earlier < 0; ++g) {
                if (Str_EqualNoCase(files.Details[g / 2][g % 2], name)) earlier = g;
            }
            loaded[m] = earlier >= 0 ? loaded[earlier] : LandTexMan.Push(LoadTextureFromTga(LandTexPath(name).c_str(), 0x1Fu));
        }
        land.DetailTex[m / 2][m % 2] = loaded[m];
    }
    for (int i = 0; i < 32; ++i) land.DetailIndex[i] = files.DetailIndex[i];
}

// Pushing the new texture to LandTexMan is what gets it released at the start of the next load.
// Textures loaded without it need another owner.
int32_t LoadNamed(const char* name, uint32_t flags) {
    return LandTexMan.Push(LoadTextureFromTga(LandTexPath(name).c_str(), flags));
}

// Filter settings belong to the texture that is bound, so it is bound first, and it stays bound
// afterwards. GL_LINEAR as the minifying filter uses no mipmaps.
void LinearFilters(int32_t texture) {
    BindLandTexture(static_cast<uint32_t>(texture));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Step 13: the moon of the current phase and the sun.
void LoadMoonAndSun(TLandscape& land) {
    land.TexMoon = land.TexSun = 0;
    std::string moon = LowerName(land.MapFiles.Moon);
    // The stored name stands for the first picture of a series. Its "00.tga" is cut off and
    // replaced by the number of the phase, which gives "moon13.tga" for "Moon00.tga" at phase 13.
    const size_t at = moon.find("00.tga");
    if (at != std::string::npos) {
        moon.resize(at);
        // Rounds to one of 27 pictures, 0 to 26: a value of 0.5 gives 13.5 and so picture 13, and
        // 1.0 gives 26. The value is read only during the load, so Light must already hold the
        // current one.
        const int phase = std::clamp(TruncToIntClamped(land.Light.Astronomic[4] * 26.0f + 0.5f), 0, 26);
        char name[600];
        std::snprintf(name, sizeof name, "%s%s%02i.tga", kLandTexDir, moon.c_str(), phase);
        // A missing picture is no error here: the texture stays 0 and the load goes on.
        if (BufFile::Exists(name)) land.TexMoon = LandTexMan.Push(LoadTextureFromTga(name, 0x1Fu));
        std::snprintf(name, sizeof name, "%sSun/Sun.tga", kLandTexDir);
        if (BufFile::Exists(name)) land.TexSun = LandTexMan.Push(LoadTextureFromTga(name, 0x1Fu));
    }
    if (land.TexMoon == 0) ErrWarning("Moon load problem %s !", land.MapFiles.Moon);
}

// Step 12 with 13 and 14 in their places.
void LoadNamedTextures(TLandscape& land) {
    MapFileNames& files = land.MapFiles;
    for (int i = 0; i < 5; ++i) land.TexWood[i] = LoadNamed(files.Wood[i], 0x2001Fu);
    land.TexSideWood = LoadNamed(files.SideWood, 0x1Fu);
    land.TexWoodMask2 = LoadNamed(files.WoodMask2, 0x1Cu);
    land.TexWoodMask3 = LoadNamed(files.WoodMask3, 0x1Cu);
    LinearFilters(land.TexWoodMask2);
    LinearFilters(land.TexWoodMask3);
    land.TexHighClouds = LoadNamed(files.HighClouds, 0x1Fu);
    land.TexHighCloudsNoise = LoadNamed(files.HighCloudsNoise, 0x1Fu);
    LoadMoonAndSun(land);
    land.TexShadeNoise = LoadNamed(files.ShadeNoise, 0x1Fu);
    land.TexForestNoise = LoadNamed(files.ForestNoise, 0x2001Fu);
    land.TexBeachFoam = LoadNamed(files.BeachFoam, 0x2001Fu);
    land.TexBeachSurf = LoadNamed(files.BeachSurf, 0x2001Fu);
    land.TexBeachLand = LoadNamed(files.BeachLand, 0x1Fu);
    // An empty name loads nothing; the last map's texture is gone with it.
    land.TexCoastBumpNoise = files.CoastBumpNoise[0] ? LoadNamed(files.CoastBumpNoise, 0x8000201Fu) : 0;

    CubeState = 7;
    ReflectionMade = 0;
    AutoObjectRingReset = 1;
    if (LandTLMode) {
        // Only the texture names are made here; no image is loaded for them.
        land.TexReflection = LandTexMan.NewTexture();
        land.TexReflectionDepth = LandTexMan.NewTexture();
    }

    // These three names are optional, and an empty one leaves 0. LoadMap tests TexTree0 again
    // before it builds the tree light map and before it requires the road masks.
    land.TexTree0 = files.Tree0[0] ? LoadNamed(files.Tree0, 0x1Fu) : 0;
    land.TexTreeLight = files.TreeLightMask[0] ? LoadNamed(files.TreeLightMask, 0x1Fu) : 0;
    land.TexTreeTrunk = files.TreeTrunk[0] ? LoadNamed(files.TreeTrunk, 0x1Fu) : 0;
}

// Step 21: the two materials of [LIGHT].
void LoadLightMaterial(GObjRef<GObj>& holder, const char* name) {
    // The old material is let go first, so after a failure the holder is empty rather than left
    // with the previous map's material.
    holder.Reset();
    FObj* object = FObj::Get(LandTexPath(name).c_str());
    auto* material = dynamic_cast<TMaterial*>(object);
    if (!material) {
        // Get can return an object of another class; its reference has to be given back before the
        // error leaves the function.
        if (object) object->Release();
        ErrInternal("Loading light material: '%s' from '[LIGHT]' section ", name);
    }
    // The holder takes its own reference before the one from Get is released, so the material is
    // never without an owner in between.
    holder.Assign(material);
    material->Release();
}

// Step 24: the far terrain in tiles of 128 texels, 108 of them its own.
void LoadFarTiles(TLandscape& land, const std::string& mapDir) {
    const std::string path = mapDir + land.MapFiles.FarMap;
    int n = 0, w = 0, h = 0;
    std::unique_ptr<uint32_t[]> names(TGAFile_LoadTextureAsArray(path.c_str(), 0x40000Fu, 128, 128, 10, &n, &w, &h));
    if (!names) ErrInternal("Landscape: error loading %s", path.c_str());
    // The names are handed over before the check of the tile count, so that the next load can
    // release them even when this one ends there.
    for (int k = 0; k < n; ++k) LandTexMan.Push(static_cast<int32_t>(names[k]));
    land.FarMapW = w;
    land.FarMapH = h;
    // Rounds up, so that a partly filled tile at the edge counts: 1080 texels need 10 tiles, 1081
    // need 11. The loader cuts the image itself, and the comparison below makes sure both arrive
    // at the same grid.
    land.FarTilesX = (w + 107) / 108;
    land.FarTilesY = (h + 107) / 108;
    if (land.FarTilesX * land.FarTilesY != n) ErrGeneral("Landscape: #ids mismatch");
    land.FarTiles.Reset(n);
    land.FarTiles.count = n;
    // FarTiles holds the names for lookup only; their release stays with LandTexMan.
    for (int k = 0; k < n; ++k) land.FarTiles[k] = static_cast<int32_t>(names[k]);
}

}  // namespace

// The far-tile parameters of the colour-map pass.
int32_t FarTileSize = 128;
float FarTexelScale = 1.0f / 128.0f;
// A border on both sides makes up the tile: 10 + 108 + 10 = 128.
int32_t FarTileBorder = 10;
int32_t FarTileContent = 108;

// Returns 1 after a load, 0 when the map was already loaded and -1 after an error. With full other
// than 1 the height and type layers are not read again, and the steps below work with those
// already in memory. The points argument counts points, not segments.
int TLandscape::LoadMap(const char* name, const int32_t* segments, int points, int full) {
    if (!name) name = "";
    // MapName names a loaded map only: a failed load leaves it empty.
    if (full == 1 && MapName[0] != '\0' && Str_EqualNoCase(name, MapName)) {
        ObjectVACache_Clear();
        return 0;
    }
    SectFile description;
    try {
        // The mode flags come first, since later steps choose files, textures and whole stages by
        // LandTLMode.
        SetModeFlags();
        LandGridForce = 1;
        DynamicFogAlpha = 0.0f;
        // A cell of level L is 2^L pixels wide; for L = 3 the stored inverse is 1 / (8 *
        // PixelSize).
        for (int L = 0; L < 4; ++L) LevelInvCellSize[L] = 1.0f / (static_cast<float>(1 << L) * PixelSize);

        ReleasePreviousMap(*this);

        if (std::strlen(name) >= sizeof MapName) ErrInternal("LoadMap: Too long map name '%s'", name);
        // The name is stored early because warnings during the load print it. The length test
        // above must stay in front of the copy.
        std::strcpy(MapName, name);
        const char* slash = nullptr;
        for (const char* p = name; *p; ++p) {
            if (*p == '/' || *p == '\\') slash = p;
        }
        // The directory keeps its last slash, so file names can be appended directly:
        // "Foo/load.ini" gives "MAPS/Foo/", and a name without a slash gives "MAPS/".
        const std::string mapDir = "MAPS/" + std::string(name, slash ? static_cast<size_t>(slash - name + 1) : 0);
        description.Load(("MAPS/" + std::string(name)).c_str(), ';');
        ReadMapIni(MapFiles, description);

        if (full == 1) LoadLayers(*this, mapDir, segments, points);

        // Land types: without combiners their textures lose their alpha.
        const int32_t uploadOptions = TexUploadOptions;
        if (!(RenderFlags & kRfARBMultitextureExt) || !(RenderFlags & kRfTexEnvCombineExt)) {
            TexUploadOptions |= kUploadDropAlpha;
        }
        const Vec3f& sun = SunState.toSun;
        SetBumpLightDir(&sun.x);
        LastBumpLightDir[0] = sun.x;
        LastBumpLightDir[1] = sun.y;
        LastBumpLightDir[2] = sun.z;
        TexReloadGroup = 0;
        // The upload state holds through the field samples and the foam
        // curve too; both come back together after them.
        try {
            LoadFieldTextures(*this);
            if (LandTLMode) {
                BuildFieldSamples(*this);
                TexFoamCurve = BuildFoamCurve();
            }
        } catch (...) {
            // The options and the light direction are global, so they are put back before the
            // error travels on; otherwise later uploads would still run with them.
            TexUploadOptions = uploadOptions;
            SetBumpLightDir(nullptr);
            throw;
        }
        SetBumpLightDir(nullptr);
        TexUploadOptions = uploadOptions;

        if (MapFiles.HasDetails) LoadDetailTextures(*this);
        if (RenderFlags & kRfARBMultitextureExt) {
            TexPatterns = BuildPatternTexture(0);
            TexPatternsWide = BuildPatternTexture(1);
        } else {
            TexPatterns = TexPatternsWide = 0;
        }

        // Only the first wood texture's variant is looked for, on a copy of its name. If it
        // exists, all five names are switched, so a map's set must have the variants together.
        // This has to happen before LoadNamedTextures reads the names.
        if (LandTLMode && EndsWithTga(MapFiles.Wood[0])) {
            char tl[kNameSize];
            std::strcpy(tl, MapFiles.Wood[0]);
            ReplaceFinalTga(tl, "TL.tga");
            if (BufFile::Exists(LandTexPath(tl).c_str())) {
                for (auto& wood : MapFiles.Wood) ReplaceFinalTga(wood, "TL.tga");
            }
        }
        LoadNamedTextures(*this);
        if (TexTree0) {
            TexTree0 = LoadNamed(MapFiles.Tree0, 0x1Fu);
            TexTreeLight = BuildTreeLightMap();
        }

        Light.PacificWater = std::strstr(MapFiles.Water, "PacificWater") ? 1 : 0;
        WaterFrames = 0;

        if (MapFiles.WaterNoiseAnimStart[0]) {
            Vec3f light = SunState.toSun;
            // Replaces a light whose height is more than 4/3 of its horizontal part, about 53
            // degrees, by a slanted one with the same signs. A sun at (0, 0, 1) becomes (0.6,
            // 0.08, 0.8), while (0.8, 0, 0.6) stays, as 0.13 is not above 0.41. The change is made
            // to a local copy, so SunState keeps the real direction.
            if (light.z * light.z * 0.36f > (light.x * light.x + light.y * light.y) * 0.64f) {
                light.SetXYZ(std::copysign(0.6f, light.x), std::copysign(0.08f, light.y), std::copysign(0.8f, light.z));
            }
            SetBumpLightDir(&light.x);
            SetBumpAverageMode(1);
            TexReloadGroup = 1;
            std::string prefix = LowerName(MapFiles.WaterNoiseAnimStart);
            const size_t at = prefix.find("00.tga");
            try {
                if (at != std::string::npos) {
                    prefix.resize(at);
                    LoadAnimatedWater(*this, prefix.c_str());
                } else {
                    // A badly formed name is only a warning: WaterFrames stays 0, and the still
                    // noise texture is loaded below instead.
                    ErrWarning("Loading Map: '%s', sections [APPENDIX]:animated water noise load failed at '%s%s'!\n"
                               "Use correct name format like 'Name00.tga, ..Name31.tga'",
                               MapName, kLandTexDir, MapFiles.WaterNoiseAnimStart);
                }
            } catch (...) {
                SetBumpLightDir(nullptr);
                SetBumpAverageMode(0);
                TexReloadGroup = 0;
                throw;
            }
            SetBumpLightDir(nullptr);
            SetBumpAverageMode(0);
            TexReloadGroup = 0;
        }

        // With animated water this is the same GL name as frame 0, not a texture of its own, so it
        // must not be deleted separately.
        TexWaterNoise = WaterFrames > 0 ? TexWaterFrame[0] : LoadTextureFromTga(LandTexPath(MapFiles.WaterNoise).c_str(), TexList::A, 1);
        TexWater = LoadTextureFromTga(LandTexPath(MapFiles.Water).c_str(), TexList::A, 1);
        // Rail, road and highway names are used without an ending in the description, so ".tga" is
        // added here.
        TexRail = LoadTextureFromTga(LandTexPath(std::string(MapFiles.Rail) + ".tga").c_str(), TexList::C, 1);
        TexRoad = LoadTextureFromTga(LandTexPath(std::string(MapFiles.Road) + ".tga").c_str(), TexList::C, 1);
        TexHighway = LoadTextureFromTga(LandTexPath(std::string(MapFiles.Highway) + ".tga").c_str(), TexList::C, 1);

        HeightNoise.Load(LandTexPath("Land/HNoise.tga").c_str());
        ForestNoiseMap.Load(LandTexPath("Land/FNoise.tga").c_str());
        TexFlashLM = LoadTextureFromTga(LandTexPath(LandTLMode ? "Land/FlashLMTL.tga" : "Land/FlashLM.tga").c_str(),
                                        TexList::D, 0);

        LoadLightMaterial(LandLightMat, MapFiles.LandLight);
        LoadLightMaterial(CloudShadowsMat, MapFiles.CloudShadows);

        LoadColorTiles(*this, mapDir, full);
        LoadWoodMiniMasks(*this, LandTexPath(MapFiles.WoodMiniMasks).c_str());

        // The same numbers are written out in LoadFarTiles, both in the loader call and in the
        // tile count; a change has to be made in all these places.
        FarTileSize = 128;
        FarTexelScale = 1.0f / 128.0f;
        FarTileBorder = 10;
        FarTileContent = 108;
        LoadFarTiles(*this, mapDir);

        TexMiniMaskAtlas = BuildMiniMaskAtlas(*this);

        if (TexTree0) {
            // The size is looked at only after a successful load. Both road masks are required,
            // but just for maps with a tree texture.
            if (!RoadMask.Load(LandTexPath("Roads/RoadMask256.tga").c_str()) || RoadMask.SizeX != 256 ||
                RoadMask.SizeY != 256) {
                ErrInternal("RoadMasks Load error");
            }
            if (!RoadTreeMask.Load(LandTexPath("Roads/RoadTreeMask.tga").c_str()) || RoadTreeMask.SizeX != 256 ||
                RoadTreeMask.SizeY != 256) {
                ErrInternal("RoadTreeMasks Load error");
            }
        }

        int32_t fogNames[14];
        // The fog map's textures are made through LandTexMan, so they are released with the map's
        // other textures.
        for (int32_t& fogName : fogNames) fogName = LandTexMan.NewTexture();
        FogColorMapSize = Light.FogMap.Init(fogNames, 128);

        // Types whose low five bits are 24 to 27 all become 24 + L on level L, and the rest keep
        // their low five bits. On level 3, v = 25 gives 27, v = 57 (32 + 25) also gives 27, and v
        // = 37 gives 5.
        for (int L = 0; L < 4; ++L) {
            // Entry 255 follows the same rule as the others (no map writes it).
            for (int v = 0; v < 256; ++v) TypeRemap[L][v] = static_cast<uint8_t>(((v >> 2) & 7) == 6 ? 24 + L : v & 31);
        }

        TexRefl = 0;
        // Without the vertex-buffer path the landscape is complete here, and this is a full
        // success.
        if (!LandTLMode) return 1;

        VertexVT.Reset(4096);
        SetupTLBuffers();
        CompileLandPrograms();
        CheckGLError("LoadMap 0");

        TexRefl = 0;
        TexShoreMap = 0;
        // The reflection map is optional: with no name or no file TexRefl stays 0 and nothing is
        // reported.
        if (MapFiles.ReflMap[0] && BufFile::Exists((mapDir + MapFiles.ReflMap).c_str())) {
            TexRefl = LoadTextureFromTga((mapDir + MapFiles.ReflMap).c_str(), TexList::B, 1);
        }
        if (GLExtensions.vertexProgram3NV) TexShoreMap = BuildShoreMap(*this);
        CheckGLError("LoadMap 1");
        return 1;
    } catch (const EngineError& error) {
        // The text is the printed line; keep it on one line.
        char text[kMessageBufferSize];
        // The message goes through "%s", so percent signs in it are not taken as a format, and a
        // text that is too long is cut to fit the buffer. The copy is needed because the final
        // newline is removed in place.
        std::snprintf(text, sizeof text, "%s", error.what());
        const size_t n = std::strlen(text);
        if (n > 0 && text[n - 1] == '\n') text[n - 1] = '\0';
        ErrWarning("Error: '%s'", text);
        ErrWarning("TLandscape::LoadMap('%s') - errors in loading", name);
    } catch (...) {
        // Exceptions of other types, such as a failed allocation, also end as -1 instead of
        // reaching the caller.
        ErrWarning("TLandscape::LoadMap('%s') - errors in loading", name);
    }
    // NOTE: the name stored before the failure would make a retry under the
    // same name look like the map already loaded, and the host would take
    // the half-loaded landscape for a loaded one.
    MapName[0] = '\0';
    return -1;
}

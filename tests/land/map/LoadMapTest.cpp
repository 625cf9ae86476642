// TLandscape::LoadMap on the sample map, on both paths: what each step
// leaves in the landscape, the texture manager and GL; a reload of the same
// map; every load error as a table; segments, [FIELDS] sharing, the moon,
// the animated water and the far tiles.
#include "land/LandState.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "landrender/forest/ForestCache.h"
#include "landrender/terrain/BlockRing.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "ImageWriters.h"
#include "MapTest.h"
#include "SampleFiles.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using landtest::IsTexture;

// The five WGL names that make GLExtensions.pbuffer come out true, which the pbuffer test asserts
// before it loads. The vertex-buffer test forces just the first of them and gets no reflection
// pbuffer. The blank at the end of the first literal keeps the last two names apart when the
// literals join.
constexpr const char* kAllPbuffers =
    "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_pbuffer WGL_ARB_make_current_read "
    "WGL_ARB_render_texture";

// A test first sets up files, extension strings and the path, then calls Load() and reads the
// outcome from the globals: land, LandTexMan, the water flags, GpuLevel. Load() gives 1 for a load
// done, 0 when the named map is already in, -1 for an error. Because of that 0, a test that loads
// the same name twice either empties land.MapName first or passes full = 0.
class LoadMap : public landtest::MapTest {
protected:
    // An 8-bit grey TGA of w x h of one value.
    static std::string Grey(int w, int h, uint8_t v) {
        // The cast makes the product a size_t before it is used as a length. One byte a pixel:
        // Grey(12, 12, 5) passes 144 bytes of 5.
        return fixtures::TgaOf(w, h, 1, fixtures::Bytes(static_cast<size_t>(w) * h, v));
    }
    // Three equal channels, for the places where the depth matters and not the picture: Rgb(32,
    // 32, 5) has the right size for a height layer but is refused for not being 8-bit.
    static std::string Rgb(int w, int h, uint8_t v) {
        return fixtures::TgaOf(w, h, 3, fixtures::Bytes(static_cast<size_t>(w) * h * 3, v));
    }
    // A plain substring search over all the captured output, so a short text such as "WARNING"
    // catches every warning, while a full message has to match to the letter.
    bool Printed(const std::string& text) const { return printed.find(text) != std::string::npos; }
};

TEST_F(LoadMap, SampleOnTheClassicPath) {
    // Asserted, since the checks below read state that a broken load leaves half filled. The
    // printed text goes with it because LoadMap reports the cause there and returns just -1.
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(LandTLMode, 0);
    EXPECT_STREQ(land.MapName, "Sample/load.ini");
    EXPECT_EQ(land.SizeXpix(), 32);
    EXPECT_EQ(land.HeightMin, 0.0f);
    EXPECT_EQ(land.HeightMax, 224.0f);
    // Block (5, 3): pixels 20..24 x 12..16 around the hill's top (code 120).
    EXPECT_EQ(*land.HeightMinMax.At(5, 3) >> 8, 120);
    // 128 is the number of bytes that one bit for each of 32 x 32 cells takes: 4 bytes a row, 32
    // rows.
    EXPECT_EQ(land.ActorCellBits.count, 32 * 4);
    EXPECT_EQ(land.ActorCellBitsW, 32);

    // Land types: one texture per file, scales converted, the field flag and
    // the tree mask of the one "field" texture.
    for (int h = 0; h < 32; ++h) EXPECT_TRUE(IsTexture(land.FieldTex[h])) << h;
    // The arrays are indexed by land-type code, four codes to a group: 2 is LowLand2, 16 is City0,
    // 12 is Country0 and 20 is AirField0.
    EXPECT_EQ(land.FieldScale[2], 2.0f);
    EXPECT_EQ(land.FieldScale[16], 4.0f);
    EXPECT_EQ(FieldFlag[12], 1);
    EXPECT_EQ(FieldFlag[20], 0) << "an airfield is no field";
    EXPECT_EQ(FieldTreeMask[12].width, 512);
    // One set and one clear bit show that the mask has content and not just a size. A width of 0,
    // as for code 13, marks a code without a mask.
    EXPECT_EQ(FieldTreeMask[12].Bit(0, 0), 1);
    EXPECT_EQ(FieldTreeMask[12].Bit(32, 0), 0);
    EXPECT_EQ(FieldTreeMask[13].width, 0);
    EXPECT_TRUE(IsTexture(land.DetailTex[3][1]));
    EXPECT_EQ(land.DetailIndex[8], 2);

    // Named textures, the moon of phase 13 and the sun.
    for (int32_t t : {land.TexWood[4], land.TexWoodMask3, land.TexHighClouds, land.TexMoon, land.TexSun,
                      land.TexBeachLand, land.TexCoastBumpNoise, land.TexTree0, land.TexTreeLight, land.TexWater,
                      land.TexRail, land.TexRoad, land.TexHighway, land.TexFlashLM, land.TexPatterns,
                      land.TexPatternsWide, land.TexMiniMaskAtlas}) {
        // This asks for more than a number other than 0: a released name keeps its value but is no
        // texture any more, as the reload tests below rely on.
        EXPECT_TRUE(IsTexture(t)) << t;
    }
    EXPECT_EQ(land.TexTreeTrunk, 0) << "no trunk on the classic path";
    EXPECT_EQ(TreeLightBuilt, 1);
    EXPECT_EQ(CubeState, 7);

    // The animated water: two frames, their first the water noise; the
    // frames and the field texture with a height map left bump records.
    EXPECT_EQ(land.WaterFrames, 2);
    // One GL texture held in two fields, so releasing it through either ends both. Without
    // animated water the noise is a texture of its own, loaded from the WaterNoise key.
    EXPECT_EQ(land.TexWaterNoise, land.TexWaterFrame[0]);
    EXPECT_EQ(land.TexWaterDot3[0], 0) << "the classic path loads only the frames";
    // Asserted because the next lines index both records. The land types are loaded first and the
    // water after them, so the field texture's record is number 0.
    ASSERT_EQ(LandTexMan.records.count, 2);
    EXPECT_STREQ(LandTexMan.records[0].name, "MAPS/_Tex/terrain/low0.tga");
    EXPECT_EQ(LandTexMan.records[0].group, 0);
    // The two frames share one record, and it names the first of them.
    EXPECT_EQ(LandTexMan.records[1].texture, land.TexWaterFrame[0]);
    EXPECT_EQ(LandTexMan.records[1].group, 1);
    EXPECT_EQ(LandTexMan.records[1].flags, 0x1F);
    // A global, so whatever the load leaves in it carries over to the next texture loaded; after
    // the water's group 1 it has to be 0 again.
    EXPECT_EQ(TexReloadGroup, 0);

    // Materials, colour tiles, far tiles, the fog colour map, type tables.
    EXPECT_NE(dynamic_cast<TMaterial*>(land.LandLightMat.Get()), nullptr);
    EXPECT_NE(dynamic_cast<TMaterial*>(land.CloudShadowsMat.Get()), nullptr);
    // A tile spans 8 map pixels: column 0 is pixels 0..7 and column 1 is pixels 8..15, where the
    // shore runs.
    EXPECT_EQ(*land.TileId.At(0, 2), 0) << "open water down the west edge";
    EXPECT_EQ(*land.TileId.At(1, 2), 2) << "the coast";
    EXPECT_EQ(*land.TileTex.At(2, 1), land.TileTexLand);
    EXPECT_EQ(land.WaterTiles.count, 3);
    EXPECT_EQ(land.WaterTiles[2].Done, 1);
    // The coast tile's first row (map pixels 8..15 of row 0): the sea, the
    // beach of type 31 (so the steep shore's code), land.
    EXPECT_EQ(land.WaterTiles[2].Cells8[0], 28) << "the sea";
    EXPECT_EQ(land.WaterTiles[2].Cells8[1], 31) << "the coast";
    EXPECT_EQ(land.WaterTiles[2].Cells8[7], 0) << "land";
    EXPECT_EQ(land.FarTilesX, 1);
    EXPECT_EQ(land.FarTiles.count, 1);
    EXPECT_EQ(land.FogColorMapSize, 128);
    EXPECT_EQ(land.Light.FogMap.FogPixels.width, 128);
    EXPECT_NE(land.Light.FogMap.BackTex[6], 0);
    // The upper three bits of the index do not count: 27 | 64 is 91 and gives 27, 5 | 32 is 37 and
    // gives 5, 255 gives 31. Within the Wood group, 24..27, a code can change with the table:
    // table 2 turns 24 into 26.
    EXPECT_EQ(land.TypeRemap[2][24], 26);
    EXPECT_EQ(land.TypeRemap[3][27 | 64], 27);
    EXPECT_EQ(land.TypeRemap[0][5 | 32], 5);
    EXPECT_EQ(land.TypeRemap[1][255], 31);
    EXPECT_EQ(land.RoadMask.SizeX, 256);
    EXPECT_EQ(land.TexFoamCurve, 0);
    EXPECT_EQ(land.TexRefl, 0);
    // Several steps answer a bad file with a warning and let the load return 1, so the return
    // value alone would not show that the sample went through whole.
    EXPECT_FALSE(Printed("WARNING")) << printed;
}

TEST_F(LoadMap, SampleOnTheVertexBufferPath) {
    // The order matters: force the names, let GLExtensions read them, choose the path, then load,
    // because the load picks its programs and GpuLevel from what GLExtensions holds by then.
    WvkTest_ForceWglExtensions("WGL_ARB_extensions_string");
    GLExtensions.Load();
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(LandTLMode, 1);
    // Compared with the extension flag and not with a number: the GL names are the driver's own
    // here, so the ATI shader may or may not be there.
    EXPECT_EQ(WaterAtiShaders, GLExtensions.fragmentShaderATI);
    EXPECT_EQ(WaterFragPrograms, 1);
    // The tests meet four levels: 4 with neither kind of water shader, 6 with the ATI one alone, 8
    // with fragment programs and 16 once NV_vertex_program3 is added. Displacement programs such
    // as kVpWaterDM wait for 16.
    EXPECT_EQ(GpuLevel, 8);
    EXPECT_EQ(LandPrograms[kVpFogFar2Tex2D].loaded, 1);
    EXPECT_EQ(LandPrograms[kFpSprites].loaded, 1);
    EXPECT_EQ(LandPrograms[kVpWaterDM].loaded, 0) << "level 16";
    EXPECT_FALSE(Printed("PROGRAM_ERROR")) << printed;

    // The "TL" variants.
    EXPECT_STREQ(land.MapFiles.Wood[2], "forest/wood2TL.tga");
    // The stored names already carry the "TL". They are changed while the description is read, so
    // whoever opens a file later uses the name as it stands.
    EXPECT_STREQ(land.MapFiles.BeachFoam, "Water/foamTL.tga");
    EXPECT_TRUE(IsTexture(land.TexTreeTrunk));
    EXPECT_TRUE(IsTexture(land.TexRefl));
    EXPECT_TRUE(IsTexture(land.TexFoamCurve));
    EXPECT_EQ(land.TexShoreMap, 0) << "no NV_vertex_program3";

    // Field samples: level 2 (8 x 8) of the 32 x 32 city texture (scale 4),
    // level 2 (32 x 32) of the meadow's 128 x 128 (scale 1).
    EXPECT_EQ(land.FieldSamples[16].width, 8);
    EXPECT_EQ(land.FieldSamples[0].width, 32);
    const fixtures::Bytes city = fixtures::ReadLevel(static_cast<GLuint>(land.FieldTex[16]), 2, GL_RGBA);
    // 8 x 8 texels of four bytes make the 256. The samples are compared with the level GL holds
    // and not with the file, so both the reduction and the channel order have to agree with what
    // is drawn.
    EXPECT_EQ(fixtures::Bytes(land.FieldSamples[16].data, land.FieldSamples[16].data + 256), city);
    const fixtures::Bytes meadow = fixtures::ReadLevel(static_cast<GLuint>(land.FieldTex[0]), 2, GL_RGBA);
    EXPECT_EQ(fixtures::Bytes(land.FieldSamples[0].data, land.FieldSamples[0].data + 32 * 32 * 4), meadow);

    // Buffers and block records.
    EXPECT_EQ(BlockRingTL[143].id, 143);
    // Entry 143 is the last of the 144, so the set-up loop got to its end. The radius is still -1
    // after a load although the block's texture exists by then.
    EXPECT_EQ(BlockRingTL[143].radius, -1.0f);
    EXPECT_TRUE(BlockRingTL[143].colourTexture != 0);
    EXPECT_EQ(BlockRingTL[0].edgeVertices.layout, 0x00Bu);
    EXPECT_EQ(BlockRingTL[0].edgeVertices.stride, 24);
    EXPECT_NE(BlockRingTL[0].gridVertices.name, 0u);
    EXPECT_EQ(ForestCacheNear[80].buffer.layout, 0x086u);
    // 3 + 1296 + 1296 + 324 + 81 makes 3000 buffers: nine for each of the 144 ring blocks and one
    // for each cell of squares 36, 18 and 9 a side. A new buffer in a block adds 144 to the sum.
    EXPECT_EQ(LandTexMan.buffers.count, 3 + 144 * 9 + 36 * 36 + 18 * 18 + 9 * 9);
    EXPECT_EQ(land.VertexVT.capacity, 4096);

    // Animated water: Dot3 and caustic maps; the frames themselves are the
    // fragment programs' work; cubes; no pbuffers without WGL_ARB_pbuffer.
    EXPECT_EQ(land.WaterFrames, 2);
    EXPECT_EQ(land.TexWaterFrame[0], 0);
    EXPECT_TRUE(IsTexture(land.TexWaterCaustic[1]));
    EXPECT_NE(land.TexNormCube, 0);
    EXPECT_NE(land.TexEnvCube[1], 0);
    EXPECT_EQ(LandTexMan.reflection.IsValid(), 0);
    EXPECT_EQ(land.TexReflection, 0);
    EXPECT_EQ(land.TexReflectionDepth, 0);
}

TEST_F(LoadMap, NormalisationCubePointsAlongItsFaces) {
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1) << printed;
    gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(land.TexNormCube));
    // GetTexImage writes a whole level without knowing how big the buffer is, so this has to match
    // the cube's faces: 512 x 512 texels of four bytes, 1048576 in all.
    fixtures::Bytes face(512 * 512 * 4);
    for (int f = 0; f < 6; ++f) {
        // The six face constants follow one another as +X, -X, +Y, -Y, +Z, -Z. Hence f / 2 is the
        // axis and an even f its positive side: f = 3 is -Y, channel 1, expected near 1.
        gl.GetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + f, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
        // With 512 texels to a side none lies exactly in the middle; (256, 256) is half a texel
        // off, which moves the other two components very little from zero.
        const uint8_t* centre = &face[(256 * 512 + 256) * 4];
        // The face's axis, +-1 with a little noise, in channel f / 2.
        const int axis = f / 2;
        const int expected = f % 2 == 0 ? 255 : 1;
        EXPECT_NEAR(centre[axis], expected, 2) << f;
        for (int k = 0; k < 3; ++k) {
            if (k != axis) {
                // Zero is stored as 128, midway between 1 for -1 and 255 for +1. The margin is
                // wider than on the axis because noise tilts a unit vector sideways far more than
                // it shortens it.
                EXPECT_NEAR(centre[k], 128, 6) << f << " " << k;
            }
        }
        EXPECT_EQ(centre[3], 255);
    }
}

TEST_F(LoadMap, PbuffersWithWglPbufferAndAgainAtTheNextLoad) {
    WvkTest_ForceWglExtensions(kAllPbuffers);
    GLExtensions.Load();
    // Checks that the forced names were taken up. Without this a driver or parsing problem would
    // show up further down as a missing pbuffer.
    ASSERT_TRUE(GLExtensions.pbuffer);
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1) << printed;
    ASSERT_EQ(LandTexMan.cube.IsValid(), 1);
    ASSERT_EQ(LandTexMan.reflection.IsValid(), 1);
    // The flags depend on whether the driver offers the ATI shader, as just the WGL names are
    // forced here. Cube and reflection agree with it and differ without it: 0x21 against 0x05.
    const uint32_t atiFlag = WaterAtiShaders ? 0x01u : 0x21u;
    EXPECT_EQ(LandTexMan.cube.flags, atiFlag);
    EXPECT_EQ(LandTexMan.cube.width, 256);
    EXPECT_EQ(LandTexMan.reflection.width, 512);
    EXPECT_EQ(LandTexMan.reflection.flags, WaterAtiShaders ? 0x01u : 0x05u);
    // The landscape uses the pbuffer's own colour texture and no copy, so this name dies with the
    // pbuffer.
    EXPECT_EQ(land.TexReflection, static_cast<int32_t>(LandTexMan.reflection.colourTexture));
    EXPECT_TRUE(Printed("PBuffer: suitable formats: 1")) << printed;
    EXPECT_TRUE(Printed("Created a 512x512 RenderTexture with BPP(8, 8, 8, 8)")) << printed;
    // The cube pbuffer is the one the render manager draws shadow quads into.
    EXPECT_EQ(LandCubePBuffer, &LandTexMan.cube);
    // LandPBuffer() hands out the cube while LandLoaded is set. The test sets the flag by hand to
    // see both answers and leaves it at 0.
    LandLoaded = 1;
    EXPECT_EQ(LandPBuffer(), &LandTexMan.cube);
    LandLoaded = 0;
    EXPECT_EQ(LandPBuffer(), nullptr) << "no map loaded";
    const int32_t first = land.TexReflection;
    // Shows that the name was alive before the reload; otherwise the check after it would pass for
    // a texture that never existed.
    ASSERT_TRUE(IsTexture(first));

    // The next load destroys both before making new ones.
    ASSERT_EQ(Load("Sample/load.ini", nullptr, 0, 0), 1) << printed;
    EXPECT_FALSE(IsTexture(first));
    EXPECT_EQ(LandTexMan.reflection.IsValid(), 1);
    EXPECT_TRUE(IsTexture(land.TexReflection));
}

TEST_F(LoadMap, NoPbuffersWithoutReflectingWater) {
    WvkTest_ForceWglExtensions(kAllPbuffers);
    // The list has neither GL_ARB_fragment_program nor GL_ATI_fragment_shader, while WGL does
    // offer pbuffers. What is tested is therefore the water's need for them, not their
    // availability.
    WvkTest_ForceExtensions("GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_secondary_color "
                            "GL_ARB_vertex_buffer_object GL_ARB_vertex_program GL_ARB_texture_cube_map "
                            "GL_EXT_draw_range_elements GL_SGIS_generate_mipmap");
    GLExtensions.Load();
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1) << printed;
    // Neither flag is negative, so a sum of 0 means that both are 0; the pbuffer check below works
    // the same way.
    EXPECT_EQ(WaterAtiShaders + WaterFragPrograms, 0);
    EXPECT_EQ(GpuLevel, 4);
    EXPECT_EQ(LandTexMan.reflection.IsValid() + LandTexMan.cube.IsValid(), 0);
    EXPECT_EQ(LandCubePBuffer, nullptr);
    // The two names reserved for the reflection stay.
    EXPECT_NE(land.TexReflection, 0);
    EXPECT_EQ(land.TexEnvCube[0], 0);
    EXPECT_EQ(ForestCacheFar[0].buffer.layout, 0x007u) << "float tree vertices without fragment programs";
}

TEST_F(LoadMap, OffsetMapsForTheAtiWaterWithoutFragmentPrograms) {
    WvkTest_ForceExtensions("GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_secondary_color "
                            "GL_ARB_vertex_buffer_object GL_ARB_vertex_program GL_ARB_texture_cube_map "
                            "GL_ATI_fragment_shader GL_SGIS_generate_mipmap");
    GLExtensions.Load();
    UseVertexBuffers(true);
    // Created before the load so that it sees the uploads, which are counted by internal format
    // further down.
    GLRecorder recorder;
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(WaterAtiShaders, 1);
    EXPECT_EQ(WaterFragPrograms, 0);
    EXPECT_EQ(GpuLevel, 6);
    ASSERT_EQ(land.WaterFrames, 2);
    // Unlike the path with fragment programs, this one needs the frames as textures and makes an
    // offset map for each. Entries past WaterFrames stay 0.
    EXPECT_TRUE(IsTexture(land.TexWaterFrame[1]));
    EXPECT_NE(land.TexWaterOffset[0], 0);
    EXPECT_NE(land.TexWaterOffset[1], 0);
    EXPECT_EQ(land.TexWaterOffset[2], 0);
    // Each 32 x 32 frame: six levels of two signed bytes in GL_DUDV_ATI.
    int offsetLevels = 0;
    // The comparison adds 1 for each match. A 32 x 32 map has levels of 32, 16, 8, 4, 2 and 1, so
    // two frames give 12 uploads.
    for (int format : fixtures::RecordedInternalFormats(recorder)) offsetLevels += format == GL_DUDV_ATI;
    EXPECT_EQ(offsetLevels, 2 * 6);
    EXPECT_EQ(ForestCacheFar[0].buffer.layout, 0x007u);
}

TEST_F(LoadMap, ShoreAndDisplacementMapsWithVertexProgram3) {
    // Forcing replaces the whole list, so the driver's own names are copied first and the new one
    // is added to them; with GL_NV_vertex_program3 alone the vertex-buffer path would lose the
    // rest of what it needs.
    const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    WvkTest_ForceExtensions((all + " GL_NV_vertex_program3").c_str());
    GLExtensions.Load();
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(GpuLevel, 16);
    EXPECT_EQ(LandPrograms[kFpWaterLFogDM].loaded, 1);
    EXPECT_TRUE(Printed("VS3.0: Vertex texture units:")) << printed;
    EXPECT_TRUE(IsTexture(land.TexFoamNV40));
    // Four maps a frame for the two frames.
    for (int W = 0; W < 8; ++W) {
        EXPECT_TRUE(IsTexture(land.TexWaterDisp[W])) << W;
        EXPECT_TRUE(IsTexture(land.TexWaterNormal[W])) << W;
    }
    EXPECT_EQ(land.TexWaterDisp[8], 0);
    // An 8 x 8 map halves to 4, 2 and 1, so level 3 is the last and the mipmap chain is complete.
    EXPECT_EQ(fixtures::LevelSize(static_cast<GLuint>(land.TexWaterDisp[0]), 3), "1x1");

    // The displacement texel: h, then h of the right, lower and right-lower
    // neighbours (wrapping), h = byte(height / 255)^1.7 / 255 at phase 0.
    std::vector<float> texels(8 * 8 * 4);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexWaterDisp[0]));
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    // The expected height from the sample's formula. The mask wraps as a byte does: at (7, 7) the
    // sum is 210 + 140 = 350, which leaves 94.
    auto h = [](int x, int y) {
        const int code = (x * 30 + y * 20) & 255;  // WaterNoise00 of the sample
        // The power is rounded to a byte before it is divided again. Left out, the result could be
        // off by up to a byte step, about 0.004, far more than the 1e-6 allowed below.
        return ColorToByte(std::pow(code / 255.0f, 1.7f)) / 255.0f;
    };
    EXPECT_NEAR(texels[0], h(0, 0), 1e-6);
    // Row 1, column 7, channel 1 is float 61. Its right neighbour would be column 8, which wraps
    // to (0, 1).
    EXPECT_NEAR(texels[(1 * 8 + 7) * 4 + 1], h(0, 1), 1e-6) << "right of the last column wraps";
    // Row 7, column 2, channel 2 is float 234. The row below would be 8, which wraps to (2, 0).
    EXPECT_NEAR(texels[(7 * 8 + 2) * 4 + 2], h(2, 0), 1e-6) << "below the last row wraps";

    // The shore map: all land east of the sea, all water in it.
    std::vector<float> shore(512 * 512 * 4);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexShoreMap));
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, shore.data());
    // Row 256 is halfway down. Over the width of the 32-pixel map, column 400 falls on pixel 25,
    // well inland, and column 40 on pixel 2, in the open water along the west edge.
    EXPECT_FLOAT_EQ(shore[(256 * 512 + 400) * 4], 1.0f);
    EXPECT_LT(shore[(256 * 512 + 40) * 4], 0.2501f) << "open water: at most the noise of a quarter";
}

TEST_F(LoadMap, DisplacementMapsNeedTheirHeightAndFoamMaps) {
    const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    WvkTest_ForceExtensions((all + " GL_NV_vertex_program3").c_str());
    GLExtensions.Load();
    UseVertexBuffers(true);
    // Empty content removes the file. The sample's maps are 8 x 8, so a 16 x 16 one breaks the
    // match, and the message has to name the frame it belongs to: foam map 00 is frame 0, height
    // map 01 is frame 1.
    struct Case {
        std::string file, content, message;
    } cases[] = {
        {"MAPS/_Tex/Water/Animated/WaterNoise01.BumpH", "", "INTERNAL ERROR: TArray2D::Create()-Invalid size"},
        {"MAPS/_Tex/Water/Animated/WaterNoiseFoam00.tga", Grey(16, 16, 3),
         "INTERNAL ERROR: Water displacement maps of frame 0: not all 8 x 8"},
        {"MAPS/_Tex/Water/Animated/WaterNoise01.BumpH", Grey(16, 16, 3),
         "INTERNAL ERROR: Water displacement maps of frame 1: not all 8 x 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Puts back what the case before changed, so that each load meets a single error.
        landtest::CopySampleMaps(dir.Path());
        if (c.content.empty()) {
            std::remove((dir / c.file).c_str());
        } else {
            Put(c.file, c.content);
        }
        // An empty name matches no map, so Load() cannot answer 0, whatever ran before.
        land.MapName[0] = '\0';
        EXPECT_EQ(Load(), -1);
        // LoadMap catches what a step raises: the text arrives quoted in a warning and the caller
        // sees just the -1.
        EXPECT_TRUE(Printed("WARNING: Error: '" + c.message + "'")) << printed;
    }
}

TEST_F(LoadMap, SameMapAgainLoadsNothingUnlessPartial) {
    ASSERT_EQ(Load(), 1);
    const int owned = LandTexMan.count;
    const int32_t wood = land.TexWood[0];
    // Set to something other than -1 so that the value found afterwards must come from the call
    // below. Even a call that loads nothing clears this cache.
    RenderManager.vaCacheState = 1;
    EXPECT_EQ(Load("SAMPLE/LOAD.INI"), 0) << "names compare without regard to case";
    EXPECT_EQ(RenderManager.vaCacheState, -1) << "the object vertex-array cache is cleared";
    EXPECT_TRUE(Printed("WARNING: ObjectVACache_Clear()"));
    EXPECT_EQ(LandTexMan.count, owned);
    EXPECT_TRUE(IsTexture(wood));

    // full 0: every texture again, the layers as they were.
    *land.HeightMap.At(20, 12) = 7;
    // No segments and full = 0, which reloads although the name matches. The 7 written into the
    // height map has to survive; a fresh read of the layer would overwrite it.
    ASSERT_EQ(Load("Sample/load.ini", nullptr, 0, 0), 1) << printed;
    EXPECT_FALSE(IsTexture(wood)) << "the first load's textures are released";
    EXPECT_NE(land.TexWood[0], wood);
    EXPECT_EQ(*land.HeightMap.At(20, 12), 7);
    // Had the first load's entries stayed in the list, the count would have grown, and a later
    // release would go over names already deleted.
    EXPECT_EQ(LandTexMan.count, owned) << "only the second load's textures are owned";
}

// A load that failed leaves no map named: the same name with full = 1 is
// loaded again (and fails again while the file is missing, then loads),
// never answered as the map already loaded.
TEST_F(LoadMap, AFailedLoadRetriedUnderTheSameNameLoadsAgain) {
    const std::string table = "MAPS/Sample/color.tga_table";
    // The table is missing while the height and type layers are there, so the load gets part of
    // the way before it ends.
    std::remove(dir.operator/(table).c_str());
    EXPECT_EQ(Load(), -1);
    EXPECT_STREQ(land.MapName, "");
    EXPECT_EQ(Load(), -1) << "not the map already loaded";
    // The file is back, and a plain Load() must now go through although two failed ones used the
    // same name.
    landtest::CopySampleMaps(dir.Path());
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_GT(land.TileId.SizeX, 0) << "the tile table of a whole load";
    EXPECT_EQ(Load(), 0) << "now it is the map loaded";
}

// Without the combiners the land types are uploaded without their alpha,
// and so is everything up to the end of the foam curve's step on the
// vertex-buffer path; the upload state is the caller's again afterwards.
TEST_F(LoadMap, WithoutCombinersTheUploadStateHoldsThroughTheFoamCurve) {
    UseVertexBuffers(true);
    struct Case {
        uint32_t flags;
        bool alpha;
    } cases[] = {{kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfSecondaryColorExt, true},
                 {kRfARBMultitextureExt | kRfSecondaryColorExt, false}};
    // RenderFlags is set after UseVertexBuffers and just before the load. The two rows differ in
    // kRfTexEnvCombineExt alone, so a change in alpha can come from nothing else.
    for (const Case& c : cases) {
        RenderFlags = c.flags;
        // The load changes this global while it uploads; the value is kept to check that it is
        // restored on both rows.
        const int32_t options = TexUploadOptions;
        land.MapName[0] = '\0';
        ASSERT_EQ(Load(), 1) << printed;
        EXPECT_EQ(TexUploadOptions, options);
        ASSERT_TRUE(IsTexture(land.TexFoamCurve));
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexFoamCurve));
        GLint alphaBits = 0;
        // Asks GL for the depth it really stored: 0 bits means the texture was uploaded without
        // alpha. The exact depth is the driver's choice, so just zero or not is compared.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        EXPECT_EQ(alphaBits > 0, c.alpha) << c.flags;
    }
    // The binds above went through gl directly, so the texture the render manager remembers may
    // not be the one bound. It is set to 0 to leave no stale name there.
    RenderManager.glState.boundTexture = 0;
}

TEST_F(LoadMap, NoReleasedNameOutlivesTheNextLoad) {
    UseVertexBuffers(true);
    ASSERT_EQ(Load(), 1);
    // The names are copied now because the next load overwrites the fields; afterwards the old
    // numbers could not be asked about.
    const int32_t foam = land.TexFoamCurve, cube = land.TexNormCube, refl = land.TexRefl;
    ASSERT_TRUE(IsTexture(foam));
    UseVertexBuffers(false);
    ASSERT_EQ(Load("Sample/load.ini", nullptr, 0, 0), 1) << printed;
    EXPECT_FALSE(IsTexture(foam));
    EXPECT_EQ(land.TexFoamCurve, 0) << "the classic path makes none";
    // Releasing the textures is not enough. The classic path does not fill these fields, so they
    // have to be zeroed: GL may hand a freed number out again, and an old field would then point
    // at somebody else's texture.
    EXPECT_EQ(land.TexNormCube, 0);
    EXPECT_EQ(land.TexRefl, 0);
    EXPECT_FALSE(IsTexture(cube) || IsTexture(refl));
    EXPECT_EQ(land.TexWaterDot3[0], 0);
}

TEST_F(LoadMap, EveryLoadErrorEndsTheLoad) {
    struct Case {
        const char* why;
        std::string file;     // a file replaced ("" none)
        std::string content;  // its new content ("" removes it)
        std::string ini;      // a description ("" the sample's)
        std::string message;
    };
    // Sizes are chosen to miss by one rule each: 12 is 8 + 4 and so no multiple of 8, 16 x 128 is
    // half of the mini masks' 16 x 256, 128 is half the road mask's side, and 1000 bytes end
    // before the tree light map does.
    const std::vector<Case> cases = {
        {"height not a multiple of 8", "MAPS/Sample/height.tga", Grey(12, 12, 5), "",
         "INTERNAL ERROR: Dimensions of Map must be N*8"},
        {"no height layer", "MAPS/Sample/height.tga", "", "", "INTERNAL ERROR: Height Map not loaded"},
        {"height layer not 8-bit", "MAPS/Sample/height.tga", Rgb(32, 32, 5), "", "INTERNAL ERROR: Height Map not loaded"},
        {"type layer of another size", "MAPS/Sample/type.tga", Grey(32, 16, 0), "",
         "INTERNAL ERROR: Inaproppriate sizes of Type Map and Height Map"},
        {"no type layer", "MAPS/Sample/type.tga", "", "", "INTERNAL ERROR: Type Map not loaded"},
        {"a required key", "", "", IniWith("HeightMap", ""),
         "INTERNAL ERROR: SectFile 'MAPS/Sample/load.ini': GetElem: No element 'HeightMap' in section #0"},
        {"a land-type texture", "MAPS/_Tex/terrain/low1.tga", "", "",
         "INTERNAL ERROR: LoadTextureFromTga('MAPS/_Tex/terrain/low1.tga')"},
        {"a named texture", "MAPS/_Tex/Roads/road.tga", "", "",
         "INTERNAL ERROR: LoadTextureFromTga('MAPS/_Tex/Roads/road.tga')"},
        {"no colour atlas", "MAPS/Sample/color.tga", "", "", "INTERNAL ERROR: Landscape: error loading MAPS/Sample/color.tga"},
        {"an atlas that is no mask", "MAPS/Sample/color.tga", Rgb(96, 32, 0), "", "INTERNAL ERROR: Water Map not loaded"},
        {"no table", "MAPS/Sample/color.tga_table", "", "",
         "INTERNAL ERROR: Can't open file 'MAPS/Sample/color.tga_table'"},
        {"a light material that is none", "", "", IniWith("LandLight", "Land/HNoise.tga"),
         "INTERNAL ERROR: Loading light material: 'Land/HNoise.tga' from '[LIGHT]' section "},
        {"no wood mini masks", "MAPS/_Tex/forest/minimasks.tga", Grey(16, 128, 0), "",
         "INTERNAL ERROR: WoodMiniMasks Load error ('MAPS/_Tex/forest/minimasks.tga' must be 16 x 256)"},
        {"no far map", "MAPS/Sample/far.tga", "", "", "INTERNAL ERROR: Landscape: error loading MAPS/Sample/far.tga"},
        {"no road mask", "MAPS/_Tex/Roads/RoadMask256.tga", Grey(128, 128, 0), "",
         "INTERNAL ERROR: RoadMasks Load error"},
        {"no road tree mask", "MAPS/_Tex/Roads/RoadTreeMask.tga", "", "", "INTERNAL ERROR: RoadTreeMasks Load error"},
        {"no tree light map", "MAPS/_Tex/Trees/LM4.raw", std::string(1000, '\x80'), "",
         "INTERNAL ERROR: Error reading file 'MAPS/_Tex/Trees/LM4.raw'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        landtest::CopySampleMaps(dir.Path());
        if (!c.file.empty()) {
            if (c.content.empty()) {
                std::remove(dir.operator/(c.file).c_str());
            } else {
                Put(c.file, c.content);
            }
        }
        // Two rows bring a description of their own; the others use the sample's, which the copy
        // above has put back.
        if (!c.ini.empty()) PutIni(c.ini);
        land.MapName[0] = '\0';
        EXPECT_EQ(Load(), -1);
        EXPECT_TRUE(Printed("WARNING: Error: '" + c.message + "'")) << printed;
        // Besides the cause there is a second line with the map's name as the caller gave it.
        EXPECT_TRUE(Printed("WARNING: TLandscape::LoadMap('Sample/load.ini') - errors in loading")) << printed;
    }
}

TEST_F(LoadMap, SegmentsLevelTheirSurroundings) {
    // Segments are x, y pairs, two points each. A point clears the 4 x 4 block that starts one
    // pixel before it: (10, 10) clears 9..12 both ways, so the diagonal to (13, 13) ends at pixel
    // 15 and (16, 16) is kept. The row with three points has numbers for just two, so the odd one
    // must not be read.
    struct Case {
        std::vector<int32_t> segments;
        int points;
        std::vector<std::pair<int, int>> levelled;  // north-west pixels of levelled 4 x 4 blocks
        std::vector<std::pair<int, int>> kept;
        const char* why;
    } cases[] = {
        {{10, 10, 13, 13}, 2, {{9, 9}, {10, 10}, {11, 11}, {12, 12}}, {{13, 9}, {11, 16}, {16, 16}}, "a diagonal"},
        {{25, 5, 25, 5}, 2, {{24, 4}}, {{23, 5}, {28, 5}, {25, 3}, {25, 8}}, "one position: 4 x 4 from one before"},
        {{31, 0, 31, 0}, 3, {{30, -1}}, {{29, 0}, {30, 3}}, "at the map's corner; three points make one segment"},
        {{20, 20, 26, 20}, 2, {{19, 19}, {25, 19}}, {{18, 20}, {20, 23}}, "a row"},
        {{8, 8, 10, 12}, 2, {{7, 7}, {9, 9}}, {}, "not straight: walked for at most 4 steps"},
        {{-1000000, 15, 1000000, 15}, 2, {{6, 14}, {28, 14}}, {{14, 18}}, "far outside: only steps over the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        land.MapName[0] = '\0';
        ASSERT_EQ(Load("Sample/load.ini", c.segments.data(), c.points), 1) << printed;
        for (const auto& block : c.levelled) {
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const int x = block.first + i, y = block.second + j;
                    // A block at (30, -1) hangs over the edges of the map; its pixels outside are
                    // skipped here, as LoadMap has to skip them when it writes.
                    if (land.HeightMap.Inside(x, y)) {
                        EXPECT_EQ(*land.HeightMap.At(x, y), 0) << x << "," << y;
                    }
                }
            }
        }
        for (const auto& pixel : c.kept) EXPECT_NE(*land.HeightMap.At(pixel.first, pixel.second), 0);
    }
}

TEST_F(LoadMap, FieldsShareTexturesByNameAndScale) {
    // The three edits add up, each made on the description that the one before put down; the
    // checks below need them all in force.
    PutIni(IniWith("LowLand1", "TERRAIN/LOW0.TGA"));
    PutIni(IniWith("LowLand2", "terrain/low0.tga, 2"));
    PutIni(IniWith("MidLand1", "="));
    ASSERT_EQ(Load(), 1) << printed;
    // The name is written in capitals here, so sharing also has to ignore case.
    EXPECT_EQ(land.FieldTex[1], land.FieldTex[0]) << "same file, same scale: loaded once";
    EXPECT_NE(land.FieldTex[2], land.FieldTex[0]) << "another scale: loaded again";
    EXPECT_EQ(land.FieldScale[2], 2.0f);
    EXPECT_EQ(land.FieldTex[5], land.FieldTex[4]) << "an empty value takes the code before";
    EXPECT_EQ(land.FieldScale[5], land.FieldScale[4]);
    // An empty value is no cause for a warning while there is a code before it to take from.
    EXPECT_FALSE(Printed("required texture")) << printed;

    // Code 0 empty: texture 0 and the warning.
    PutIni(IniWith("LowLand0", "="));
    land.MapName[0] = '\0';
    // Code 0 has none before it, yet the load still succeeds: it goes on with texture 0 and scale
    // 1.
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(land.FieldTex[0], 0);
    EXPECT_EQ(land.FieldScale[0], 1.0f);
    EXPECT_TRUE(Printed("WARNING: Loading Map: Sample/load.ini, sections [FIELDS]: LowLand0 - required texture!"))
        << printed;

    // A scale of -2 is a half.
    PutIni(IniWith("Water3", "terrain/water3.tga, -2"));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(land.FieldScale[31], 0.5f);
}

TEST_F(LoadMap, MoonWaterAndFarTileVariants) {
    PutIni(IniWith("Moon", "sky/moon.tga"));
    ASSERT_EQ(Load(), 1);
    // A Moon name that cannot be loaded takes the sun with it, and the load still returns 1.
    EXPECT_EQ(land.TexMoon, 0);
    EXPECT_EQ(land.TexSun, 0);
    EXPECT_TRUE(Printed("WARNING: Moon load problem sky/moon.tga !")) << printed;

    // No animated water: no frames, the noise from WaterNoise.
    PutIni(IniWith("WaterNoiseAnimStart", "="));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(land.WaterFrames, 0);
    EXPECT_TRUE(IsTexture(land.TexWaterNoise));
    // The one record left is the field texture's; the second belonged to the water frames.
    EXPECT_EQ(LandTexMan.records.count, 1);

    // A start name without "00.tga".
    PutIni(IniWith("WaterNoiseAnimStart", "Water/anim.tga"));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1);
    EXPECT_TRUE(Printed("WARNING: Loading Map: 'Sample/load.ini', sections [APPENDIX]:animated water noise load "
                        "failed at 'MAPS/_Tex/Water/anim.tga'!\nUse correct name format like 'Name00.tga, "
                        "..Name31.tga'"))
        << printed;

    // A sequence whose frame 0 is missing.
    PutIni(IniWith("WaterNoiseAnimStart", "Water/none00.tga"));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(land.WaterFrames, 0);
    // The path is printed with "water" in lower case although the key says "Water", while the
    // message for anim.tga above keeps the capital. The two texts are matched as they are.
    EXPECT_TRUE(Printed("sections [APPENDIX]: animated water noise load failed at 'MAPS/_Tex/water/none00.tga'!"))
        << printed;

    // An empty coast noise: no texture at all.
    PutIni(IniWith("CoastBumpNoise", "="));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(land.TexCoastBumpNoise, 0);

    // A far map of 1080 x 1080 texels: 10 x 10 tiles.
    Put("MAPS/Sample/far.tga", Rgb(1080, 1080, 90));
    land.MapName[0] = '\0';
    ASSERT_EQ(Load(), 1) << printed;
    EXPECT_EQ(land.FarTilesX, 10);
    EXPECT_EQ(land.FarTilesY, 10);
    // The count is FarTilesX * FarTilesY, against the single tile that the sample's small far map
    // gives.
    EXPECT_EQ(land.FarTiles.count, 100);
}

}  // namespace

// Glyph rasterisation through the engine's TrueType layer (load, metrics and
// the raster the glyph pages take, 1 bit or five grey levels) next to
// FreeType 2 loading and rendering the same glyphs itself; the pen walk of
// a measured line; and a resident line drawn through the render manager on
// the off-screen context (a regression number: llvmpipe's timings say
// nothing of a card's). The font is the system's DejaVu Sans.
#include "platform/Qmx.h"
#include "platform/WvkTest.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/fonts/GlyphPages.h"
#include "texture/fonts/TextureBFont.h"
#include "texture/fonts/freetype/TrueType.h"
#include "texture/images/TGA.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The engine opens a copy of this file under the data root and FreeType opens it here, so both
// rasterise the same outlines.
const char kSystemFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPoints = 14;

// Gives 52 codes, capitals first. Both rasterisers take their glyphs from here, which keeps their
// items per second comparable.
std::vector<uint32_t> Letters() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    for (uint32_t c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    return codes;
}

// A data root with the font, its default material and a description.
class FontFolder {
public:
    // The data root has to be set before TGA::Save, whose path is relative to it. A missing system
    // font ends the run, as copy_file throws.
    FontFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ux7-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder + "/font");
        std::filesystem::copy_file(kSystemFont, folder + "/font/DejaVuSans.ttf");
        QMX_SetDataRoot(folder.c_str());
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        TGA::Save("font/white.tga", white, 2, 2, 4);
        Write("font/default.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName white.tga\ntfBlend 1\ntfModulate 1\n");
        // The codes are space, exclamation mark, comma, full stop, the digits and both cases of
        // letters. The line DrawnFont draws uses no others; a new character there needs its code
        // here.
        Write("font/b.font", "[ClassInfo]\nClassName TTTextureBFont\n[CharSize]\n640 " + std::to_string(kPoints) +
                                 "\n[TTFFile]\nDejaVuSans.ttf\n[Code]\n32 33 44 46 48 49 50 51 52 53 54 55 56 57\n" + Range('A', 'Z') +
                                 Range('a', 'z'));
    }
    // The error_code form of remove_all keeps a failed deletion from throwing out of the
    // destructor.
    ~FontFolder() {
        QMX_SetDataRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when Write returns.
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    // Range('A', 'C') gives "65 66 67 " and a line end.
    static std::string Range(char from, char to) {
        std::string line;
        for (int c = from; c <= to; ++c) line += std::to_string(c) + " ";
        return line + "\n";
    }
    std::string folder;
};

// Made on the first call and kept until the program ends. Whatever reads from the data root has to
// call this first.
FontFolder& Folder() {
    static FontFolder folder;
    return folder;
}

void BM_RasteriseEngine(benchmark::State& state) {
    Folder();
    const int blend = static_cast<int>(state.range(0));
    TT_Engine engine{nullptr};
    TT_Face face{nullptr};
    TT_CharMap map{nullptr, -1};
    TT_Instance instance{nullptr};
    TT_Glyph glyph{nullptr};
    if (TT_Init_FreeType(&engine) || TT_Open_Face(engine, "font/DejaVuSans.ttf", &face)) std::abort();
    // Looks for the Windows Unicode character map, platform 3 and encoding 1, through which the
    // letters' codes can be looked up directly.
    for (int i = 0; i < TT_Get_CharMap_Count(face); ++i) {
        uint16_t platform = 0, encoding = 0;
        TT_Get_CharMap_ID(face, i, &platform, &encoding);
        if (platform == 3 && encoding == 1) TT_Get_CharMap(face, i, &map);
    }
    TT_New_Instance(face, &instance);
    // Sizes are in 64ths of a point: 14 points are 896.
    TT_Set_Instance_CharSize(instance, kPoints * 64);
    TT_New_Glyph(face, &glyph);
    std::vector<uint32_t> indices;
    // The codes are turned into glyph indices once, outside the timed loop, so the lookup is no
    // part of the figure.
    for (uint32_t c : Letters()) indices.push_back(TT_Char_Index(map, c));
    GlyphRaster raster;
    for (auto _ : state) {
        for (uint32_t index : indices) {
            TT_Load_Glyph(instance, glyph, index, TTLOAD_DEFAULT);
            TT_Glyph_Metrics m;
            TT_Get_Glyph_Metrics(glyph, &m);
            // The box is in 64ths of a pixel and is widened to whole pixels, the low edge down and
            // the high edge up. With xMin -20 and xMax 600 the edges are -1 and 10, so w is 11.
            // The mask rounds negative values down too, where a plain division would round towards
            // zero and cut a column off.
            const int w = ((m.bbox.xMax + 63) & ~63) / 64 - (m.bbox.xMin & ~63) / 64;
            const int h = ((m.bbox.yMax + 63) & ~63) / 64 - (m.bbox.yMin & ~63) / 64;
            raster.Render(glyph, w, h, blend, m.bbox.xMin, m.bbox.yMin, nullptr);
            benchmark::DoNotOptimize(raster.bytes);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indices.size()));
    TT_Close_Face(face);
    TT_Done_FreeType(engine);
}
BENCHMARK(BM_RasteriseEngine)->Arg(0)->Arg(1)->ArgName("blend");

void BM_RasteriseFreeType(benchmark::State& state) {
    const bool grey = state.range(0) != 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kSystemFont, 0, &face)) std::abort();
    // A width of 0 means the same as the height. At 96 dots per inch 14 points come to about 18.7
    // pixels.
    FT_Set_Char_Size(face, 0, kPoints * 64, 96, 96);
    std::vector<FT_UInt> indices;
    for (uint32_t c : Letters()) indices.push_back(FT_Get_Char_Index(face, c));
    for (auto _ : state) {
        for (FT_UInt index : indices) {
            // Bitmaps embedded in the font are passed over, so there is an outline to render each
            // time. The face has a single glyph slot, and each load replaces the glyph before it.
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
            FT_Render_Glyph(face->glyph, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indices.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_RasteriseFreeType)->Arg(0)->Arg(1)->ArgName("grey");

// A font on the off-screen context, its glyphs of the line resident.
struct DrawnFont {
    // The steps build on one another: the data root for the font's files, then a GL context, then
    // the render manager and matrices, and only then the font.
    DrawnFont() {
        Folder();
        if (!WvkTest_CreateContext(256, 64)) std::abort();
        // Flushed first so that earlier messages still reach the old stream; from the next line
        // on, stderr goes nowhere for the rest of the process.
        std::fflush(stderr);
        std::FILE* saved = std::freopen("/dev/null", "w", stderr);  // the start-up report
        (void)saved;
        RenderManager.Begin(32, 24);
        RenderManager.ResetDynamicFlags();
        Camera.worldMode = 0;
        gl.Viewport(0, 0, 256, 64);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // One unit is one pixel of the 256 by 64 viewport, with y going up, so the line at y 20
        // sits 20 pixels above the bottom edge.
        gl.Ortho(0.0, 256.0, 0.0, 64.0, -1.0, 1.0);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        // The cast gives null if the object is of another class than the one b.font names.
        font = dynamic_cast<TTTextureBFont*>(FObj::Get("font/b.font"));
        if (!font) std::abort();
        const std::string text = "The quick brown fox jumps over the lazy dog, 0123456789 times. Pack my box now.";
        line.assign(text.begin(), text.end());
        // Draws the line once untimed, so that making its glyphs resident does not fall into
        // BM_DrawResidentLine.
        font->Output(0xFFFFFFFFu, 0.0f, 20.0f, 0.0f, line.data(), 0, static_cast<int>(line.size()),
                     static_cast<int>(line.size()));
    }
    TTTextureBFont* font = nullptr;
    std::vector<uint16_t> line;
};

// Shared by the two benchmarks below, so the context and font are set up once, by whichever runs
// first.
DrawnFont& Drawn() {
    static DrawnFont drawn;
    return drawn;
}

void BM_MeasureLine(benchmark::State& state) {
    DrawnFont& d = Drawn();
    const int n = static_cast<int>(d.line.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.font->Width(d.line.data(), 0, n, n));
        benchmark::DoNotOptimize(d.font->Len(d.line.data(), 0, n, n, 200.0f, 1));
    }
    // Two calls over the 79 characters count as 158 items an iteration.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_MeasureLine);

void BM_DrawResidentLine(benchmark::State& state) {
    DrawnFont& d = Drawn();
    const int n = static_cast<int>(d.line.size());
    for (auto _ : state) {
        d.font->Output(0xFFFFFFFFu, 0.0f, 20.0f, 0.0f, d.line.data(), 0, n, n);
        // Waits until the drawing is done; without it an iteration could time little more than the
        // queueing of the commands.
        gl.Finish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawResidentLine);

}  // namespace

// Font descriptions ("font/<name>.font") with what they name. The input is
// cut at "\n====\n" into the description ("font/input.font"), a code page it
// may name in [CodePage] ("font/page.cp") and the TrueType file its
// [CharSize] or [TTFFile] may name ("font/face.ttf").
//
// A TTTextureBFont loads it for three screen widths: the class check, the
// [CharSize] choice, the TrueType file, the character map of [Code] and
// [CodePage], the glyph metrics and the line metrics. Its page material is
// a template made here without a texture, so nothing needs GL. A loaded font
// is measured (widths and lengths over every character it maps, with tabs
// and blanks) and reloaded for another width. Then the glyphs of the file
// are rasterised and packed into a page as both font classes do it, in one
// bit and in grey levels.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/fonts/GlyphPages.h"
#include "texture/fonts/TTFont.h"
#include "texture/fonts/TextureBFont.h"
#include "texture/fonts/freetype/TrueType.h"
#include "texture/materials/Material.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kMaxGlyphs = 256;  // glyphs rasterised per input
constexpr int kRunLength = 512;  // characters measured per input

void Measure(TTTextureBFont& font) {
    std::vector<uint16_t> run;
    for (int i = 0; i < font.charMap.Size() && static_cast<int>(run.size()) < kRunLength; ++i) {
        const int32_t c = font.charMap.keys.data[i];
        if (c >= 0 && c <= 0xFFFF) run.push_back(static_cast<uint16_t>(c));
        if (run.size() % 7 == 3) run.push_back(9);
        if (run.size() % 11 == 5) run.push_back(32);
    }
    run.push_back(0);
    const int n = static_cast<int>(run.size()) - 1;
    font.Width(run.data(), 0, n, n);
    font.Width(run.data(), 0, n / 2, -1);
    for (int wordBreak = 0; wordBreak < 2; ++wordBreak) {
        font.Len(run.data(), 0, n, n, 100.0f, wordBreak);
        font.LenEnd(run.data(), 0, n, n, 37.5f, wordBreak);
    }
    font.Height();
    font.Descender();
}

// Every glyph of the file (up to kMaxGlyphs) loaded at 'points', rasterised
// and packed as the fonts do.
void Rasterise(int points, int blend) {
    TT_Face face{nullptr};
    if (TT_Open_Face(TrueTypeEngine(), "font/face.ttf", &face)) return;
    TT_Instance instance{nullptr};
    TT_Glyph glyph{nullptr};
    TT_Face_Properties properties{};
    if (TT_New_Instance(face, &instance) == 0 && TT_Set_Instance_CharSize(instance, points * 64) == 0 &&
        TT_New_Glyph(face, &glyph) == 0 && TT_Get_Face_Properties(face, &properties) == 0) {
        const int glyphs = properties.num_Glyphs < kMaxGlyphs ? properties.num_Glyphs : kMaxGlyphs;
        GlyphPageBuffer page;
        page.pageSize = GlyphPageSize(blend, points, glyphs > 0 ? glyphs : 1);
        GlyphRaster raster;
        for (int g = 0; g < glyphs; ++g) {
            if (TT_Load_Glyph(instance, glyph, static_cast<uint32_t>(g), TTLOAD_DEFAULT)) continue;
            TT_Glyph_Metrics m;
            if (TT_Get_Glyph_Metrics(glyph, &m)) continue;
            const int64_t w = ((int64_t{m.bbox.xMax} + 63) & ~63) / 64 - (int64_t{m.bbox.xMin} & ~63) / 64;
            const int64_t h = ((int64_t{m.bbox.yMax} + 63) & ~63) / 64 - (int64_t{m.bbox.yMin} & ~63) / 64;
            if (w > page.pageSize || h > page.pageSize) continue;
            if (!raster.Render(glyph, static_cast<int>(w), static_cast<int>(h), blend, m.bbox.xMin, m.bbox.yMin, nullptr)) {
                continue;
            }
            int x = 0, y = 0;
            if (!page.Place(static_cast<int>(w), static_cast<int>(h), blend, &x, &y)) {
                page.Clear();
                if (!page.Place(static_cast<int>(w), static_cast<int>(h), blend, &x, &y)) continue;
            }
            if (blend) {
                page.CopyGrey(raster.bytes, raster.pitch, static_cast<int>(w), static_cast<int>(h), x, y);
            } else {
                page.CopyBits(raster.bytes, raster.pitch, static_cast<int>(w), static_cast<int>(h), x, y);
            }
        }
    }
    TT_Close_Face(face);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartEngineTarget();
    // The pages' template: listed under the default name, one layer, no
    // texture; it lives as long as the process.
    auto* pageTemplate = new TMaterial;
    pageTemplate->layers[0] = new MaterialLayer;
    pageTemplate->presentLayers = 1;
    pageTemplate->Rename("font/default.mat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3);
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("font/input.font", parts[0]);
    fuzz::WriteFile("font/page.cp", parts[1]);
    fuzz::WriteFile("font/face.ttf", parts[2]);
    for (int width : {640, 1024, 100000}) {
        ContextWidth = width;
        auto* font = new TTTextureBFont;
        font->SetPrivateName("font/input.font");
        try {
            if (font->Load()) {
                Measure(*font);
                ContextWidth = width == 640 ? 1600 : 640;
                font->ReloadOnResize();
                Measure(*font);
            }
        } catch (const EngineError&) {
        }
        font->Release();
    }
    ContextWidth = 640;
    for (int blend = 0; blend < 2; ++blend) {
        try {
            Rasterise(12, blend);
        } catch (const EngineError&) {
        }
    }
    return 0;
}

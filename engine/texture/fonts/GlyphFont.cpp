// Loading and reloading of the glyph-texture fonts: the description file,
// the character map and the metrics both classes share.
#include "texture/fonts/GlyphFont.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"
#include "texture/fonts/CodePage.h"
#include "texture/fonts/FontPaths.h"
#include "texture/fonts/ScanInt.h"
#include "texture/materials/Material.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr int kValueSize = 1024;

// Rounded down and up to whole pixels (26.6), in 64 bits so that no box a
// file gives overflows.
int64_t Floor64(int64_t v) { return v & ~int64_t{63}; }
int64_t Ceil64(int64_t v) { return Floor64(v + 63); }

// The code page a [CodePage] word names, with one link, or null.
CodePage* PageOfWord(const char* word) {
    CodePage* page = nullptr;
    if (Str_EqualNoCase(word, "current") || Str_EqualNoCase(word, "default")) {
        page = AppCodePage();
    } else if (Str_EqualNoCase(word, "ansi")) {
        page = SystemAnsiCodePage();
    } else if (Str_EqualNoCase(word, "oem")) {
        page = SystemOemCodePage();
    } else {
        return CodePage::GetByName(word);
    }
    if (page) page->AddRef();
    return page;
}

}  // namespace

GlyphFont::~GlyphFont() noexcept(false) {
    // The class's own parts went with the derived destructor.
    delete[] glyphs;
    glyphs = nullptr;
}

int GlyphFont::SlotOf(uint16_t c) const {
    const int32_t* slot = charMap.Find(c);
    if (!slot || *slot < 0 || *slot >= glyphCount) return -1;
    return *slot;
}

bool GlyphFont::Load() {
    TT_Face face{nullptr};
    char ttfName[kFontPathSize] = "";
    bool loaded = false;
    // The section file is closed on every way out.
    try {
        SectFile file;
        LoadFrom(file, &face, ttfName);
        loaded = true;
    } catch (const EngineError& error) {
        char text[kMessageBufferSize];
        ErrorLineText(error, text, sizeof text);
        ErrWarning("%s::Load(): %s", LoadLabel(), text);
    } catch (...) {
        ErrWarning("%s::Load(): unknown error", LoadLabel());
    }
    if (face.z && !KeepsFace()) TT_Close_Face(face);
    return loaded;
}

void GlyphFont::LoadFrom(SectFile& file, TT_Face* face, char* ttfName) {
    file.Load(Name(), ';');
    char value[kValueSize];
    file.GetElem(file.GetSect("[ClassInfo]"), "ClassName", value, kValueSize);
    char className[kValueSize] = "";
    ForEachWord(value, [&](char* word) {
        if (!className[0]) Str_CopySafe(className, word, kValueSize);
    });
    if (std::strcmp(className, ClassNameText()) != 0) {
        ErrInternal("Class name does not match (%s != %s)", className, ClassNameText());
    }

    const CharSizeChoice choice = ChooseCharSize(file, ContextWidth);
    charSize = choice.size;
    blend = choice.blend;
    // A size below 1 has no pixels, and the page size would never settle; one
    // whose 26.6 value needs more than 32 bits is no size either.
    if (charSize < 1 || charSize > INT32_MAX / 64) ErrInternal("Wrong char size %i in font '%s'", charSize, Name());
    spaceAdvance = charSize * 32;
    char fileWord[kValueSize];
    if (choice.file[0]) {
        Str_CopySafe(fileWord, choice.file, kValueSize);
    } else {
        file.GetElemByIdx(file.GetSect("[TTFFile]"), 0, value, kValueSize);
        fileWord[0] = '\0';
        ForEachWord(value, [&](char* word) {
            if (!fileWord[0]) Str_CopySafe(fileWord, word, kValueSize);
        });
    }
    if (!FObj::MakeFullName(Name(), fileWord, ttfName, kFontPathSize)) {
        ErrInternal("Can't make the name of '%s' in file '%s'", fileWord, Name());
    }

    TTCheck(TT_Open_Face(TrueTypeEngine(), ttfName, face), true);
    // A font that rasterises while it draws owns its face from here on.
    if (KeepsFace()) KeepFace(*face);

    BuildCharMap(file, *face, ttfName);
    file.Clear();
    SetName(Name());
    SetUpGlyphs(*face, ttfName);

    // The blank's advance: that of "l", else of "1", else size x 32.
    for (const uint16_t c : {uint16_t{108}, uint16_t{49}}) {
        const int32_t* slot = charMap.Find(c);
        if (slot && *slot >= 0 && *slot < glyphCount) {
            spaceAdvance = glyphs[*slot].advance;
            break;
        }
    }
}

void GlyphFont::BuildCharMap(SectFile& file, TT_Face face, const char* ttfName) {
    IHash glyphSlots;
    glyphSlots.SetSize(256);
    // Counted aside: glyphCount is the length of glyphs, set with it, so that
    // a load that stops on the way leaves no count without its records.
    glyphCount = 0;
    int32_t slots = 0;

    TT_CharMap unicodeMap{nullptr, -1};
    const int maps = TT_Get_CharMap_Count(face);
    for (int i = 0; i < maps; ++i) {
        uint16_t platform = 0, encoding = 0;
        if (!TTCheck(TT_Get_CharMap_ID(face, i, &platform, &encoding), false)) continue;
        const bool wanted = (platform == 3 && encoding == 1) || (platform == 0 && encoding == 0);
        if (!wanted) continue;
        TTCheck(TT_Get_CharMap(face, i, &unicodeMap), true);
        break;
    }
    if (unicodeMap.index < 0) ErrInternal("In %s Unicode CharMap not found", ttfName);

    auto add = [&](int32_t c) {
        int found = 0;
        int32_t* entry = charMap.FindOrInsert(c, found);
        if (found) return;
        const int32_t g = static_cast<int32_t>(TT_Char_Index(unicodeMap, static_cast<uint32_t>(c)));
        *entry = g;
        int known = 0;
        int32_t* slot = glyphSlots.FindOrInsert(g, known);
        if (!known) *slot = slots++;
    };

    char line[kValueSize];
    const int codes = file.FindSect("[Code]");
    if (codes >= 0) {
        for (int i = 0; i < file.NumLines(codes); ++i) {
            file.GetElemByIdx(codes, i, line, kValueSize);
            ForEachWord(line, [&](char* word) {
                const char* p = word;
                int c = 0;
                if (ScanInt(&p, &c) && c >= 0) add(c);
            });
        }
    }
    const int pages = file.FindSect("[CodePage]");
    if (pages >= 0) {
        for (int i = 0; i < file.NumLines(pages); ++i) {
            file.GetElemByIdx(pages, i, line, kValueSize);
            ForEachWord(line, [&](char* word) {
                CodePage* page = PageOfWord(word);
                if (!page) {
                    ErrWarning("Code page %s not inserted to font %s", word, ttfName);
                    return;
                }
                for (int j = 0; j < 256; ++j) {
                    // Codes the page leaves out are passed over, and so are
                    // values that can be no character.
                    const int c = page->Translate(j);
                    if (c >= 0) add(c);
                }
                page->Release();
            });
        }
    }
    if (slots == 0) {
        for (int32_t c = 0; c <= 65534; ++c) add(c);
    }
    if (slots == 0) ErrInternal("Font %s is empty", ttfName);

    delete[] glyphs;
    glyphs = new (std::nothrow) GlyphRecord[static_cast<size_t>(slots)];
    if (!glyphs) ErrNoMemory("for load font %s", ttfName);
    glyphCount = slots;
    for (int i = 0; i < glyphSlots.Size(); ++i) {
        const int32_t g = glyphSlots.keys.data[i];
        if (g == IHash::kEmpty || g == IHash::kDeleted) continue;
        glyphs[glyphSlots.values.data[i]].glyphIndex = g;
    }
    for (int i = 0; i < charMap.Size(); ++i) {
        const int32_t c = charMap.keys.data[i];
        if (c == IHash::kEmpty || c == IHash::kDeleted) continue;
        const int32_t* slot = glyphSlots.Find(charMap.values.data[i]);
        charMap.values.data[i] = slot ? *slot : -1;
    }
}

bool GlyphFont::MeasureSlot(int s, TT_Instance instance, TT_Glyph glyph) {
    GlyphRecord& record = glyphs[s];
    if (record.glyphIndex < 0) return false;
    if (!TTCheck(TT_Load_Glyph(instance, glyph, static_cast<uint32_t>(record.glyphIndex), TTLOAD_DEFAULT), false)) {
        return false;
    }
    TT_Glyph_Metrics metrics;
    TTCheck(TT_Get_Glyph_Metrics(glyph, &metrics), true);
    record.advance = metrics.advance;
    record.bearingX = metrics.bbox.xMin;
    record.bearingY = metrics.bbox.yMin;
    record.width = static_cast<float>((Ceil64(metrics.bbox.xMax) - Floor64(metrics.bbox.xMin)) / 64);
    record.height = static_cast<float>((Ceil64(metrics.bbox.yMax) - Floor64(metrics.bbox.yMin)) / 64);
    return true;
}

bool GlyphFont::FitsPage(int s, const char* ttfName) const {
    const GlyphRecord& record = glyphs[s];
    if (record.width <= static_cast<float>(pageSize) && record.height <= static_cast<float>(pageSize)) return true;
    ErrWarning("Glyph %d in font %s very BIG size (> %d), not loaded", record.glyphIndex, ttfName, pageSize);
    return false;
}

TMaterial* GlyphFont::FindPageTemplate(const char* ttfName) const {
    for (const char* name : {static_cast<const char*>(fontName), "default"}) {
        if (!name) continue;
        char path[kFontPathSize];
        if (!FontPath(kFontFolder, name, ".mat", path)) continue;
        // Looked up whether or not the file is there: a font without a
        // material of its own has the lookup's warnings in the log.
        FObj* object = nullptr;
        try {
            object = FObj::Get(path);
        } catch (...) {
            object = nullptr;
        }
        if (!object) continue;
        auto* material = dynamic_cast<TMaterial*>(object);
        // The pages draw through the template's first layer.
        if (material && material->layers[0]) return material;
        object->Release();
    }
    ErrInternal("In font %s texture not loaded", ttfName);
}

void GlyphFont::SetLineMetrics(TT_Face face, TT_Instance instance) {
    TT_Instance_Metrics metrics;
    TTCheck(TT_Get_Instance_Metrics(instance, &metrics), true);
    TT_Face_Properties properties;
    TTCheck(TT_Get_Face_Properties(face, &properties), true);
    height = static_cast<int32_t>(int64_t{metrics.y_resolution} * metrics.pointSize / 4608);
    const int unitsPerEm = properties.header->Units_Per_EM;
    descender = unitsPerEm ? static_cast<int32_t>(int64_t{properties.horizontal->Descender} * metrics.y_ppem / unitsPerEm)
                           : 0;
}

void GlyphFont::ReleaseAll() {
    ReleaseClassParts();
    delete[] glyphs;
    glyphs = nullptr;
    glyphCount = 0;
    pageSize = 0;
    height = 0;
    descender = 0;
    blend = 0;
    charSize = 10;
    spaceAdvance = 320;
    charMap.SetSize(1024);
}

bool GlyphFont::ReLoad() {
    ReleaseAll();
    return Load();
}

void GlyphFont::ReloadOnResize() {
    int size = 10;
    try {
        SectFile file;
        file.Load(Name(), ';');
        size = ChooseCharSize(file, ContextWidth).size;
    } catch (...) {
        return;
    }
    if (size == charSize) return;
    ReleaseAll();
    Load();
}

// The FreeType 1 calls over FreeType 2. A face's file is read whole through
// the virtual file system when it opens. An instance is an FT_Size of its
// face, activated before each glyph load; a glyph container keeps a copy of
// the loaded outline, so that containers of one face do not share FreeType's
// one glyph slot.
#include "texture/fonts/freetype/TrueType.h"

#include "platform/Qmx.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <cstring>
#include <new>
#include <vector>

// The library every face of this engine is opened in. TT_Open_Face stores a pointer to this record
// in the face and Render reaches the library through it, so it must outlive the faces.
struct TTEngineRec {
    FT_Library library = nullptr;
};

// Made by TT_New_Instance and listed in its face, which frees it on closing. pointSize stays 0
// until TT_Set_Instance_CharSize succeeds.
struct TTInstanceRec {
    TTFaceRec* face = nullptr;
    FT_Size size = nullptr;
    TT_F26Dot6 pointSize = 0;
};

// A container belongs to the face it was made for; TT_Load_Glyph refuses it with an instance of
// another face. The three vectors own the memory that outline points into.
struct TTGlyphRec {
    TTFaceRec* face = nullptr;
    // The loaded outline in storage of the container's own, which grows to
    // the largest glyph and is reused; no outline before a load.
    FT_Outline outline{};
    // Cleared at the start of each load and set once the copy is complete, so that a failed load
    // leaves no older glyph to render or measure.
    bool loaded = false;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    TT_Glyph_Metrics metrics{};
};

// Owns what is made from one face: TT_Close_Face frees the instances and containers through the
// two lists. FreeType reads from file directly for as long as the face is open, so its bytes must
// not be resized or freed before FT_Done_Face.
struct TTFaceRec {
    TTEngineRec* engine = nullptr;
    std::vector<unsigned char> file;  // the whole TrueType file, for the face's life
    FT_Face face = nullptr;
    TT_Header header{};
    TT_Horizontal_Header horizontal{};
    std::vector<TTInstanceRec*> instances;
    std::vector<TTGlyphRec*> glyphs;
};

namespace {

constexpr FT_UInt kResolution = 96;

// ---- The file, through the virtual file system ----

// Reads the whole file: FreeType then finds each glyph's data in memory
// rather than asking the file system for it glyph by glyph.
FT_Error ReadWholeFile(const char* fileName, std::vector<unsigned char>* bytes) {
    const int handle = KPX_open(fileName, KPX_O_RDONLY | KPX_O_BINARY);
    if (handle < 0) return FT_Err_Cannot_Open_Resource;
    FT_Error error = 0;
    // Seeking to the end yields the length, and the position must go back to 0 before the reads.
    // An empty file fails here like one that cannot be opened.
    const int32_t length = KPX_lseek(handle, 0, 2);
    if (length <= 0 || KPX_lseek(handle, 0, 0) != 0) error = FT_Err_Cannot_Open_Resource;
    if (!error) {
        try {
            bytes->resize(static_cast<size_t>(length));
        } catch (const std::bad_alloc&) {
            error = FT_Err_Out_Of_Memory;
        }
    }
    // A read may deliver less than was asked for, so the loop goes on from done until the buffer
    // is full. A read of 0 bytes before that means the file ended early and is an error, which
    // also keeps the loop from running forever.
    for (size_t done = 0; !error && done < bytes->size();) {
        const int n = KPX_read(handle, bytes->data() + done, static_cast<unsigned int>(bytes->size() - done));
        if (n <= 0) error = FT_Err_Cannot_Open_Stream;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    KPX_close(handle);
    return error;
}

// ---- Error texts ----

struct ErrorText {
    int code;
    const char* text;
};

#undef FTERRORS_H_
// FreeType's error header is made to be included again with these macros defined: each error then
// expands to one {code, text} row. The include guard has to be undefined first, or the second
// inclusion would produce nothing. The closing row with a null text marks the end of the table.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const ErrorText kErrorTexts[] =
#include FT_ERRORS_H

// A copy of the slot's outline into the container.
void KeepOutline(TTGlyphRec* glyph, const FT_Outline& from) {
    const size_t points = static_cast<size_t>(from.n_points);
    const size_t contours = static_cast<size_t>(from.n_contours);
    // Storage grows and never shrinks, so after the largest glyph has been seen, loads allocate
    // nothing. The sizes of the vectors are therefore capacities; the true counts are in n_points
    // and n_contours.
    if (glyph->points.size() < points) {
        glyph->points.resize(points);
        glyph->tags.resize(points);
    }
    if (glyph->contours.size() < contours) glyph->contours.resize(contours);
    if (points) {
        std::memcpy(glyph->points.data(), from.points, points * sizeof(FT_Vector));
        std::memcpy(glyph->tags.data(), from.tags, points);
    }
    if (contours) std::memcpy(glyph->contours.data(), from.contours, contours * sizeof(short));
    glyph->outline.n_points = from.n_points;
    glyph->outline.n_contours = from.n_contours;
    // Set again on each load, because a resize above may have moved the storage.
    glyph->outline.points = glyph->points.data();
    glyph->outline.tags = glyph->tags.data();
    glyph->outline.contours = glyph->contours.data();
    // The arrays belong to the vectors, so the copy must not carry the flag that tells FreeType it
    // owns and may free them.
    glyph->outline.flags = from.flags & ~FT_OUTLINE_OWNER;
    glyph->loaded = true;
}

// The loaded outline moved by the offsets into the map.
TT_Error Render(TT_Glyph glyph, TT_Raster_Map* map, TT_F26Dot6 xOffset, TT_F26Dot6 yOffset, bool grey) {
    if (!glyph.z || !glyph.z->loaded || !map || !map->bitmap) return FT_Err_Invalid_Argument;
    // The product is taken in 64 bits, so large rows and cols cannot overflow and slip under size.
    if (map->rows < 0 || map->cols < 0 || map->width < 0 || int64_t{map->rows} * map->cols > map->size) {
        return FT_Err_Invalid_Argument;
    }
    // A row must have room for its pixels: 4 bytes hold 4 grey pixels but 32 pixels at 1 bit each.
    if (map->width > (grey ? map->cols : 8 * map->cols)) return FT_Err_Invalid_Argument;
    if (map->rows == 0 || map->width == 0) return 0;
    FT_Outline* outline = &glyph.z->outline;

    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = static_cast<unsigned int>(map->rows);
    target.width = static_cast<unsigned int>(map->width);
    // FreeType takes the direction of the rows from the sign of the pitch: a negative pitch makes
    // the first row in memory the bottom one, as TT_Flow_Up asks.
    target.pitch = map->flow == TT_Flow_Up ? -map->cols : map->cols;
    target.buffer = static_cast<unsigned char*>(map->bitmap);
    target.pixel_mode = grey ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
    target.num_grays = grey ? 256 : 2;

    // The container's own outline is shifted and then shifted back, before the error is looked at,
    // so that it can be rendered again at other offsets. An offset of 64 is one pixel.
    FT_Outline_Translate(outline, xOffset, yOffset);
    const FT_Error error = FT_Outline_Get_Bitmap(glyph.z->face->engine->library, outline, &target);
    FT_Outline_Translate(outline, -xOffset, -yOffset);
    if (error) return error;
    if (grey) {
        // Coverage 0..255 to the five levels of the old rasteriser.
        auto* bytes = static_cast<unsigned char*>(map->bitmap);
        for (int32_t row = 0; row < map->rows; ++row) {
            unsigned char* p = bytes + int64_t{row} * map->cols;
            // Rounds to the nearest of the levels 0 to 4: coverage 31 gives 251 / 255 = 0, 32
            // gives 1, 128 gives 2, and 255 gives 1147 / 255 = 4. Bytes between width and cols are
            // left alone.
            for (int32_t x = 0; x < map->width; ++x) p[x] = static_cast<unsigned char>((p[x] * 4 + 127) / 255);
        }
    }
    return 0;
}

}  // namespace

TT_Error TT_Init_FreeType(TT_Engine* engine) {
    if (!engine) return FT_Err_Invalid_Argument;
    // The handle is null until everything has succeeded, so a failed call leaves one that the
    // other functions refuse.
    engine->z = nullptr;
    auto* rec = new (std::nothrow) TTEngineRec;
    if (!rec) return FT_Err_Out_Of_Memory;
    const FT_Error error = FT_Init_FreeType(&rec->library);
    if (error) {
        delete rec;
        return error;
    }
    engine->z = rec;
    return 0;
}

TT_Error TT_Done_FreeType(TT_Engine engine) {
    if (!engine.z) return FT_Err_Invalid_Library_Handle;
    // Close the faces first. FreeType destroys its remaining faces together with the library, and
    // a later TT_Close_Face would hand it a face that is already gone.
    FT_Done_FreeType(engine.z->library);
    delete engine.z;
    return 0;
}

TT_Error TT_Open_Face(TT_Engine engine, const char* fileName, TT_Face* face) {
    if (!face) return FT_Err_Invalid_Argument;
    face->z = nullptr;
    if (!engine.z) return FT_Err_Invalid_Library_Handle;
    if (!fileName) return FT_Err_Cannot_Open_Resource;
    auto* rec = new (std::nothrow) TTFaceRec;
    if (!rec) return FT_Err_Out_Of_Memory;
    rec->engine = engine.z;
    FT_Error error = ReadWholeFile(fileName, &rec->file);
    if (!error) {
        // FreeType does not copy the buffer, which is why the bytes live in the face's record.
        // Index 0 takes the first face when the file is a collection.
        error = FT_New_Memory_Face(engine.z->library, rec->file.data(), static_cast<FT_Long>(rec->file.size()), 0,
                                   &rec->face);
    }
    if (error) {
        delete rec;
        return error;
    }
    rec->header.Units_Per_EM = rec->face->units_per_EM;
    // FreeType takes these from the horizontal header (from OS/2 when the
    // header leaves them 0).
    rec->horizontal.Ascender = rec->face->ascender;
    rec->horizontal.Descender = rec->face->descender;
    // The descender is negative below the baseline, so ascender minus descender is the full extent
    // and the gap is what height adds to it: 2355 - (1854 - -434) = 67.
    rec->horizontal.Line_Gap = static_cast<int16_t>(rec->face->height - (rec->face->ascender - rec->face->descender));
    face->z = rec;
    return 0;
}

TT_Error TT_Close_Face(TT_Face face) {
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    for (TTGlyphRec* glyph : face.z->glyphs) delete glyph;
    for (TTInstanceRec* instance : face.z->instances) delete instance;  // FT_Done_Face frees the sizes
    // The FreeType face goes before the record, since the record holds the file bytes the face
    // reads from. Every instance, glyph and charmap handle of the face is invalid afterwards.
    FT_Done_Face(face.z->face);
    delete face.z;
    return 0;
}

TT_Error TT_Get_Face_Properties(TT_Face face, TT_Face_Properties* properties) {
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    if (!properties) return FT_Err_Invalid_Argument;
    properties->num_CharMaps = static_cast<uint16_t>(face.z->face->num_charmaps);
    properties->num_Glyphs = static_cast<int32_t>(face.z->face->num_glyphs);
    properties->header = &face.z->header;
    properties->horizontal = &face.z->horizontal;
    return 0;
}

// -1 marks a null face, while 0 is a face without character maps.
int TT_Get_CharMap_Count(TT_Face face) { return face.z ? face.z->face->num_charmaps : -1; }

TT_Error TT_Get_CharMap_ID(TT_Face face, int index, uint16_t* platformID, uint16_t* encodingID) {
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    if (index < 0 || index >= face.z->face->num_charmaps || !platformID || !encodingID) return FT_Err_Invalid_Argument;
    const FT_CharMap map = face.z->face->charmaps[index];
    *platformID = map->platform_id;
    *encodingID = map->encoding_id;
    return 0;
}

TT_Error TT_Get_CharMap(TT_Face face, int index, TT_CharMap* charMap) {
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    if (index < 0 || index >= face.z->face->num_charmaps || !charMap) return FT_Err_Invalid_Argument;
    // A charmap handle is only the face and a position in its list; it owns nothing, needs no
    // release and is good while the face is open.
    charMap->face = face.z;
    charMap->index = index;
    return 0;
}

uint32_t TT_Char_Index(TT_CharMap charMap, uint32_t code) {
    if (!charMap.face || charMap.index < 0 || charMap.index >= charMap.face->face->num_charmaps) return 0;
    FT_Face face = charMap.face->face;
    // A FreeType face has one current charmap, so it is selected for each lookup; maps of one face
    // can then be used in turn. A map FreeType will not select answers 0, the same as a code
    // without a glyph.
    if (FT_Set_Charmap(face, face->charmaps[charMap.index]) != 0) return 0;
    return FT_Get_Char_Index(face, code);
}

TT_Error TT_New_Instance(TT_Face face, TT_Instance* instance) {
    if (!instance) return FT_Err_Invalid_Argument;
    instance->z = nullptr;
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    auto* rec = new (std::nothrow) TTInstanceRec;
    if (!rec) return FT_Err_Out_Of_Memory;
    rec->face = face.z;
    // The new size is neither active nor scaled yet: call TT_Set_Instance_CharSize before loading
    // scaled glyphs with it.
    const FT_Error error = FT_New_Size(face.z->face, &rec->size);
    if (error) {
        delete rec;
        return error;
    }
    face.z->instances.push_back(rec);
    instance->z = rec;
    return 0;
}

TT_Error TT_Set_Instance_CharSize(TT_Instance instance, TT_F26Dot6 charSize) {
    if (!instance.z) return FT_Err_Invalid_Size_Handle;
    if (charSize < 1) return FT_Err_Invalid_Pixel_Size;
    // FT_Set_Char_Size changes whichever size is active on the face. Without this step it would
    // rescale another instance.
    FT_Error error = FT_Activate_Size(instance.z->size);
    // A width of 0 means the same as the height. 12 points is 768 in 26.6, and at 96 dots per inch
    // gives 12 * 96 / 72 = 16 pixels per em.
    if (!error) error = FT_Set_Char_Size(instance.z->face->face, 0, charSize, kResolution, kResolution);
    if (error) return error;
    instance.z->pointSize = charSize;
    return 0;
}

TT_Error TT_Get_Instance_Metrics(TT_Instance instance, TT_Instance_Metrics* metrics) {
    if (!instance.z) return FT_Err_Invalid_Size_Handle;
    if (!metrics) return FT_Err_Invalid_Argument;
    metrics->pointSize = instance.z->pointSize;
    metrics->x_ppem = instance.z->size->metrics.x_ppem;
    metrics->y_ppem = instance.z->size->metrics.y_ppem;
    metrics->x_resolution = kResolution;
    metrics->y_resolution = kResolution;
    return 0;
}

TT_Error TT_New_Glyph(TT_Face face, TT_Glyph* glyph) {
    if (!glyph) return FT_Err_Invalid_Argument;
    glyph->z = nullptr;
    if (!face.z) return FT_Err_Invalid_Face_Handle;
    auto* rec = new (std::nothrow) TTGlyphRec;
    if (!rec) return FT_Err_Out_Of_Memory;
    rec->face = face.z;
    face.z->glyphs.push_back(rec);
    glyph->z = rec;
    return 0;
}

TT_Error TT_Load_Glyph(TT_Instance instance, TT_Glyph glyph, uint32_t glyphIndex, uint16_t loadFlags) {
    if (!instance.z) return FT_Err_Invalid_Size_Handle;
    if (!glyph.z || glyph.z->face != instance.z->face) return FT_Err_Invalid_Slot_Handle;
    glyph.z->loaded = false;
    FT_Face face = instance.z->face->face;
    // Embedded bitmaps are kept out, because a glyph taken from one would have no outline to copy.
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    // Without scaling, the outline, box and advance come back in font units instead of 26.6
    // pixels.
    if (!(loadFlags & TTLOAD_SCALE_GLYPH)) flags |= FT_LOAD_NO_SCALE;
    if (!(loadFlags & TTLOAD_HINT_GLYPH)) flags |= FT_LOAD_NO_HINTING;
    // Instances of one face share its active size, and another one may have been used since the
    // last load.
    FT_Error error = FT_Activate_Size(instance.z->size);
    if (!error) error = FT_Load_Glyph(face, glyphIndex, flags);
    if (!error && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) error = FT_Err_Invalid_Glyph_Format;
    if (error) return error;
    try {
        // The slot is overwritten by the next load on this face, so the outline is copied out now.
        // A glyph without points, such as a space, still counts as loaded and keeps its advance.
        KeepOutline(glyph.z, face->glyph->outline);
    } catch (const std::bad_alloc&) {
        return FT_Err_Out_Of_Memory;
    }
    FT_BBox box;
    // The control box encloses the curves' control points too, so it can be larger than the ink
    // but never cuts any off.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    TT_Glyph_Metrics& m = glyph.z->metrics;
    m.bbox = TT_BBox{static_cast<TT_Pos>(box.xMin), static_cast<TT_Pos>(box.yMin), static_cast<TT_Pos>(box.xMax),
                     static_cast<TT_Pos>(box.yMax)};
    m.bearingX = m.bbox.xMin;
    m.bearingY = m.bbox.yMax;
    m.advance = static_cast<TT_Pos>(face->glyph->advance.x);
    return 0;
}

TT_Error TT_Get_Glyph_Metrics(TT_Glyph glyph, TT_Glyph_Metrics* metrics) {
    if (!glyph.z) return FT_Err_Invalid_Slot_Handle;
    if (!metrics) return FT_Err_Invalid_Argument;
    // After a failed load the metrics still hold the previous glyph's values, so they are not
    // handed out.
    if (!glyph.z->loaded) return FT_Err_Invalid_Glyph_Index;
    *metrics = glyph.z->metrics;
    return 0;
}

TT_Error TT_Get_Glyph_Bitmap(TT_Glyph glyph, TT_Raster_Map* map, TT_F26Dot6 xOffset, TT_F26Dot6 yOffset) {
    return Render(glyph, map, xOffset, yOffset, false);
}

TT_Error TT_Get_Glyph_Pixmap(TT_Glyph glyph, TT_Raster_Map* map, TT_F26Dot6 xOffset, TT_F26Dot6 yOffset) {
    return Render(glyph, map, xOffset, yOffset, true);
}

const char* TT_ErrToString18(TT_Error error) {
    for (const ErrorText& entry : kErrorTexts) {
        // The end row has code 0, so its null text is tested before the code is compared.
        if (!entry.text) break;
        if (entry.code == error) return entry.text;
    }
    return "unknown error";
}

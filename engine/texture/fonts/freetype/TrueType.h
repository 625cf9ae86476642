// The TrueType library as the fonts use it: the calls and records of the
// FreeType 1 interface, over the FreeType 2 that is installed.
//
// One engine; faces opened by name through the virtual file system (qmx),
// read whole when they open; per face instances (a character size at 96
// dots per inch) and glyph containers, all freed with the face. Glyphs load scaled and hinted; their
// metrics are 26.6 fixed point. Rendering writes into a caller's raster map
// either 1 bit per pixel (most significant bit first) or 8 bits per pixel
// with five grey levels, 0 to 4. Every call answers 0 or an error code whose
// text TT_ErrToString18 gives.
#pragma once

#include <cstdint>

typedef int32_t TT_Error;
typedef int32_t TT_Pos;       // 26.6 fixed point
typedef int32_t TT_F26Dot6;

struct TTEngineRec;
struct TTFaceRec;
struct TTInstanceRec;
struct TTGlyphRec;

struct TT_Engine {
    TTEngineRec* z;
};
struct TT_Face {
    TTFaceRec* z;
};
struct TT_Instance {
    TTInstanceRec* z;
};
struct TT_Glyph {
    TTGlyphRec* z;
};
struct TT_CharMap {
    TTFaceRec* face;
    int32_t index;
};

struct TT_BBox {
    TT_Pos xMin, yMin, xMax, yMax;
};

struct TT_Glyph_Metrics {
    TT_BBox bbox;       // of the hinted outline
    TT_Pos bearingX;    // bbox.xMin
    TT_Pos bearingY;    // bbox.yMax
    TT_Pos advance;     // advance width
};

struct TT_Instance_Metrics {
    TT_F26Dot6 pointSize;  // the character size set
    uint16_t x_ppem, y_ppem;
    uint16_t x_resolution, y_resolution;
};

struct TT_Header {
    uint16_t Units_Per_EM;
};
struct TT_Horizontal_Header {
    int16_t Ascender;
    int16_t Descender;
    int16_t Line_Gap;
};
struct TT_Face_Properties {
    uint16_t num_CharMaps;
    int32_t num_Glyphs;
    TT_Header* header;
    TT_Horizontal_Header* horizontal;
};

// A raster map: rows of 'cols' bytes, 'width' pixels wide; with
// TT_Flow_Up the first row in memory is the bottom row.
struct TT_Raster_Map {
    int32_t rows;
    int32_t cols;
    int32_t width;
    int32_t flow;
    void* bitmap;
    int32_t size;
};
enum : int32_t { TT_Flow_Down = -1, TT_Flow_Up = 1 };

enum : uint16_t { TTLOAD_SCALE_GLYPH = 1, TTLOAD_HINT_GLYPH = 2, TTLOAD_DEFAULT = 3 };

TT_Error TT_Init_FreeType(TT_Engine* engine);
TT_Error TT_Done_FreeType(TT_Engine engine);

// Opens a TrueType file of the virtual file system.
TT_Error TT_Open_Face(TT_Engine engine, const char* fileName, TT_Face* face);
// Closes the file and frees the face's instances and glyph containers.
TT_Error TT_Close_Face(TT_Face face);
// The records stay valid while the face is open.
TT_Error TT_Get_Face_Properties(TT_Face face, TT_Face_Properties* properties);

int TT_Get_CharMap_Count(TT_Face face);
TT_Error TT_Get_CharMap_ID(TT_Face face, int index, uint16_t* platformID, uint16_t* encodingID);
TT_Error TT_Get_CharMap(TT_Face face, int index, TT_CharMap* charMap);
// The glyph index of a character code, 0 when the map has none.
uint32_t TT_Char_Index(TT_CharMap charMap, uint32_t code);

TT_Error TT_New_Instance(TT_Face face, TT_Instance* instance);
// The character size in points (26.6) at 96 dots per inch.
TT_Error TT_Set_Instance_CharSize(TT_Instance instance, TT_F26Dot6 charSize);
TT_Error TT_Get_Instance_Metrics(TT_Instance instance, TT_Instance_Metrics* metrics);

TT_Error TT_New_Glyph(TT_Face face, TT_Glyph* glyph);
// Loads a glyph of the instance's face at the instance's size into the
// container (flags: TTLOAD_SCALE_GLYPH, TTLOAD_HINT_GLYPH).
TT_Error TT_Load_Glyph(TT_Instance instance, TT_Glyph glyph, uint32_t glyphIndex, uint16_t loadFlags);
TT_Error TT_Get_Glyph_Metrics(TT_Glyph glyph, TT_Glyph_Metrics* metrics);
// Renders the loaded glyph moved by (xOffset, yOffset) (26.6) into the map,
// over what the map holds (callers clear it first): 1 bit per pixel, or
// (Pixmap) one byte per pixel with the grey levels 0 to 4.
TT_Error TT_Get_Glyph_Bitmap(TT_Glyph glyph, TT_Raster_Map* map, TT_F26Dot6 xOffset, TT_F26Dot6 yOffset);
TT_Error TT_Get_Glyph_Pixmap(TT_Glyph glyph, TT_Raster_Map* map, TT_F26Dot6 xOffset, TT_F26Dot6 yOffset);

const char* TT_ErrToString18(TT_Error error);

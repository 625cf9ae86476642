// The program table of the landscape: our own ARB vertex and fragment
// programs, one section each, read by CompileLandPrograms. They are kept
// plain (not scrambled) in the library's constant data. The section file
// takes '#' for its comments: no program line holds one.
//
// The landscape's fog. Every terrain and water program of the blocks
// computes the fog of its vertex as the landscape's own point query does:
// the layered height fog between the eye's and the vertex's heights and
// the far fade by the squared horizontal distance (locals 4 to 7, set per
// block relative to the block's origin). Its opacity a goes out as the
// primary alpha, the vertex's fog colour (the grid's colour) times a as
// the secondary colour: the passes' combiners mix the land by 1 - a and add
// the colour sum, the haze draws the primary colour at alpha a, the
// fragment programs read both. The grid carries no second colour and its
// alpha marks beach-foam corners, so nothing of either is passed on. The
// fog coordinate is 0, so that GL fog, if an object left it on, does not
// fog again.
//
// What they take:
// - "[vpFogFar2Tex2D]", "[vpFogFar4Tex2D]", "[vpFogFar8Tex2D]",
//   "[vpFog4Tex2D]", "[vpFogNoTex]": the fog, and the coordinates of units
//   0 to n - 1 from their object planes S and T (the passes set them as for
//   the fixed-function stage);
// - "[vpFog4Tex2D_UV2]" (forest edges): the same, but unit 2 (the edge
//   mask) from the vertex's coordinate set 0, the quad's turned corners;
// - "[vpFog2Tex2DBlend]" (the far-blend): local 5 holds the reach of the
//   blend instead of the far fade; the primary colour is the share of the
//   land the layered fog leaves, its alpha the share of the far look, the
//   secondary colour the fog colour times the fog;
// - "[vp4Tex2D]", "[vp6Tex2D]": units 0 to 3 (5) from their planes, the
//   vertex colour passed on (its alpha marks the beach foam for the coast
//   waves), no second colour;
// - "[vpTexUVTex2D]" (roads): unit 0 from the vertex's coordinate set 0,
//   unit 1 (the block's light) from its planes;
// - "[vpWaterGrid_NV]" (the polar grid: positions and colours only): unit
//   0 and 2 from their planes, units 1 and 3 the reflection image's
//   coordinates under unit 1's texture matrix, divided by q for the offset
//   look-up of the texture shaders;
// - the tree programs: packed positions in 1/64 m, placed at the block
//   origin of local parameter 0; the crowns' scaled squared distance held
//   at 562,500 (a 16 m tree at the forest's 3 km reach), the end of the
//   range the leaf size curves fit, beyond which the first curve grows
//   without bound (small trees and bushes far off covered the whole view);
// - the object programs of vertex-array meshes ("[vpVAObjectsL0]" for
//   single meshes, "[vpVAObjectsN]" for instanced runs): the world point from
//   the instance rows (locals 0 to 2, or from 18 three a copy, the copy index
//   in the colour's fourth byte; a byte beyond the 24 copies, as the uncached
//   shadow vertices carry, reads copy 0), the normal packed in the colour
//   (2 c - 1) lit by the sun, and the landscape's fog for the object fog of the fragment
//   stage;
// - the water surface of the combiner and ATI paths ("[vpWaterSunLight_NV]",
//   "[vpWaterSunLight_ATI]"): units 0, 1 and 3 from their S and T planes,
//   unit 2 (and unit 4 on the ATI path) the camera-to-vertex vector from S,
//   T and R, unit 5 (ATI) the planes under unit 5's texture matrix (the
//   reflection image, projective), and the fog; the ATI form writes fog
//   coordinate 0 so that GL fog leaves it alone;
// - the water surface of the fragment programs ("[vpWaterSunLight_FP]"):
//   the same, unit 1 with all four planes (its R and Q the second, turned
//   look-up), units 6 and 7 from their planes, and in coordinate 4 the
//   vertex's beach-foam mark (its colour's alpha), where the sea floor
//   shows through;
// - the open sea's "[vpWaterDM]" (an NV_vertex_program3 program: it reads
//   textures): ring vertices (cos, sin, ring) put at the band's radius
//   about the camera (local 9: camera x, y, the radius factor, the band's
//   first ring) and raised by the displacement maps of units 0 and 3 (local
//   8: per metre, texels a side, the waves' height in metres, metres a
//   map), calmed toward the shore by the shore map of unit 2, under the
//   clip rows of locals 0 to 3; the fog from locals 4 to 7 set for the
//   world origin; coordinates: 0 the first wave layer's (unit 0's heights,
//   unit 8's normals), 1 the fog colour map about the eye, 2 the map-wide
//   shore map (local 11), 3 the vector from the camera (local 10's z its
//   height), 4 the second, wide wave layer drifting by local 11's phase
//   (unit 3's heights, unit 9's normals);
// - the fragment programs, each described at its section below.
// Two have NV3X variant sections ("[f3...]", NV fragment programs), which
// declare the named parameters "c0".."c4" that their set-ups send.
#include "land/map/LandPrograms.h"

// The fog's parameters and constants. Parameters: 4 the eye, 5 the far fade
// (start, slope of the squared horizontal distance), 6 the fog layers'
// heights (h0, h1, h1, h2), 7 their density integrals (half slope, offset
// per layer).
#define FOG_PARAMS                                                                                       \
    "PARAM eye = program.local[4];", "PARAM fade = program.local[5];", "PARAM layers = program.local[6];", \
        "PARAM slopes = program.local[7];", "PARAM k = { 0, 1, 0.5, 0.05 };",                            \
        "PARAM k2 = { -1.442695, 0.000001, 2, 0 };", "PARAM sign = { -1, 1, -1, 1 };"

// The object programs' further parameters: 8 the fog colour map's scale;
// 9 the sun (direction times diffuse, ambient), 10 the base colour, 11 the
// specular colour and power.
#define OBJECT_PARAMS                                                                                     \
    FOG_PARAMS, "PARAM mapScale = program.local[8];", "PARAM sun = program.local[9];",                  \
        "PARAM base = program.local[10];", "PARAM spec = program.local[11];",                           \
        "PARAM k3 = { 95.625, 0.125, 72, 0 };"

// The world normal n (unnormalised) and point p in: l.y the ambient and
// diffuse light, l.z the specular term of the half vector; the specular
// colour into the secondary colour.
#define OBJECT_LIGHT                                                                                  \
    "DP3 t.x, n, n;", "MAX t.x, t.x, k2.y;", "RSQ t.x, t.x;", "MUL n.xyz, n, t.x;", "SUB v, eye, p;",   \
        "DP3 t.x, v, v;", "MAX t.x, t.x, k2.y;", "RSQ t.x, t.x;", "MUL v.xyz, v, t.x;",                 \
        "DP3 t.x, sun, sun;", "MAX t.x, t.x, k2.y;", "RSQ t.x, t.x;", "MAD v.xyz, sun, t.x, v;",        \
        "DP3 t.x, v, v;", "MAX t.x, t.x, k2.y;", "RSQ t.x, t.x;", "MUL v.xyz, v, t.x;",                 \
        "DP3 l.x, n, sun;", "DP3 l.y, n, v;", "MOV l.w, spec.w;", "LIT l, l;", "ADD l.y, l.y, sun.w;",   \
        "MUL result.color.secondary.xyz, spec, l.z;", "MOV result.color.secondary.w, k.x;"

// The fog of the point p (temporaries p, d, t, z, f), as the landscape's
// own: first the far fade, t.x the share faded by the squared horizontal
// distance (d = p - eye, t.y |d|^2 after it).
#define FOG_FADE                                                                                       \
    "SUB d, p, eye;", "MUL t, d, d;", "ADD t.x, t.x, t.y;", "ADD t.y, t.x, t.z;",                       \
        "SUB t.x, t.x, fade.x;", "MUL t.x, t.x, fade.y;", "MAX t.x, t.x, k.x;", "MIN t.x, t.x, k.y;"

// Then the layered fog's transmittance exp(-m |d|) into f.z, with m the
// mean density between the eye's and the point's heights (the density at
// the eye when they differ by less than 5 cm); t.x is left alone.
#define FOG_LAYERS                                                                                     \
    "MOV z.xz, eye.z;", "MOV z.yw, p.z;", "MAX z, z, layers.xxzz;", "MIN z, z, layers.yyww;",           \
        "MAD f, z, slopes.xxzz, slopes.yyww;", "MUL f, f, z;", "DP4 t.z, f, sign;",                     \
        "MAX z.x, eye.z, layers.x;", "MIN z.x, z.x, layers.w;", "SLT z.y, z.x, layers.y;",               \
        "MUL f.xy, slopes.xzzz, k2.z;", "MAD f.x, f.x, z.x, slopes.y;", "MAD f.y, f.y, z.x, slopes.w;",  \
        "SUB f.x, f.x, f.y;", "MAD f.x, f.x, z.y, f.y;", "ABS z.z, d.z;", "SGE z.w, z.z, k.w;",          \
        "SUB z.z, k.y, z.w;", "ADD f.z, d.z, z.z;", "RCP f.z, f.z;", "MUL f.z, f.z, t.z;",              \
        "MUL f.z, f.z, z.w;", "MAD f.z, f.x, z.z, f.z;", "MAX f.z, f.z, k.x;", "MAX t.y, t.y, k2.y;",   \
        "RSQ t.w, t.y;", "MUL t.y, t.y, t.w;", "MUL f.z, f.z, t.y;", "MUL f.z, f.z, k2.x;",             \
        "EX2 f.z, f.z;"

// Both together: f.z the share of the point's own colour that the fog
// leaves, 1 - its opacity.
#define FOG_COMBINE "SUB t.x, k.y, t.x;", "MUL f.z, f.z, t.x;"
#define LAND_FOG FOG_FADE, FOG_LAYERS, FOG_COMBINE

// The objects' fog for the fragment stage. Texture coordinates 1: the fog
// colour map about the eye; 2: the opacity; 3: the point's height, which
// the texture shaders' cull keeps at 0 and above.
#define OBJECT_FOG                                                                                     \
    LAND_FOG, "SUB result.texcoord[2], k.y, f.z;", "MAD result.texcoord[1], d, mapScale.x, k.zzxy;",    \
        "MOV result.texcoord[3], p.z;"

// The terrain's fog out: the vertex's fog colour at the fog's opacity as
// the primary colour, times it as the secondary colour.
#define LAND_FOG_COLOURS                                                                              \
    "SUB f.w, k.y, f.z;", "MOV result.color.xyz, vertex.color;", "MOV result.color.w, f.w;",           \
        "MUL result.color.secondary.xyz, vertex.color, f.w;", "MOV result.color.secondary.w, k.x;",      \
        "MOV result.fogcoord.x, k.x;"

// The open sea's waves, read in its vertex program. Each displacement map
// texel holds four heights, its own and those of its right, lower and
// right-lower neighbours, and is read unfiltered, so that the program
// blends them itself. The mipmap level is the one whose texels lie as far
// apart as the ring's vertices there (g.w of them at level 0; local 8's y
// texels a side, its w metres a map): the far sea takes the mean of its
// waves instead of shimmering. g.y the nearest level (at most the last,
// one texel), g.x its texels a side.
#define WAVE_LEVEL                                                                                    \
    "MAX g.y, g.w, k.y;", "LG2 g.y, g.y;", "ADD g.y, g.y, k.z;", "FLR g.y, g.y;", "LG2 g.z, scale.y;",   \
        "MIN g.y, g.y, g.z;", "EX2 g.x, -g.y;", "MUL g.x, g.x, scale.y;"
// d.x the height of unit n's map at c.xy (in maps) on that level: the
// texel whose centre lies at or before c, its four heights blended by
// where c lies toward the next centres.
#define WAVE_HEIGHT(n)                                                                                \
    "MAD z.xy, c, g.x, -k.z;", "FRC f.xy, z;", "SUB z.xy, z, f;", "ADD z.xy, z, k.z;", "RCP z.z, g.x;", \
        "MUL z.xy, z, z.z;", "MOV z.z, k.x;", "MOV z.w, g.y;", "TXL d, z, texture[" #n "], 2D;",           \
        "SUB t.xy, d.ywww, d.xzzz;", "MAD d.xy, f.x, t, d.xzzz;", "SUB t.x, d.y, d.x;",                 \
        "MAD d.x, f.y, t.x, d.x;"

// A terrain program's start: the vertex (relative to the block's origin,
// w 1) in p.
#define LAND_PROLOGUE "!!ARBvp1.0 OPTION ARB_position_invariant;", FOG_PARAMS, "TEMP p, d, t, z, f;", \
        "MOV p, vertex.position;"

// A terrain program with the fog: the start, the fog and its colours.
#define LAND_FOG_PROGRAM LAND_PROLOGUE, LAND_FOG, LAND_FOG_COLOURS
// Units 0 to 3 from their planes.
#define PLANES_0_TO_3 UNIT_PLANES(0), UNIT_PLANES(1), UNIT_PLANES(2), UNIT_PLANES(3)

// Unit n's coordinates from its object planes S and T.
#define UNIT_PLANES(n)                                                                                \
    "DP4 result.texcoord[" #n "].x, state.texgen[" #n "].object.s, vertex.position;",                 \
        "DP4 result.texcoord[" #n "].y, state.texgen[" #n "].object.t, vertex.position;",             \
        "MOV result.texcoord[" #n "].zw, {0, 0, 0, 1};"
// The same with R and Q.
#define PLANES4(n)                                                                                    \
    "DP4 result.texcoord[" #n "].x, state.texgen[" #n "].object.s, vertex.position;",                 \
        "DP4 result.texcoord[" #n "].y, state.texgen[" #n "].object.t, vertex.position;",             \
        "DP4 result.texcoord[" #n "].z, state.texgen[" #n "].object.r, vertex.position;",             \
        "DP4 result.texcoord[" #n "].w, state.texgen[" #n "].object.q, vertex.position;"
// Unit n's S, T and R (the vector from the camera), w 1.
#define PLANES3(n)                                                                                    \
    "DP4 result.texcoord[" #n "].x, state.texgen[" #n "].object.s, vertex.position;",                 \
        "DP4 result.texcoord[" #n "].y, state.texgen[" #n "].object.t, vertex.position;",             \
        "DP4 result.texcoord[" #n "].z, state.texgen[" #n "].object.r, vertex.position;",             \
        "MOV result.texcoord[" #n "].w, 1;"

// Unit 5's coordinates: its four planes under its texture matrix (the
// reflection image, projective).
#define REFLECTION_IMAGE_5                                                                            \
    "DP4 d.x, state.texgen[5].object.s, vertex.position;",                                             \
        "DP4 d.y, state.texgen[5].object.t, vertex.position;",                                         \
        "DP4 d.z, state.texgen[5].object.r, vertex.position;",                                         \
        "DP4 d.w, state.texgen[5].object.q, vertex.position;",                                         \
        "DP4 result.texcoord[5].x, state.matrix.texture[5].row[0], d;",                               \
        "DP4 result.texcoord[5].y, state.matrix.texture[5].row[1], d;",                               \
        "DP4 result.texcoord[5].z, state.matrix.texture[5].row[2], d;",                               \
        "DP4 result.texcoord[5].w, state.matrix.texture[5].row[3], d;"

// ---- The water surface's fragment programs ----
// Units: 0, 1 and 3 the three moving bump layers (unit 1 looked up twice,
// at S, T and at its turned R, Q), 2 the vector from the camera, 4 the
// environment cube, 5 the reflection image (projective), 6 the block's
// light, 7 the map-wide shade noise, 8 the block's colour texture (its
// alpha the land level) at unit 6's coordinates; coordinate 4's x the
// beach-foam mark.
// Constants: c0 the lit water colour, c1 (1 / the land's light, the light
// texture's half), c2 the direction toward the sun, c3 (reflection
// straight down, added toward the horizon, the image's shift by the
// waves, the glint's strength), c4 (k0, k1 the layers' weights, the share
// of the image against the environment), c5 (the glint colour, the
// ambient share), c6 to c8 the reflection image's projection of a
// direction.
// The water is opaque but over the coast's shallows (twice the land level)
// and where it marks beach foam: there the floor that the coast waves drew
// shows through, less toward the horizon. Open water, at land level 0,
// stays opaque, so that the blocks drawn without blending, all open
// water, match the others.
#define WATER_FP_START                                                                                \
    "!!ARBfp1.0", "PARAM c0 = program.local[0];", "PARAM c2 = program.local[2];",                      \
        "PARAM c3 = program.local[3];", "PARAM h = { 2, 1, 0.5, 32 };",                                \
        "PARAM g = { 0.3333333, 0.45, 0.000001, 0 };", "TEMP n, a, v, r, s, e, w;"
// n (in 0..1) expanded and normalised; v the view; r it mirrored about n;
// s.x n . sun, s.y the glint (r . sun)^32, s.z the reflection's share.
#define WATER_FP_LIGHT                                                                                \
    "MAD n, n, h.x, -h.y;", "DP3 n.w, n, n;", "RSQ n.w, n.w;", "MUL n.xyz, n, n.w;",                    \
        "DP3 v.w, fragment.texcoord[2], fragment.texcoord[2];", "RSQ v.w, v.w;",                      \
        "MUL v.xyz, fragment.texcoord[2], v.w;", "DP3 r.w, n, v;", "MUL r.xyz, n, r.w;",               \
        "MAD r.xyz, r, -h.x, v;", "DP3_SAT s.x, n, c2;", "DP3_SAT s.y, r, c2;", "POW s.y, s.y, h.w;",   \
        "ADD s.z, r.w, h.y;", "MAD_SAT s.z, s.z, c3.y, c3.x;"
// The reflection image where the view meets the water, shifted by the
// waves' slope.
#define WATER_FP_IMAGE                                                                                \
    "RCP e.w, fragment.texcoord[5].w;", "MUL e.xy, fragment.texcoord[5], e.w;", "MAD e.xy, n, c3.z, e;", \
        "TEX e, e, texture[5], 2D;"
// The reflection image of unit n where the mirrored view ray r points:
// c6 to c8 project a direction into it (g.z a least depth).
#define WATER_FP_MIRRORED_IMAGE(n)                                                                    \
    "DP3 e.x, r, c6;", "DP3 e.y, r, c7;", "DP3 e.w, r, c8;", "MAX e.w, e.w, g.z;", "RCP e.w, e.w;",     \
        "MUL e.xy, e, e.w;", "TEX e, e, texture[" #n "], 2D;"
// The land level of the shallows (alpha of unit 8), and what stands for it
// on a card of eight image units: level 0, open water.
#define WATER_FP_FLOOR "TEX w, fragment.texcoord[6], texture[8], 2D;"
#define WATER_FP_NO_FLOOR "MOV w, g.w;"
#define WATER_NV_FLOOR "TEX R6, f[TEX6], TEX8, 2D;"
#define WATER_NV_NO_FLOOR "MOVR R6, g.w;"
// a.xyz the water's body, v.xyz the glint, e the reflection: out with the
// floor's share in the shallows and at the foam marks, and the fog.
#define WATER_FP_OUT                                                                                  \
    WATER_FP_FLOOR, "MUL_SAT w.w, w.w, h.x;",                                                         \
        "MAX w.w, w.w, fragment.texcoord[4].x;", "SUB w.x, h.y, s.z;", "MUL w.x, w.x, w.w;",              \
        "MAD a.xyz, a, -w.x, a;",                                                                        \
        "ADD a.xyz, a, v;", "MAD a.xyz, e, s.z, a;", "SUB w.y, h.y, fragment.color.w;",                \
        "MAD result.color.xyz, a, w.y, fragment.color.secondary;", "MUL w.x, w.x, w.y;",               \
        "SUB result.color.w, h.y, w.x;", "END"
// The light of the place against the land's (1 where the sun reaches the
// water, less in cloud shadow) times the shade noise about 1, into w.x.
#define WATER_FP_SHADE                                                                                \
    "TEX w, fragment.texcoord[6], texture[6], 2D;", "RCP w.y, c1.y;", "MUL w.x, w.x, c1.x;",           \
        "MUL w.x, w.x, w.y;", "TEX a, fragment.texcoord[7], texture[7], 2D;", "ADD a.x, a.x, h.z;",     \
        "MUL w.x, w.x, a.x;"
// The three layers by k0 and k1, unit 1's two looks averaged.
#define WATER_FP_LAYERS                                                                               \
    "TEX a, fragment.texcoord[0], texture[0], 2D;", "TEX n, fragment.texcoord[1], texture[1], 2D;",    \
        "MOV e, fragment.texcoord[1].zwzw;", "TEX e, e, texture[1], 2D;", "LRP n, h.z, n, e;",         \
        "TEX e, fragment.texcoord[3], texture[3], 2D;", "LRP n, c4.y, n, e;", "LRP n, c4.x, a, n;"

// ---- The surf's fragment programs ----
// b the band of foam by the land level of unit 0 against the wave of unit
// 3, one value in all four components: the fourth components of c0 to c3
// give it, for the foam's colour and its cover alike (bands per colour
// channel end apart and tint the band's edge).
#define COAST_FOAM_BAND                                                                               \
    "!!ARBfp1.0", "PARAM c0 = program.local[0];", "PARAM c1 = program.local[1];",                      \
        "PARAM c2 = program.local[2];", "PARAM c3 = program.local[3];", "PARAM c4 = program.local[4];", \
        "PARAM h = { 1, 0.98, 2, 0 };", "TEMP m, u, a, b, f, l;", "TEX m, fragment.texcoord[0], texture[0], 2D;", \
        "TEX u, fragment.texcoord[3], texture[3], 2D;", "MAD u.x, u.x, c4.x, c4.y;", "SUB u, m.w, u.x;",  \
        "MAD_SAT a.w, u.x, c0.w, c1.w;", "MAD_SAT b.w, u.x, c2.w, c3.w;", "MUL b, a.w, b.w;"
// f the foam (alpha its cover): lit by the light texture of unit 5 at the
// block's coordinates, brightened by c4.z, in the band, fogged; out as the
// foam's share of light and the share of the water that stays.
#define COAST_FOAM_OUT                                                                                \
    "TEX l, fragment.texcoord[0], texture[5], 2D;", "MUL l.x, l.x, h.z;", "MUL f.xyz, f, c4.z;",       \
        "MUL f.xyz, f, l.x;", "MUL_SAT a.w, b.w, f.w;", "MIN a.w, a.w, h.y;", "MUL f.xyz, f, b;",       \
        "MUL f.xyz, f, f.w;", "SUB l.y, h.x, fragment.color.w;", "MUL f.xyz, f, l.y;",                 \
        "MAD result.color.xyz, fragment.color.secondary, a.w, f;", "SUB result.color.w, h.x, a.w;", "END"

// ---- The coast waves' fragment programs ----
// m the colour texture, s the beach, l the light, c the caustic frame; a.x
// the floor's share, a.y the caustics'.
#define CAUSTIC_START                                                                                 \
    "!!ARBfp1.0", "PARAM c0 = program.local[0];", "PARAM h = { 2, 1, 0.5, 0 };", "TEMP m, s, l, c, a;",  \
        "TEX m, fragment.texcoord[0], texture[0], 2D;", "TEX s, fragment.texcoord[1], texture[1], 2D;",  \
        "TEX l, fragment.texcoord[2], texture[2], 2D;", "TEX c, fragment.texcoord[3], texture[3], 2D;",  \
        "MAD_SAT a.x, m.w, c0.x, c0.y;", "MAD_SAT a.y, m.w, c0.z, c0.w;"
#define CAUSTIC_OUT                                                                                   \
    "LRP s.xyz, a.x, s, m;", "MUL c.xyz, c, a.y;", "MAD s.xyz, s, c, s;", "MUL s.xyz, s, l;",          \
        "MUL result.color.xyz, s, h.x;", "MOV result.color.w, h.y;", "END"

// ---- The same for NV fragment programs (the NV3X variants) ----
// Registers R0 n, R1 a, R2 v, R3 r, R4 s, R5 e, R6 w; h and g as above.
#define WATER_NV_LIGHT                                                                                \
    "MADR R0, R0, h.x, -h.y;", "DP3R R0.w, R0, R0;", "RSQR R0.w, R0.w;", "MULR R0.xyz, R0, R0.w;",      \
        "DP3R R2.w, f[TEX2], f[TEX2];", "RSQR R2.w, R2.w;", "MULR R2.xyz, f[TEX2], R2.w;",              \
        "DP3R R3.w, R0, R2;", "MULR R3.xyz, R0, R3.w;", "MADR R3.xyz, R3, -h.x, R2;",                  \
        "DP3R_SAT R4.x, R0, c2;", "DP3R_SAT R4.y, R3, c2;", "POWR R4.y, R4.y, h.w;",                   \
        "ADDR R4.z, R3.w, h.y;", "MADR_SAT R4.z, R4.z, c3.y, c3.x;"

const char* const LandProgramTable[] = {
    "[vpFogFar2Tex2D]",
    LAND_FOG_PROGRAM,
    UNIT_PLANES(0),
    UNIT_PLANES(1),
    "END",
    // The far-blend: t.x the share of the far look by local 5 (the blend's
    // reach), f.z what the layered fog leaves of the land.
    "[vpFog2Tex2DBlend]",
    LAND_PROLOGUE,
    FOG_FADE,
    FOG_LAYERS,
    "MOV result.color.xyz, f.z;",
    "MOV result.color.w, t.x;",
    "SUB f.w, k.y, f.z;",
    "MUL result.color.secondary.xyz, vertex.color, f.w;",
    "MOV result.color.secondary.w, k.x;",
    "MOV result.fogcoord.x, k.x;",
    UNIT_PLANES(0),
    UNIT_PLANES(1),
    "END",
    "[vpFogFar4Tex2D]",
    LAND_FOG_PROGRAM,
    PLANES_0_TO_3,
    "END",
    "[vpFogFar8Tex2D]",
    LAND_FOG_PROGRAM,
    PLANES_0_TO_3,
    UNIT_PLANES(4),
    UNIT_PLANES(5),
    UNIT_PLANES(6),
    UNIT_PLANES(7),
    "END",
    "[vpFogNoTex]",
    LAND_FOG_PROGRAM,
    "END",
    "[vpFog4Tex2D]",
    LAND_FOG_PROGRAM,
    PLANES_0_TO_3,
    "END",
    "[vpFog4Tex2D_UV2]",
    LAND_FOG_PROGRAM,
    UNIT_PLANES(0),
    UNIT_PLANES(1),
    "MOV result.texcoord[2], vertex.texcoord[0];",
    UNIT_PLANES(3),
    "END",
    "[vp4Tex2D]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "MOV result.color, vertex.color;",
    "MOV result.color.secondary, {0, 0, 0, 0};",
    "MOV result.fogcoord.x, 0;",
    PLANES_0_TO_3,
    "END",
    "[vp6Tex2D]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "MOV result.color, vertex.color;",
    "MOV result.color.secondary, {0, 0, 0, 0};",
    "MOV result.fogcoord.x, 0;",
    PLANES_0_TO_3,
    UNIT_PLANES(4),
    UNIT_PLANES(5),
    "END",
    "[vpTexUVTex2D]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "MOV result.color, vertex.color;",
    "MOV result.color.secondary, {0, 0, 0, 0};",
    "MOV result.fogcoord.x, 0;",
    "MOV result.texcoord[0], vertex.texcoord[0];",
    UNIT_PLANES(1),
    "END",
    "[vpWaterGrid_NV]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "TEMP t;",
    "MOV result.color, vertex.color;",
    "MOV result.color.secondary, {0, 0, 0, 0};",
    "MOV result.fogcoord.x, 0;",
    UNIT_PLANES(0),
    UNIT_PLANES(2),
    "DP4 t.x, state.matrix.texture[1].row[0], vertex.position;",
    "DP4 t.y, state.matrix.texture[1].row[1], vertex.position;",
    "DP4 t.w, state.matrix.texture[1].row[3], vertex.position;",
    "RCP t.w, t.w;",
    "MUL t.xy, t, t.w;",
    "MOV t.zw, {0, 0, 0, 1};",
    "MOV result.texcoord[1], t;",
    "MOV result.texcoord[3], t;",
    "END",
    "[vpWaterSunLight_NV]",
    LAND_FOG_PROGRAM,
    UNIT_PLANES(0),
    UNIT_PLANES(1),
    PLANES3(2),
    UNIT_PLANES(3),
    "END",
    "[vpWaterSunLight_ATI]",
    LAND_FOG_PROGRAM,
    UNIT_PLANES(0),
    UNIT_PLANES(1),
    PLANES3(2),
    UNIT_PLANES(3),
    PLANES3(4),
    REFLECTION_IMAGE_5,
    "END",
    "[vpWaterSunLight_FP]",
    LAND_FOG_PROGRAM,
    UNIT_PLANES(0),
    PLANES4(1),
    PLANES3(2),
    UNIT_PLANES(3),
    "MOV result.texcoord[4], vertex.color.wwww;",
    REFLECTION_IMAGE_5,
    UNIT_PLANES(6),
    UNIT_PLANES(7),
    "END",
    "[vpTreeSprite]",
    "!!ARBvp1.0",
    "PARAM mv[4] = { state.matrix.modelview };",
    "PARAM proj[4] = { state.matrix.projection };",
    "PARAM corner[4] = { program.local[0..3] };",
    "PARAM scale = program.local[4];",
    "PARAM poly[8] = { program.local[5..12] };",
    "PARAM sun = program.local[13];",
    "PARAM light = program.local[14];",
    "PARAM fog[4] = { program.local[15..18] };",
    "PARAM origin = program.local[19];",
    "PARAM lamp = program.local[20];",
    "PARAM k = { 0.015625, 3.984375, 0.5, 0.005 };",
    "PARAM atlas = { 0.99609375, 0.99609375, 0, 1 };",
    "PARAM reach = { 562500, 0, 0, 0 };",
    "ADDRESS a;",
    "TEMP p, e, t, c, f, g;",
    "MUL p.xyz, vertex.position, k.x;",
    "ADD p.xyz, p, origin;",
    "MOV p.w, atlas.w;",
    "DP4 e.x, mv[0], p;",
    "DP4 e.y, mv[1], p;",
    "DP4 e.z, mv[2], p;",
    "DP4 e.w, mv[3], p;",
    "DP3 t.x, e, e;",
    "MUL t.y, vertex.color.secondary.y, k.y;",
    "MUL t.x, t.x, t.y;",
    "MIN t.x, t.x, reach.x;",
    "MUL t.z, vertex.color.secondary.x, scale.x;",
    "FLR t.z, t.z;",
    "ADD t.z, t.z, t.z;",
    "ARL a.x, t.z;",
    "MOV c, poly[a.x];",
    "MAD t.w, c.x, t.x, c.y;",
    "MAD t.w, t.w, t.x, c.z;",
    "MAD t.w, t.w, t.x, c.w;",
    "MOV c, poly[a.x + 1];",
    "MAD t.w, t.w, t.x, c.x;",
    "MAX t.w, t.w, atlas.z;",
    "MUL t.w, t.w, vertex.color.y;",
    "MUL t.w, t.w, scale.y;",
    "MUL t.z, vertex.color.x, scale.x;",
    "FLR t.z, t.z;",
    "ARL a.x, t.z;",
    "MOV c, corner[a.x];",
    "MAD e.xy, c, t.w, e;",
    "MUL t.y, vertex.position.w, k.x;",
    "MUL t.y, t.y, origin.w;",
    "ADD e.x, e.x, t.y;",
    "DP4 result.position.x, proj[0], e;",
    "DP4 result.position.y, proj[1], e;",
    "DP4 result.position.z, proj[2], e;",
    "DP4 result.position.w, proj[3], e;",
    "MAD t.x, light.y, vertex.color.secondary.z, light.x;",
    "MUL t.x, t.x, k.z;",
    "MUL c.xyz, sun, t.x;",
    "ADD c.xyz, c, k.z;",
    "SUB t.y, p.x, origin.x;",
    "MUL t.y, t.y, k.w;",
    "SUB t.z, origin.y, p.y;",
    "MUL t.z, t.z, k.w;",
    "SUB f, fog[1], fog[0];",
    "MAD f, f, t.y, fog[0];",
    "SUB g, fog[3], fog[2];",
    "MAD g, g, t.y, fog[2];",
    "SUB g, g, f;",
    "MAD f, g, t.z, f;",
    "SUB t.w, atlas.w, f.w;",
    "MUL result.color.xyz, c, t.w;",
    "MOV result.color.w, atlas.w;",
    "MUL result.color.secondary.xyz, f, f.w;",
    "MOV result.color.secondary.w, atlas.z;",
    "MUL t.xy, vertex.color.zwzw, atlas;",
    "MOV t.zw, atlas.zzzw;",
    "MOV result.texcoord[0], t;",
    "MOV result.texcoord[1], t;",
    "MOV result.texcoord[2], t;",
    "END",
    "[vpTreeTrunk]",
    "!!ARBvp1.0",
    "PARAM mvp[4] = { state.matrix.mvp };",
    "PARAM water = program.local[0];",
    "PARAM fog[4] = { program.local[1..4] };",
    "PARAM origin = program.local[5];",
    "PARAM k = { 0.015625, 0.99609375, 0.005, 1 };",
    "PARAM away = { 0, 0, 2, 1 };",
    "TEMP p, t, f, g, c;",
    "MUL p.xyz, vertex.position, k.x;",
    "ADD p.xyz, p, origin;",
    "MOV p.w, k.w;",
    "DP4 c.x, mvp[0], p;",
    "DP4 c.y, mvp[1], p;",
    "DP4 c.z, mvp[2], p;",
    "DP4 c.w, mvp[3], p;",
    "SLT t.x, vertex.color.secondary.z, water.x;",
    "SUB f, away, c;",
    "MAD result.position, t.x, f, c;",
    "SUB t.y, p.x, origin.x;",
    "MUL t.y, t.y, k.z;",
    "SUB t.z, origin.y, p.y;",
    "MUL t.z, t.z, k.z;",
    "SUB f, fog[1], fog[0];",
    "MAD f, f, t.y, fog[0];",
    "SUB g, fog[3], fog[2];",
    "MAD g, g, t.y, fog[2];",
    "SUB g, g, f;",
    "MAD f, g, t.z, f;",
    "SUB t.w, k.w, f.w;",
    "MUL result.color.xyz, vertex.color.secondary.x, t.w;",
    "MOV result.color.w, vertex.color.secondary.y;",
    "MUL result.color.secondary.xyz, f, f.w;",
    "MOV result.color.secondary.w, k.w;",
    "MUL t.xy, vertex.color.xyxy, k.y;",
    "MOV t.zw, k.w;",
    "MOV result.texcoord[0], t;",
    "MUL t.x, vertex.color.z, k.y;",
    "MOV result.texcoord[1], t;",
    "END",
    "[vpVAObjectsN]",
    "!!ARBvp1.0",
    "PARAM mvp[4] = { state.matrix.mvp };",
    "PARAM rows[72] = { program.local[18..89] };",
    OBJECT_PARAMS,
    "ADDRESS a;",
    "TEMP p, n, v, l, d, t, z, f;",
    "MAD t.x, vertex.color.w, k3.x, k3.y;",
    "SLT t.y, t.x, k3.z;",
    "MUL t.x, t.x, t.y;",
    "ARL a.x, t.x;",
    "DP4 p.x, rows[a.x + 0], vertex.position;",
    "DP4 p.y, rows[a.x + 1], vertex.position;",
    "DP4 p.z, rows[a.x + 2], vertex.position;",
    "MOV p.w, k.y;",
    "DP4 result.position.x, mvp[0], p;",
    "DP4 result.position.y, mvp[1], p;",
    "DP4 result.position.z, mvp[2], p;",
    "DP4 result.position.w, mvp[3], p;",
    "MAD v.xyz, vertex.color, k2.z, -k.y;",
    "DP3 n.x, rows[a.x + 0], v;",
    "DP3 n.y, rows[a.x + 1], v;",
    "DP3 n.z, rows[a.x + 2], v;",
    OBJECT_LIGHT,
    "ADD result.color.xyz, base, l.y;",
    "MOV result.color.w, base.w;",
    "MOV result.texcoord[0], vertex.texcoord[0];",
    OBJECT_FOG,
    "END",
    "[vpVAObjectsL0]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "PARAM rows[3] = { program.local[0..2] };",
    "PARAM uv = program.local[12];",
    "PARAM tint = program.local[13];",
    OBJECT_PARAMS,
    "TEMP p, n, v, l, d, t, z, f;",
    "DP4 p.x, rows[0], vertex.position;",
    "DP4 p.y, rows[1], vertex.position;",
    "DP4 p.z, rows[2], vertex.position;",
    "MOV p.w, k.y;",
    "MAD v.xyz, vertex.color, k2.z, -k.y;",
    "DP3 n.x, rows[0], v;",
    "DP3 n.y, rows[1], v;",
    "DP3 n.z, rows[2], v;",
    OBJECT_LIGHT,
    "MAD result.color.xyz, tint, l.y, base;",
    "MOV result.color.w, base.w;",
    "MAD result.texcoord[0].xy, vertex.texcoord[0], uv.zwzw, uv;",
    "MOV result.texcoord[0].zw, k.xxxy;",
    OBJECT_FOG,
    "END",
    "[vpSprites]",
    "!!ARBvp1.0 OPTION ARB_position_invariant;",
    "MOV result.color, vertex.color;",
    "MOV result.color.secondary, vertex.color.secondary;",
    "MOV result.texcoord[0], vertex.texcoord[0];",
    "END",
    // The surface at water level 0: the three layers alike, the image and
    // the environment half and half, a white glint.
    "[fpWaterSunLightFast]",
    WATER_FP_START,
    "TEX n, fragment.texcoord[0], texture[0], 2D;",
    "TEX a, fragment.texcoord[1], texture[1], 2D;",
    "ADD n, n, a;",
    "TEX a, fragment.texcoord[3], texture[3], 2D;",
    "ADD n, n, a;",
    "MUL n, n, g.x;",
    WATER_FP_LIGHT,
    WATER_FP_IMAGE,
    "TEX w, r, texture[4], CUBE;",
    "LRP e, h.z, e, w;",
    "MUL a.xyz, c0, s.x;",
    "MUL v.xyz, s.y, c3.w;",
    "MUL v.xyz, v, g.y;",
    WATER_FP_OUT,
    // Level 1: the layers by their weights, the image by its share, the
    // water lit by the light of its place.
    "[fpWaterSunLight]",
    WATER_FP_START,
    "PARAM c1 = program.local[1];",
    "PARAM c4 = program.local[4];",
    WATER_FP_LAYERS,
    WATER_FP_LIGHT,
    WATER_FP_IMAGE,
    "TEX w, r, texture[4], CUBE;",
    "LRP e, c4.z, e, w;",
    WATER_FP_SHADE,
    "MUL s.x, s.x, w.x;",
    "MUL a.xyz, c0, s.x;",
    "MUL v.xyz, s.y, c3.w;",
    "MUL v.xyz, v, g.y;",
    WATER_FP_OUT,
    // The same as an NV fragment program.
    "[f3WaterSunLight]",
    "!!FP1.0 DECLARE c0;",
    "DECLARE c1;",
    "DECLARE c2;",
    "DECLARE c3;",
    "DECLARE c4;",
    "DEFINE h = {2, 1, 0.5, 32};",
    "DEFINE g = {0.3333333, 0.45, 0.000001, 0};",
    "TEX R1, f[TEX0], TEX0, 2D;",
    "TEX R0, f[TEX1], TEX1, 2D;",
    "MOVR R5, f[TEX1].zwzw;",
    "TEX R5, R5, TEX1, 2D;",
    "LRPR R0, h.z, R0, R5;",
    "TEX R5, f[TEX3], TEX3, 2D;",
    "LRPR R0, c4.y, R0, R5;",
    "LRPR R0, c4.x, R1, R0;",
    WATER_NV_LIGHT,
    "RCPR R5.w, f[TEX5].w;",
    "MULR R5.xy, f[TEX5], R5.w;",
    "MADR R5.xy, R0, c3.z, R5;",
    "TEX R5, R5, TEX5, 2D;",
    "TEX R6, R3, TEX4, CUBE;",
    "LRPR R5, c4.z, R5, R6;",
    "TEX R6, f[TEX6], TEX6, 2D;",
    "RCPR R6.y, c1.y;",
    "MULR R6.x, R6.x, c1.x;",
    "MULR R6.x, R6.x, R6.y;",
    "TEX R1, f[TEX7], TEX7, 2D;",
    "ADDR R1.x, R1.x, h.z;",
    "MULR R6.x, R6.x, R1.x;",
    "MULR R4.x, R4.x, R6.x;",
    "MULR R1.xyz, c0, R4.x;",
    "MULR R2.xyz, R4.y, c3.w;",
    "MULR R2.xyz, R2, g.y;",
    WATER_NV_FLOOR,
    "MULR_SAT R6.w, R6.w, h.x;",
    "MAXR R6.w, R6.w, f[TEX4].x;",
    "ADDR R6.x, h.y, -R4.z;",
    "MULR R6.x, R6.x, R6.w;",
    "MADR R1.xyz, R1, -R6.x, R1;",
    "ADDR R1.xyz, R1, R2;",
    "MADR R1.xyz, R5, R4.z, R1;",
    "ADDR R6.y, h.y, -f[COL0].w;",
    "MADR o[COLR].xyz, R1, R6.y, f[COL1];",
    "MULR R6.x, R6.x, R6.y;",
    "ADDR o[COLR].w, h.y, -R6.x;",
    "END",
    // Level 2 and above: the image where the mirrored view ray points
    // (c6 to c8), the glint in c5's colour, c5's ambient share.
    "[fpWaterSunLightBest]",
    WATER_FP_START,
    "PARAM c1 = program.local[1];",
    "PARAM c4 = program.local[4];",
    "PARAM c5 = program.local[5];",
    "PARAM c6 = program.local[6];",
    "PARAM c7 = program.local[7];",
    "PARAM c8 = program.local[8];",
    WATER_FP_LAYERS,
    WATER_FP_LIGHT,
    WATER_FP_MIRRORED_IMAGE(5),
    "TEX w, r, texture[4], CUBE;",
    "LRP e, c4.z, e, w;",
    WATER_FP_SHADE,
    "ADD s.x, s.x, c5.w;",
    "MUL s.x, s.x, w.x;",
    "MUL a.xyz, c0, s.x;",
    "MUL s.w, s.y, c3.w;",
    "MUL v.xyz, c5, s.w;",
    WATER_FP_OUT,
    // The coast's relief under the near water (drawn into the frame by
    // DST_COLOR, SRC_COLOR: 0.5 leaves it). Units 0 and 1 the colour
    // texture's land mask displaced toward and away from the sun, 2 and 3
    // the bump noise; c0 the threshold in its alpha, c1 the mask's grey,
    // c2 the middle grey. Each step within -1..1, as the combiners keep it:
    // s0 = 4 (t0.a - c0.a) + t2.a, s1 = 4 (t1.a - c0.a) + t3.a; s0 =
    // 2 (1 - 2 p.a) (s0 - s1) t2 (the fog fades it); out s0 2 (t0.a - c1)
    // + c2.
    "[fpCoastBump]",
    "!!ARBfp1.0",
    "PARAM c0 = program.local[0];",
    "PARAM c1 = program.local[1];",
    "PARAM c2 = program.local[2];",
    "PARAM h = { 4, 2, 1, -1 };",
    "TEMP a, b, m, n, s;",
    "TEX a, fragment.texcoord[0], texture[0], 2D;",
    "TEX b, fragment.texcoord[1], texture[1], 2D;",
    "TEX m, fragment.texcoord[2], texture[2], 2D;",
    "TEX n, fragment.texcoord[3], texture[3], 2D;",
    "SUB s.x, a.w, c0.w;",
    "SUB s.y, b.w, c0.w;",
    "MUL s.xy, s, h.x;",
    "MAX s.xy, s, h.w;",
    "MIN s.xy, s, h.z;",
    "ADD s.x, s.x, m.w;",
    "ADD s.y, s.y, n.w;",
    "MAX s.xy, s, h.w;",
    "MIN s.xy, s, h.z;",
    "MUL_SAT s.z, fragment.color.w, h.y;",
    "SUB s.z, h.z, s.z;",
    "SUB s.w, s.x, s.y;",
    "MUL s.w, s.w, s.z;",
    "MUL s.w, s.w, h.y;",
    "MAX s.w, s.w, h.w;",
    "MIN s.w, s.w, h.z;",
    "MUL m.xyz, m, s.w;",
    "SUB a.x, a.w, c1.x;",
    "MUL a.x, a.x, h.y;",
    "MAX a.x, a.x, h.w;",
    "MIN a.x, a.x, h.z;",
    "MAD result.color.xyz, m, a.x, c2;",
    "MOV result.color.w, 0;",
    "END",
    // The surf: the foam band along the waterline of the colour texture's
    // land level (unit 0), moved in and out by the wave of the foam curve
    // (unit 3: c4.x times it plus c4.y). c0 and c1 raise it from the sea
    // side, c2 and c3 cut it sharply at the land; the foam of
    // units 1 and 2 (the fine one shaken by c4.w by the water's bumps of
    // unit 4, looked up at unit 5's coordinates: the pass gives unit 4
    // none), c4.z its brightness, lit by the light texture of unit 5 at the
    // block's coordinates. Blended by ONE, SRC_ALPHA: the colour is the
    // foam's share of light, the alpha the share of the water that stays
    // (never quite 0: the alpha test passes above 0.01).
    "[fpCoastFoam]",
    COAST_FOAM_BAND,
    "TEX u, fragment.texcoord[5], texture[4], 2D;",
    "MAD u.xy, u, h.z, -h.x;",
    "MAD u.xy, u, c4.w, fragment.texcoord[2];",
    "TEX f, u, texture[2], 2D;",
    "TEX a, fragment.texcoord[1], texture[1], 2D;",
    "MUL f, f, a;",
    "MUL f.xyz, f, h.z;",
    COAST_FOAM_OUT,
    // The same as an NV fragment program (one program parameter an
    // instruction, as NV3X cards take them).
    "[f3CoastFoam]",
    "!!FP1.0 DECLARE c0;",
    "DECLARE c1;",
    "DECLARE c2;",
    "DECLARE c3;",
    "DECLARE c4;",
    "DEFINE h = {1, 0.98, 2, 0};",
    "TEX R0, f[TEX0], TEX0, 2D;",
    "TEX R1, f[TEX3], TEX3, 2D;",
    "MADR R1.x, R1.x, c4.x, c4.y;",
    "ADDR R1, R0.w, -R1.x;",
    "MOVR R2, c1;",
    "MADR_SAT R2.w, R1.x, c0.w, R2.w;",
    "MOVR R3, c3;",
    "MADR_SAT R3.w, R1.x, c2.w, R3.w;",
    "MULR R3, R2.w, R3.w;",
    "TEX R1, f[TEX5], TEX4, 2D;",
    "MADR R1.xy, R1, h.z, -h.x;",
    "MADR R1.xy, R1, c4.w, f[TEX2];",
    "TEX R4, R1, TEX2, 2D;",
    "TEX R2, f[TEX1], TEX1, 2D;",
    "MULR R4, R4, R2;",
    "MULR R4.xyz, R4, h.z;",
    "TEX R5, f[TEX0], TEX5, 2D;",
    "MULR R5.x, R5.x, h.z;",
    "MULR R4.xyz, R4, c4.z;",
    "MULR R4.xyz, R4, R5.x;",
    "MULR_SAT R2.w, R3.w, R4.w;",
    "MINR R2.w, R2.w, h.y;",
    "MULR R4.xyz, R4, R3;",
    "MULR R4.xyz, R4, R4.w;",
    "ADDR R5.y, h.x, -f[COL0].w;",
    "MULR R4.xyz, R4, R5.y;",
    "MADR o[COLR].xyz, f[COL1], R2.w, R4;",
    "ADDR o[COLR].w, h.x, -R2.w;",
    "END",
    // Below water level 2: the coarse foam alone, unshaken.
    "[fpCoastFoamFast]",
    COAST_FOAM_BAND,
    "TEX f, fragment.texcoord[1], texture[1], 2D;",
    COAST_FOAM_OUT,
    // The coast waves: the shallow floor of the coast cells, drawn without
    // blending. Unit 0 the colour texture (the water's own colour, the land
    // level in its alpha), 1 the beach's texture, 2 the block's light, 3
    // the caustic frame. c0.xy: the floor's share by the land level, c0.zw
    // the caustics'. The floor lit twice the light texture, brightened by
    // the caustics.
    "[fpCausticSimple]",
    CAUSTIC_START,
    CAUSTIC_OUT,
    // Blocks with both coast and beach-foam cells: the floor's share by the
    // coast's terms, toward the foam's (c0.zw) where the vertex colour's
    // alpha marks the foam.
    "[fpCaustic]",
    CAUSTIC_START,
    "LRP a.x, fragment.color.w, a.y, a.x;",
    CAUSTIC_OUT,
    "[fpSprites]",
    "!!ARBfp1.0 TEMP c;",
    "TEX c, fragment.texcoord[0], texture[0], 2D;",
    "MUL result.color, c, fragment.color;",
    "END",
    // The open sea, for cards that read textures in vertex programs: the
    // ring vertex (cos, sin, its ring within the band) at the radius of its
    // ring index, cut at 40 km, about the camera; raised by the two wave
    // layers and calmed toward the shore.
    "[vpWaterDM]",
    "!!ARBvp1.0 OPTION NV_vertex_program3;",
    "PARAM C[4] = { program.local[0..3] };",
    FOG_PARAMS,
    "PARAM scale = program.local[8];",
    "PARAM band = program.local[9];",
    "PARAM lift = program.local[10];",
    "PARAM map = program.local[11];",
    "PARAM kr = { 0.07, 440, 40000, 0.000013157895 };",
    "PARAM kd = { 0.15915494, 0.37, 0.016362462, 512 };",
    "TEMP i, a, r, p, d, t, z, f, c, e, g, q, s, w;",
    // The radius of ring index k: max(k - 440, 0)^4 + band.z k^4 + 0.07 k.
    "ADD i.x, vertex.position.z, band.w;",
    "MUL a.x, i.x, i.x;",
    "MUL a.x, a.x, a.x;",
    "MUL r.x, a.x, band.z;",
    "MAD r.x, i.x, kr.x, r.x;",
    "SUB a.y, i.x, kr.y;",
    "MAX a.y, a.y, k.x;",
    "MUL a.y, a.y, a.y;",
    "MUL a.y, a.y, a.y;",
    "ADD r.x, r.x, a.y;",
    "MIN r.x, r.x, kr.z;",
    "MUL a.xy, vertex.position, r.x;",
    "ADD p.xy, a, band;",
    // The shore map at the world point, bilinear over its 512 texels a
    // side: s.z the calm, 1 - 2 s, from 1 on open water to 0 at the
    // waterline.
    "MUL s.xy, p, map;",
    "MAD e.xy, s, kd.w, -k.z;",
    "FRC c.xy, e;",
    "SUB e.xy, e, c;",
    "ADD e.xy, e, k.z;",
    "RCP e.z, kd.w;",
    "MUL e.xy, e, e.z;",
    "MOV e.zw, k.x;",
    "TXL w, e, texture[2], 2D;",
    "SUB t.xy, w.ywww, w.xzzz;",
    "MAD w.xy, c.x, t, w.xzzz;",
    "SUB t.x, w.y, w.x;",
    "MAD w.x, c.y, t.x, w.x;",
    "MAD s.z, w.x, -k2.z, k.y;",
    "MAX s.z, s.z, k.x;",
    "MIN s.z, s.z, k.y;",
    // e.x: the metres between a ring's neighbouring vertices in texels of
    // the first layer's maps.
    "MUL e.x, r.x, kd.z;",
    "MUL e.x, e.x, scale.y;",
    "RCP e.y, scale.w;",
    "MUL e.x, e.x, e.y;",
    // The first layer (unit 0) at q.xy, the second (unit 3) at q.zw.
    "MUL q.xy, p, scale.x;",
    "MOV g.w, e.x;",
    WAVE_LEVEL,
    "MOV c.xy, q;",
    WAVE_HEIGHT(0),
    "MOV w.z, d.x;",
    "MUL q.zw, q.xxxy, kd.y;",
    "MUL t.x, map.z, kd.x;",
    "ADD q.zw, q, t.x;",
    "MUL g.w, e.x, kd.y;",
    WAVE_LEVEL,
    "MOV c.xy, q.zwzw;",
    WAVE_HEIGHT(3),
    // Their sum about its middle, times the waves' height, calmed.
    "ADD w.z, w.z, d.x;",
    "SUB w.z, w.z, k.y;",
    "MUL w.z, w.z, scale.z;",
    "MUL w.z, w.z, k.z;",
    "MUL a.z, w.z, s.z;",
    "MOV a.w, k.y;",
    "DP4 result.position.x, C[0], a;",
    "DP4 result.position.y, C[1], a;",
    "DP4 result.position.z, C[2], a;",
    "DP4 result.position.w, C[3], a;",
    "MOV p.zw, a;",
    LAND_FOG,
    "SUB result.color.w, k.y, f.z;",
    "MOV result.color.xyz, k.y;",
    "MOV result.color.secondary, k.x;",
    "MOV result.fogcoord.x, k.x;",
    "MOV result.texcoord[0].xy, q;",
    "MOV result.texcoord[0].zw, k.xxxy;",
    "MAD result.texcoord[1].xy, a, kr.w, k.z;",
    "MOV result.texcoord[1].zw, k.xxxy;",
    "MUL result.texcoord[2].xy, p, map;",
    "MOV result.texcoord[2].zw, k.xxxy;",
    "MOV result.texcoord[3].xy, a;",
    "SUB result.texcoord[3].z, a.z, lift.z;",
    "MOV result.texcoord[3].w, k.y;",
    "MOV result.texcoord[4].xy, q.zwzw;",
    "MOV result.texcoord[4].zw, k.xxxy;",
    "END",
    // The open sea. Units: 8 and 9 the normal maps of the vertex program's
    // two wave layers at their coordinates 0 and 4, 5 a finer layer
    // (height, slope x and y about 0.5, foam), 1 the fog colour map (the
    // sky's colour at the place), 2 the shore map, 4 the environment cube,
    // 6 the foam, 7 the reflection image, 10 the water texture (the colour
    // of the shallows, one texture every 15 km as on the blocks), 11 the
    // normalisation cube (the view's direction). c0 the water colour, c2 the
    // direction toward the sun, c3 as the surface's (reflection straight
    // down and toward the horizon, the image's shift by the waves, the
    // glint's strength), c6 to c8 the image's projection of a direction, c9
    // the horizon's haze (b, -a b over the view's flatness; its w 0 within
    // 150 m, no haze). Opaque.
    "[fpWaterDM]",
    "!!ARBfp1.0",
    "PARAM c0 = program.local[0];",
    "PARAM c2 = program.local[2];",
    "PARAM c3 = program.local[3];",
    "PARAM c6 = program.local[6];",
    "PARAM c7 = program.local[7];",
    "PARAM c8 = program.local[8];",
    "PARAM c9 = program.local[9];",
    "PARAM h = { 2, 1, 0.5, 32 };",
    "PARAM g = { 4, 2.3, 0.000001, 0.75 };",
    "PARAM j = { 1.5, 0.3333333, 0.45, 0.0088888889 };",
    "TEMP n, a, v, r, s, e, w, q;",
    "TEX n, fragment.texcoord[0], texture[8], 2D;",
    "TEX a, fragment.texcoord[4], texture[9], 2D;",
    "ADD n, n, a;",
    "MUL e.xy, fragment.texcoord[0], g.y;",
    "TEX a, e, texture[5], 2D;",
    "ADD n, n, a;",
    "SUB n.yz, n, j.x;",
    "MUL n.xy, n.yzzz, -g.x;",
    "MOV n.z, h.y;",
    "DP3 w.x, n, n;",
    "RSQ w.x, w.x;",
    "MUL n.xyz, n, w.x;",
    "TEX v, fragment.texcoord[3], texture[11], CUBE;",
    "MAD v.xyz, v, h.x, -h.y;",
    "DP3 r.w, n, v;",
    "MUL r.xyz, n, r.w;",
    "MAD r.xyz, r, -h.x, v;",
    "DP3_SAT s.x, n, c2;",
    "DP3_SAT s.y, r, c2;",
    "POW s.y, s.y, h.w;",
    "ADD s.z, r.w, h.y;",
    "MAD_SAT s.z, s.z, c3.y, c3.x;",
    "DP3 e.x, r, c6;",
    "DP3 e.y, r, c7;",
    "DP3 e.w, r, c8;",
    "MAX e.w, e.w, g.z;",
    "RCP e.w, e.w;",
    "MUL e.xy, e, e.w;",
    "MAD e.xy, n, c3.z, e;",
    "TEX e, e, texture[7], 2D;",
    "TEX w, r, texture[4], CUBE;",
    "LRP e, g.w, e, w;",
    "MUL a.xyz, c0, s.x;",
    "MUL a.xyz, a, g.x;",
    // The shallows (shore map above a quarter, 1 at the waterline) take
    // the water texture, lit alike.
    "TEX w, fragment.texcoord[2], texture[2], 2D;",
    "MAD_SAT q.y, w.x, g.x, -h.y;",
    "MUL v.xy, fragment.texcoord[0], j.w;",
    "TEX v, v, texture[10], 2D;",
    "MUL v.xyz, v, s.x;",
    "LRP a.xyz, q.y, v, a;",
    "MUL s.w, s.y, c3.w;",
    "MAD a.xyz, s.w, j.z, a;",
    "MAD a.xyz, e, s.z, a;",
    "MUL q.x, n.w, j.y;",
    "MAD_SAT q.x, w.x, h.z, q.x;",
    "MAD_SAT q.x, q.x, h.x, -h.y;",
    "TEX w, fragment.texcoord[0], texture[6], 2D;",
    "MUL q.x, q.x, w.x;",
    "LRP a.xyz, q.x, w, a;",
    "TEX q, fragment.texcoord[1], texture[1], 2D;",
    "ADD w.x, r.w, h.y;",
    "MAD_SAT w.x, w.x, c9.x, c9.y;",
    "MUL w.x, w.x, c9.w;",
    "LRP a.xyz, w.x, q, a;",
    "LRP result.color.xyz, fragment.color.w, q, a;",
    "MOV result.color.w, h.y;",
    "END",
    // The blocks' water over the open sea (blended by ONE, SRC_ALPHA): the
    // water texture (unit 0) lit by the block's light against the land's
    // (unit 1; local 1 = (1 / the land's light, the light texture's half,
    // which is also the blocks' share), fogged, as that share.
    "[fpWaterLFogDM]",
    "!!ARBfp1.0",
    "PARAM k = program.local[1];",
    "PARAM h = { 1, 0, 0, 0 };",
    "TEMP c, l;",
    "TEX c, fragment.texcoord[0], texture[0], 2D;",
    "TEX l, fragment.texcoord[1], texture[1], 2D;",
    "RCP l.y, k.y;",
    "MUL l.x, l.x, k.x;",
    "MUL l.x, l.x, l.y;",
    "MUL c.xyz, c, l.x;",
    "SUB l.z, h.x, fragment.color.w;",
    "MAD c.xyz, c, l.z, fragment.color.secondary;",
    "MUL result.color.xyz, c, k.y;",
    "MOV result.color.w, k.y;",
    "END",
    nullptr,
};

const LandProgramStandIn LandUnit8StandIns[] = {
    {WATER_FP_FLOOR, WATER_FP_NO_FLOOR},
    {WATER_NV_FLOOR, WATER_NV_NO_FLOOR},
    {nullptr, nullptr},
};

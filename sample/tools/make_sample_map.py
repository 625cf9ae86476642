#!/usr/bin/env python3
"""Writes the sample map "Sample" (32 x 32 pixels of 200 m) and every file
its description (data/MAPS/Sample/load.ini) names or the map loader reads,
all small and made here from nothing else.

load.ini: the map's description, naming every layer and texture below, with
a deep blue for the sea's colour.

Layers (data/MAPS/Sample/), 8-bit grey TGA files, top row (north) first:
- height.tga: the sea west of a wavy coast near column 10, a beach of 1 m,
  lowland rising from the coast to a hill of code 120 (224 m) around pixel
  (20, 12).
- type.tga: water (28) in the sea, beach (31) on the pixels that the loader
  classifies as coast and that are mostly land (so the coast tile takes the
  steep shore's code, with surf and foam),
  forest (24) at columns 22..27 of rows 18..25, a city (16) at columns
  13..16 of rows 26..29, an airfield (20) at columns 14..17 of rows 5..7,
  lowland variants 0..3 elsewhere; a road (bit 32) along row 16 from
  column 12 east, a railway (bit 64) down column 12.
- color.tga: the colour-tile atlas, three 32 x 32 tiles (0 water, 1 land,
  2 the coast: 4 texels a map pixel, the shore 9.6 to 11 pixels from the
  map's west edge, waving with the tile's period so that the tiles above
  each other join); color.tga_table: 4 x 4 tiles, big-endian, open water down
  the map's western edge (column 0), the coast tile in column 1, land east
  of it.
- far.tga (RGB 32 x 32, one texel a map pixel, the colours of the land
  types, the beach's the sea's), refl.tga (RGB 16 x 16, the sky's
  reflection).

Textures (data/MAPS/_Tex/), all tiling: the land types in natural colours
(meadows, fields, rock, town, airfield, forest floor; the sea's blue for the
water types, which the classic path shows in the shallows of coast cells,
wet sand for the coast waves' floor and sand for the beach), 32 x 32
pictures written at 128 / scale texels a side (see write_land), grey
detail textures; the forest shells (crowns with transparent gaps between
them) and edge masks, a leafy crown with transparent corners for the single
trees of the classic path, four crowns and four trunks for the vertex-buffer
path's trees; the high clouds (wisps over clear sky) and their noise; sky,
moon of phase 13 and sun; the water: a deep blue, partly transparent
surface, sand for the beach, white foam with transparent gaps, the surf zone
(the shallows with white breakers, see surf), two frames of animated water
with their Dot3 (normals), caustic, height and foam maps; roads; the two
[LIGHT] materials; 16 x 256 wood mini masks; a 512 x 512 tree mask of the
field texture; Land noise and flash maps; 256 x 256 road masks; the
1024-byte foam curve and the 256 x 256 tree light map (raw); ".BumpH" height
maps beside one field texture and the first water frame.

Run from the sample folder: python3 tools/make_sample_map.py
"""
import math
import os
import struct

SIDE = 32
MAP = "data/MAPS/Sample/"
TEX = "data/MAPS/_Tex/"

# The coast: map column of the shore (water west of it) on map row y.
COAST = 10.3
COAST_WAVE = 0.7


def shore(y):
    # Period 8 rows: the coast tile repeats down the map's column of tiles.
    return COAST + COAST_WAVE * math.sin(2.0 * math.pi * y / 8.0)


def coast_level(px, py):
    # The water level (0 water .. 255 land) that the map loader reads at map
    # pixel coordinates (px, py) of the coast tile's column: the atlas tile
    # sampled bilinearly in 8-bit fixed point, its position scaled by 30/31,
    # as the loader's coast query does.
    if px < 8 or px >= 16:
        return 0 if px < 8 else 255
    tiles = atlas()
    tx, ty = 4.0 * (px - 8), 4.0 * (py % 8)
    x, y = int((tx * 0.9677419 + 64) * 256), int(ty * 0.9677419 * 256)
    x0, fx, y0, fy = x >> 8, x & 255, y >> 8, y & 255
    a, b = tiles[y0][x0], tiles[y0][x0 + 1]
    c, d = tiles[min(y0 + 1, 31)][x0], tiles[min(y0 + 1, 31)][x0 + 1]
    if a == b == c == d:
        return a
    top, bottom = 255 * a + (b - a) * fx, 255 * c + (d - c) * fx
    return ((255 * top + (bottom - top) * fy) >> 16) & 255


def coast_kind(i, j):
    # How the loader classifies map pixel (i, j): 28 open water, 0 land, 31
    # the coast, from the water levels of 36 points over it and a little
    # round it; west of the coast tile's column the sea, east of it land.
    if i < 8:
        return 28
    if i > 15:
        return 0
    levels = {coast_level(i + a / 4.0, j + b / 4.0) for a in range(-1, 5) for b in range(-1, 5)}
    if levels == {0}:
        return 28
    if levels == {255}:
        return 0
    return 31


def is_sea(i, j):
    # Open water, and the coast's pixels that are mostly water: the coarse
    # levels take a pixel's type for the whole of a bigger cell.
    kind = coast_kind(i, j)
    return kind == 28 or kind == 31 and coast_level(i + 0.5, j + 0.5) < 128


def is_beach(i, j):
    return coast_kind(i, j) == 31 and not is_sea(i, j)


# ---- Layers ----

def heights():
    rows = []
    for j in range(SIDE):
        row = []
        for i in range(SIDE):
            if is_sea(i, j):
                row.append(0)
            elif is_beach(i, j):
                row.append(1)
            else:
                d = math.hypot(i - 20, j - 12)
                inland = 4 + 12 * (i - shore(j))
                row.append(int(max(4, min(inland, max(12, 120 - 9 * d)))))
        rows.append(row)
    return rows


def types():
    rows = []
    for j in range(SIDE):
        row = []
        for i in range(SIDE):
            if is_sea(i, j):
                t = 28
            elif is_beach(i, j):
                t = 31
            elif 22 <= i <= 27 and 18 <= j <= 25:
                t = 24
            elif 13 <= i <= 16 and 26 <= j <= 29:
                t = 16
            elif 14 <= i <= 17 and 5 <= j <= 7:
                t = 20
            else:
                t = (i + j) % 4
            if j == 16 and i >= 12:
                t |= 32
            if i == 12 and j >= 1:
                t |= 64
            row.append(t)
        rows.append(row)
    return rows


ATLAS = []


def atlas():
    if not ATLAS:
        ATLAS.extend(make_atlas())
    return ATLAS


def make_atlas():
    # Tile 0 water, tile 1 land, tile 2 the coast of the map's tile column 1
    # (map pixels 8..15): water west of the shore, a ramp of one map pixel.
    rows = []
    for y in range(32):
        row = [0] * 32 + [255] * 32
        s = shore(y / 4.0)
        for x in range(32):
            px = 8 + (x + 0.5) / 4.0
            row.append(int(max(0, min(255, round(128 + (px - s) * 255)))))
        rows.append(row)
    return rows


def table():
    ids = [[0, 2, 1, 1] for _ in range(4)]
    data = struct.pack(">iiii", 4 * SIDE, 4 * SIDE, 4, 4)
    for row in ids:
        data += struct.pack(">4i", *row)
    return data


# ---- Files ----

def grey_tga(rows):
    # Type 3 (grey), 8 bits, top-down (descriptor 0x20).
    h, w = len(rows), len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, w, h, 8, 0x20)
    return header + bytes(v for row in rows for v in row)


def byte(v):
    return int(max(0, min(255, round(v))))


def rgb_tga(w, h, colour):
    # Type 2 (true colour), 24 bits, top-down; colour(x, y) -> (r, g, b).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 24, 0x20)
    body = bytearray()
    for y in range(h):
        for x in range(w):
            r, g, b = colour(x, y)
            body += bytes((byte(b), byte(g), byte(r)))
    return header + bytes(body)


def rgba_tga(w, h, colour):
    # Type 2 (true colour), 32 bits with 8 of alpha, top-down; colour(x, y) -> (r, g, b, a).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    body = bytearray()
    for y in range(h):
        for x in range(w):
            r, g, b, a = colour(x, y)
            body += bytes((byte(b), byte(g), byte(r), byte(a)))
    return header + bytes(body)


def repeated(tga, k):
    # The same true-colour picture at k times the side, each texel repeated k x k.
    w, h, bits = struct.unpack("<HHB", tga[12:17])
    p = bits // 8
    header = tga[:12] + struct.pack("<HH", k * w, k * h) + tga[16:18]
    body = bytearray()
    for y in range(h):
        row = tga[18 + y * w * p:18 + (y + 1) * w * p]
        line = b"".join(row[x * p:(x + 1) * p] * k for x in range(w))
        body += line * k
    return header + bytes(body)


# The texture qualities (TexQual states) at which the land types keep their
# far colours: the vertex-buffer path reads each type's colours from the mip
# level of 32 / scale texels, and the states Downscaled2x (the default) and
# Downscaled4x upload textures halved and quartered, so a land type's 32 x 32
# picture is written at 4 x 32 / scale texels (128 for scale 1). Downscaled8x
# would need twice that side (four times the bytes, over 5 MB for the
# sample's land textures): below it the far land takes the white of a sample
# not found.
LAND_REPEAT = 4


def write_land(path, tga, scale=1):
    # A land type's texture, each texel of its 32 x 32 picture repeated
    # LAND_REPEAT / scale times each way, so that halving gives the picture's
    # own texels back down to the level the far colours come from.
    write(path, repeated(tga, LAND_REPEAT // scale))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---- Noise: a fixed sequence, tiling over the texture ----

def lattice(i, j, seed):
    h = (i * 374761393 + j * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed):
    i0, j0 = math.floor(x), math.floor(y)
    fx, fy = x - i0, y - j0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    i0, j0 = i0 % period, j0 % period
    i1, j1 = (i0 + 1) % period, (j0 + 1) % period
    top = lattice(i0, j0, seed) + (lattice(i1, j0, seed) - lattice(i0, j0, seed)) * sx
    bottom = lattice(i0, j1, seed) + (lattice(i1, j1, seed) - lattice(i0, j1, seed)) * sx
    return top + (bottom - top) * sy


def fbm(u, v, cells, octaves, seed):
    # u, v in texture units (0..1 once round); 0..1, about 0.5 on average.
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        p = cells << o
        total += amp * value_noise(u * p, v * p, p, seed + 7 * o)
        norm += amp
        amp *= 0.5
    return total / norm


def textured(side, base, spread, cells, seed, octaves=3):
    # A colour varied by noise: base * (1 + spread * (n - 0.5) * 2).
    def colour(x, y):
        n = fbm(x / side, y / side, cells, octaves, seed)
        k = 1.0 + spread * (n - 0.5) * 2.0
        return tuple(c * k for c in base)
    return colour


def meadow(base, seed, side=32):
    # Grass: a green varied in brightness and a little in hue.
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 3, seed)
        m = fbm(x / side, y / side, 2, 2, seed + 100)
        k = 0.8 + 0.4 * n
        return (base[0] * k * (0.85 + 0.3 * m), base[1] * k, base[2] * k)
    return rgb_tga(side, side, colour)


def fields(colours, seed, side=32):
    # Crop strips: bands of the given colours, a darker furrow texture.
    def colour(x, y):
        band = colours[(y * len(colours)) // side]
        n = fbm(x / side, y / side, 8, 2, seed)
        furrow = 0.9 + 0.1 * math.cos(2.0 * math.pi * x * 8 / side)
        k = (0.85 + 0.3 * n) * furrow
        return tuple(c * k for c in band)
    return rgb_tga(side, side, colour)


def town(seed, side=32):
    # Houses and streets, drawn at the city's scale of 4 (the texture spans
    # 400 m, 12.5 m a texel): grey streets every 8 texels round blocks of
    # 100 m, houses two texels deep along the streets with a yard here and
    # there, gardens and trees in the middle of the block. The roofs vary
    # from house to house (weathered tile, brown, slate, light grey), so that
    # the town reads grey-brown from afar, not as a rash of red squares.
    roofs = [(130, 112, 100), (112, 100, 90), (100, 102, 108), (140, 136, 128)]

    def colour(x, y):
        n = fbm(x / side, y / side, 8, 2, seed)
        bx, by = x % 8, y % 8
        if bx == 0 or by == 0:
            g = 115 + 20 * n
            return (g, g, g * 0.97)
        house = lattice(x, y, seed)
        if (bx in (1, 2, 6, 7) or by in (1, 2, 6, 7)) and house >= 0.15:
            k = 0.9 + 0.2 * n
            return tuple(c * k for c in roofs[int(house * 4) % 4])
        k = 0.85 + 0.3 * n
        if lattice(x, y, seed + 1) < 0.35:
            return (55 * k, 85 * k, 40 * k)
        return (85 * k, 115 * k, 60 * k)
    return rgb_tga(side, side, colour)


def airfield(seed, side=32):
    # Short grass with a lighter strip of worn grass.
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 3, seed)
        k = 0.85 + 0.3 * n
        if 12 <= y < 20:
            return (120 * k, 135 * k, 80 * k)
        return (95 * k, 135 * k, 60 * k)
    return rgb_tga(side, side, colour)


# ---- Trees, forest and clouds ----

WOOD_SIDE = 128


def crown_centres():
    # Tree tops on a jittered grid of 8 texels (the texture repeats once a
    # level-0 cell of 200 m: 1.6 m a texel), the same for every layer so that
    # the layers stack into trees; a fixed sequence, not a random one.
    centres = []
    for j in range(16):
        for i in range(16):
            k = 16 * j + i
            dx = ((k * 37) % 7) - 3
            dy = ((k * 53) % 7) - 3
            centres.append((8 * i + 4 + dx * 0.5, 8 * j + 4 + dy * 0.5, 0.8 + 0.05 * ((k * 29) % 9)))
    return centres


def crowns(layer, tint):
    # Shell layer 0..4 (4 m up to 16 m): the crowns narrow towards the top,
    # lit on their sunny side and darker at their rims; between them the
    # texels are transparent, in the crowns' dark green so that halved mip
    # levels keep no light fringe.
    radius = [4.2, 3.6, 2.9, 2.0, 1.1][layer]
    grid = {}
    for cx, cy, size in crown_centres():
        grid.setdefault((int(cx) // 8, int(cy) // 8), []).append((cx, cy, size))
    r0, g0, b0 = tint

    def colour(x, y):
        best = None
        for gj in (-1, 0, 1):
            for gi in (-1, 0, 1):
                for cx, cy, size in grid.get(((x // 8 + gi) % 16, (y // 8 + gj) % 16), []):
                    ddx = (x + 0.5 - cx + 64) % 128 - 64
                    ddy = (y + 0.5 - cy + 64) % 128 - 64
                    d = math.hypot(ddx, ddy) / (radius * size)
                    if d < 1.0 and (best is None or d < best[0]):
                        best = (d, ddx, ddy, radius * size)
        if best is None:
            return (r0 // 2, g0 // 2, b0 // 2, 0)
        d, ddx, ddy, r = best
        leaves = 0.85 + 0.3 * fbm(x / WOOD_SIDE, y / WOOD_SIDE, 32, 2, 40 + layer)
        sun = 1.0 + 0.25 * (-ddx - ddy) / (1.414 * r)
        shade = (1.0 - 0.45 * d * d) * leaves * sun
        return (r0 * shade, g0 * shade, b0 * shade, 255)
    return rgba_tga(WOOD_SIDE, WOOD_SIDE, colour)


def wood_mask(corners):
    # An edge cell's mask (64 x 64, u along x, v along y): opaque near its
    # wooded corners, transparent elsewhere; corners of the unit square
    # (0, 0), (1, 0), (1, 1), (0, 1) wooded when listed.
    def colour(x, y):
        u, v = (x + 0.5) / 64.0, (y + 0.5) / 64.0
        near = min(math.hypot(u - cu, v - cv) for cu, cv in corners)
        wavy = 0.72 + 0.06 * math.sin(u * 19.0) * math.cos(v * 17.0)
        return (30, 100, 30, 255 if near < wavy else 0)
    return rgba_tga(64, 64, colour)


def leafy(u, v, seed, green):
    # One crown in the unit square: a clump of leaves, transparent round it;
    # (r, g, b, a).
    du, dv = u - 0.5, v - 0.5
    d = math.hypot(du, dv) * 2.0
    edge = 0.82 + 0.18 * fbm(u, v, 4, 2, seed)
    if d > edge:
        return (green[0] * 0.5, green[1] * 0.5, green[2] * 0.5, 0)
    leaves = fbm(u, v, 8, 2, seed + 1)
    if d > 0.55 and leaves < 0.35:
        return (green[0] * 0.5, green[1] * 0.5, green[2] * 0.5, 0)
    light = (0.75 + 0.5 * leaves) * (1.05 - 0.35 * d) * (1.0 + 0.3 * (-du - dv))
    return (green[0] * light, green[1] * light, green[2] * light, 255)


def tree_crown(side=64):
    # The classic path's single trees: each leaf sprite is this clump.
    return rgba_tga(side, side, lambda x, y: leafy((x + 0.5) / side, (y + 0.5) / side, 60, (60, 110, 40)))


def tree_crowns_tl(side=128):
    # The vertex-buffer path's crown atlas: four crowns in the quadrants.
    half = side // 2
    greens = [(60, 110, 40), (70, 120, 45), (50, 100, 40), (80, 115, 50)]

    def colour(x, y):
        q = (y // half) * 2 + x // half
        return leafy((x % half + 0.5) / half, (y % half + 0.5) / half, 70 + 3 * q, greens[q])
    return rgba_tga(side, side, colour)


def tree_trunks_tl(w=64, h=32):
    # Four trunks side by side, each a quarter of the width: bark brown,
    # narrowing upwards, transparent beside it.
    def colour(x, y):
        col = x % (w // 4)
        centre = (w // 4 - 1) / 2.0
        half = 1.0 + 3.0 * y / h
        if abs(col - centre) > half:
            return (70, 50, 30, 0)
        k = 0.8 + 0.3 * fbm(x / w, y / h, 8, 2, 80) - 0.25 * abs(col - centre) / half
        return (95 * k, 70 * k, 45 * k, 255)
    return rgba_tga(w, h, colour)


def high_clouds(side=64):
    # Wisps of cirrus: white, their opacity from stretched noise, clear sky
    # (transparent) between them.
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 4, 90)
        streak = fbm(x / side, y / side * 0.25 + x / side * 0.5, 2, 3, 91)
        a = max(0.0, (n * 0.7 + streak * 0.5 - 0.55) * 3.0)
        return (240, 242, 248, 255 * min(1.0, a))
    return rgba_tga(side, side, colour)


def grey_noise_rgb(side, cells, seed, spread=40, mean=128, octaves=3):
    def colour(x, y):
        g = mean + spread * 2 * (fbm(x / side, y / side, cells, octaves, seed) - 0.5)
        return (g, g, g)
    return rgb_tga(side, side, colour)


def radial(side, centre, edge):
    # A light splat: bright in the middle, fading to the edge colour.
    def colour(x, y):
        d = min(1.0, math.hypot(x + 0.5 - side / 2, y + 0.5 - side / 2) / (side / 2))
        k = (1.0 - d) ** 2
        return tuple(e + (c - e) * k for c, e in zip(centre, edge))
    return rgb_tga(side, side, colour)


# ---- Water ----

def water_heights(side, seed):
    return [[fbm(x / side, y / side, 4, 3, seed) for x in range(side)] for y in range(side)]


def normal_map(heights, strength):
    side = len(heights)

    def colour(x, y):
        dx = heights[y][(x + 1) % side] - heights[y][(x - 1) % side]
        dy = heights[(y + 1) % side][x] - heights[(y - 1) % side][x]
        n = (-dx * strength, -dy * strength, 1.0)
        k = 1.0 / math.sqrt(n[0] ** 2 + n[1] ** 2 + 1.0)
        return (128 + 127 * n[0] * k, 128 + 127 * n[1] * k, 128 + 127 * n[2] * k)
    return rgb_tga(side, side, colour)


def caustics(side, seed):
    # Bright lines where the waves focus the light, on a mid grey.
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 2, seed)
        line = max(0.0, 1.0 - abs(n - 0.5) * 12.0)
        g = 150 + 100 * line
        return (g * 0.95, g, g)
    return rgb_tga(side, side, colour)


def foam(side, seed, coverage):
    # White foam in patches and streaks, transparent between them.
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 3, seed)
        a = max(0.0, min(1.0, (n - (1.0 - coverage)) * 4.0))
        return (245, 248, 250, 255 * a)
    return rgba_tga(side, side, colour)


def surf(side, seed):
    # The surf zone's own picture, which the classic path draws opaque over
    # the water side of the coast cells (the picture spans 400 m there)
    # wherever the colour tile's land level times this alpha (times a wave
    # of 0.9 to 1) is below a half: the shallows' blue with white breakers
    # 50 m apart along the shore's direction, wavy and broken. The alpha says
    # how far up the beach a texel reaches: 1 in the sea between the breakers
    # (up to the waterline, no further), down to 0.6 in their foam, which
    # washes up the beach but not onto dry land (land level 1 times 0.6 times
    # the wave stays above a half).
    def colour(x, y):
        u, v = x / side, y / side
        n = fbm(u, v, 4, 3, seed)
        crest = 0.5 + 0.5 * math.cos(2.0 * math.pi * (8.0 * u + 1.2 * n))
        broken = fbm(u, v, 8, 2, seed + 1)
        f = max(0.0, min(1.0, (crest - 0.75) * 5.0)) * max(0.0, min(1.0, (broken - 0.3) * 5.0))
        k = 0.94 + 0.12 * n
        sea = tuple(c * k for c in SURF_SEA)
        return tuple(s + (w - s) * f for s, w in zip(sea, SURF_FOAM)) + (255 * (1.0 - 0.4 * f),)
    return rgba_tga(side, side, colour)


def sea_surface(side, seed):
    # The open water's colour with its alpha as the share of the floor that
    # shows through it (the classic water pass adds the floor times alpha).
    def colour(x, y):
        n = fbm(x / side, y / side, 4, 2, seed)
        k = 0.9 + 0.2 * n
        return (28 * k, 62 * k, 105 * k, 40)
    return rgba_tga(side, side, colour)


# ---- Others ----

def mini_masks():
    # Mask p (0..15) of 16 x 16: the quadrant of each corner in forest when
    # its bit of p is set (8 north-west, 4 north-east, 2 south-east, 1
    # south-west).
    rows = []
    for p in range(16):
        for y in range(16):
            row = []
            for x in range(16):
                bit = (8 if x < 8 else 4) if y < 8 else (1 if x < 8 else 2)
                row.append(255 if p & bit else 0)
            rows.append(row)
    return rows


def tree_mask():
    return [[255 if ((x // 32) + (y // 32)) % 2 == 0 else 0 for x in range(512)] for y in range(512)]


def light_map():
    # Normals in a disc of radius 64 around the centre, 0x80808080 elsewhere.
    data = bytearray()
    for y in range(256):
        for x in range(256):
            dx, dy = (x - 128) / 64.0, (y - 128) / 64.0
            if dx * dx + dy * dy < 1.0:
                dz = math.sqrt(1.0 - dx * dx - dy * dy)
                data += bytes((int(128 + 127 * dx), int(128 + 127 * dy), int(128 + 127 * dz), 255))
            else:
                data += b"\x80\x80\x80\x80"
    return bytes(data)


# The land types' colours: lowland meadows, midland, mountain rock, country
# (crop fields), city, airfield, wood floor, water (sea floor and beach sand).
MEADOWS = [(80, 130, 50), (95, 140, 55), (75, 120, 45), (100, 135, 60)]
MIDLAND = [(100, 125, 60), (110, 120, 65), (95, 115, 55), (115, 125, 70)]
ROCK = [(125, 115, 100), (110, 100, 90), (135, 125, 110), (120, 112, 95)]
CROPS = [[(190, 170, 90), (120, 150, 60)], [(150, 130, 80), (170, 160, 90)],
         [(110, 145, 55), (185, 165, 95)], [(160, 145, 85), (105, 135, 60)]]
SEA = (30, 62, 104)
# The surf's shallows (a shade lighter than the open sea as the classic water
# pass shows it beside them) and its foam.
SURF_SEA = (32, 64, 102)
SURF_FOAM = (240, 244, 246)
SAND = (205, 190, 145)
WET_SAND = (170, 155, 115)
FOREST_FLOOR = (45, 75, 35)


def far_colour(t):
    group = (t & 31) >> 2
    if group == 7:
        # The beach pixels too: far levels draw a coast cell's far colour over all of it.
        return (30, 70, 110)
    return {0: MEADOWS[t & 3], 1: MIDLAND[t & 3], 2: ROCK[t & 3], 3: CROPS[t & 3][0], 4: (110, 112, 98),
            5: (100, 135, 65), 6: (40, 70, 35)}[group]


def field_scale(group, k):
    # The [FIELDS] scales: the last two lowland meadows at 2, the city at 4,
    # every other type at 1.
    return {"LowLand": [1, 1, 2, 2], "City": [4] * 4}.get(group, [1] * 4)[k]


def load_ini():
    fields = []
    groups = [("LowLand", "low%i"), ("MidLand", "mid%i"), ("Mount", "mount%i"), ("Country", None),
              ("City", "city%i"), ("AirField", "air%i"), ("Wood", "wood%i"), ("Water", "water%i")]
    for group, pattern in groups:
        for k in range(4):
            name = ("field0" if k == 0 else "country%i" % k) if pattern is None else pattern % k
            scale = field_scale(group, k)
            fields.append("  %s%i = terrain/%s.tga%s" % (group, k, name, ", %i" % scale if scale != 1 else ""))
    details = ["  LowLand_Details = 0, 0, 1, 1", "  MidLand_Details = 1, 1, 1, 1", "  Mount_Details = 2, 2, 2, 2",
               "  Country_Details = 0, 1, 0, 1", "  City_Details = 3, 3, 3, 3", "  AirField_Details = 0, 0, 0, 0",
               "  Wood_Details = 1, 1, 1, 1", "  Water_Details = 0, 0, 0, 0"]
    lines = [
        "; The sample map: 32 x 32 pixels of 200 m (6.4 km a side). Its layers and",
        "; every texture it names (relative to MAPS/_Tex/) are written by",
        "; tools/make_sample_map.py.",
        "[MAP]", "  ColorMap = color.tga", "  HeightMap = height.tga", "  SmallMap = small.tga",
        "  TypeMap = type.tga", "  FarMap = far.tga", "  ReflMap = refl.tga",
        "[CUBE]", "  Down = sky/down.tga", "  East = sky/east.tga", "  North = sky/north.tga",
        "  South = sky/south.tga", "  Up = sky/up.tga", "  West = sky/west.tga",
        "[LIGHT]", "  LandLight = Land/LandLight.mat", "  CloudShadows = Land/CloudShadows.mat",
        "[WOOD]", "  Wood0 = forest/wood0.tga", "  Wood1 = forest/wood1.tga", "  Wood2 = forest/wood2.tga",
        "  Wood3 = forest/wood3.tga", "  Wood4 = forest/wood4.tga", "  WoodMask2 = forest/mask2.tga",
        "  WoodMask3 = forest/mask3.tga", "  WoodMiniMasks = forest/minimasks.tga", "  SideWood = forest/side.tga",
        "[APPENDIX]", "  HighClouds = sky/highclouds.tga", "  HighCloudsNoise = sky/highcloudsnoise.tga",
        "  Moon = sky/moon00.tga", "  ShadeNoise = Land/shadenoise.tga", "  WaterNoise = Water/noise.tga",
        "  WaterNoiseAnimStart = Water/anim00.tga", "  ForestNoise = forest/noise.tga",
        "  BeachFoam = Water/foam.tga", "  BeachSurf = Water/surf.tga", "  BeachLand = Water/beachland.tga",
        "  Tree0 = forest/tree.tga", "  CoastBumpNoise = Water/coastbump.tga",
        "[WATER]", "  Water = Water/water.tga",
        "; the sea's colour under the sun (a deep blue, not the default olive)",
        "  WaterColorATI = %s" % WATER_COLOUR, "  WaterColorNV = %s" % WATER_COLOUR,
        "[ROADS]", "  Rail = Roads/rail", "  Road = Roads/road", "  Highway = Roads/highway",
        "[WORLDPOS]", "  Camouflage = SUMMER", "  Temperature = 15", "  Month = 6",
        "[FIELDS]"] + fields + details + [
        "[DETAILS]", "  Details0 = details/d0.tga", "  SubDetails0 = details/s0.tga",
        "  Details1 = details/d1.tga", "  SubDetails1 = details/s1.tga", "  Details2 = details/d2.tga",
        "  SubDetails2 = details/s2.tga", "  Details3 = details/d3.tga", "  SubDetails3 = details/s3.tga"]
    return ("\n".join(lines) + "\n").encode()


WATER_COLOUR = "0.07 0.16 0.27"


def main():
    write(MAP + "load.ini", load_ini())
    write(MAP + "height.tga", grey_tga(heights()))
    kinds = types()
    write(MAP + "type.tga", grey_tga(kinds))
    write(MAP + "color.tga", grey_tga(atlas()))
    write(MAP + "color.tga_table", table())
    write(MAP + "far.tga", rgb_tga(32, 32, lambda x, y: far_colour(kinds[y][x])))
    write(MAP + "refl.tga", rgb_tga(16, 16, textured(16, (150, 175, 210), 0.1, 2, 5)))

    for k in range(4):
        write_land(TEX + "terrain/low%i.tga" % k, meadow(MEADOWS[k], 10 + k), field_scale("LowLand", k))
        write_land(TEX + "terrain/mid%i.tga" % k, meadow(MIDLAND[k], 20 + k))
        write_land(TEX + "terrain/mount%i.tga" % k, rgb_tga(32, 32, textured(32, ROCK[k], 0.25, 4, 30 + k)))
        write_land(TEX + "terrain/%s.tga" % ("field0" if k == 0 else "country%i" % k), fields(CROPS[k], 40 + k))
        write_land(TEX + "terrain/city%i.tga" % k, town(50 + k), field_scale("City", k))
        write_land(TEX + "terrain/air%i.tga" % k, airfield(60 + k))
        write_land(TEX + "terrain/wood%i.tga" % k, rgb_tga(32, 32, textured(32, FOREST_FLOOR, 0.3, 8, 70 + k)))
    for k, base in enumerate([SEA, SEA, WET_SAND, SAND]):
        write_land(TEX + "terrain/water%i.tga" % k, rgb_tga(32, 32, textured(32, base, 0.15, 4, 80 + k)))
    write_land(TEX + "terrain/wood0TL.tga", rgb_tga(32, 32, textured(32, FOREST_FLOOR, 0.3, 8, 75)))
    write(TEX + "terrain/field0.tree.tga", grey_tga(tree_mask()))
    # As wide as its colour picture, which it shades.
    side = 32 * LAND_REPEAT // field_scale("LowLand", 0)
    write(TEX + "terrain/low0.BumpH", grey_tga([[byte(255 * fbm(x / side, y / side, 4, 3, 11)) for x in range(side)]
                                                for y in range(side)]))
    for k in range(4):
        write(TEX + "details/d%i.tga" % k, grey_noise_rgb(32, 4, 100 + k, spread=30))
        write(TEX + "details/s%i.tga" % k, grey_noise_rgb(32, 8, 110 + k, spread=30))

    for k in range(5):
        write(TEX + "forest/wood%i.tga" % k, crowns(k, (40, 85 + 8 * k, 32)))
        write(TEX + "forest/wood%iTL.tga" % k, crowns(k, (42, 88 + 8 * k, 34)))
    write(TEX + "forest/mask2.tga", wood_mask([(0, 0), (1, 0)]))
    write(TEX + "forest/mask3.tga", wood_mask([(0, 0), (1, 0), (1, 1)]))
    write(TEX + "forest/side.tga", rgb_tga(32, 32, textured(32, (45, 70, 35), 0.3, 4, 120)))
    write(TEX + "forest/noise.tga", grey_noise_rgb(32, 4, 121, spread=25))
    write(TEX + "forest/tree.tga", tree_crown())
    write(TEX + "forest/treeTL.tga", tree_crowns_tl())
    write(TEX + "forest/treeTrunkTL.tga", tree_trunks_tl())
    write(TEX + "forest/minimasks.tga", grey_tga(mini_masks()))

    write(TEX + "sky/highclouds.tga", high_clouds())
    write(TEX + "sky/highcloudsnoise.tga", grey_noise_rgb(32, 4, 92, spread=30, mean=225))
    write(TEX + "sky/moon13.tga", radial(16, (230, 230, 215), (40, 40, 50)))
    write(TEX + "Sun/Sun.tga", radial(16, (255, 245, 220), (0, 0, 0)))

    for name in ("shadenoise", "shadenoiseTL"):
        write(TEX + "Land/%s.tga" % name, grey_noise_rgb(32, 4, 130, spread=30))
    for name in ("FlashLM", "FlashLMTL"):
        write(TEX + "Land/%s.tga" % name, radial(16, (255, 240, 200), (0, 0, 0)))
    write(TEX + "Land/HNoise.tga", grey_tga([[(x * 37 + y * 11) & 255 for x in range(8)] for y in range(8)]))
    write(TEX + "Land/FNoise.tga", grey_tga([[(x * 13 + y * 29) & 255 for x in range(8)] for y in range(8)]))
    material = "[ClassInfo]\n  ClassName TMaterial\n[LightParams]\n  Ambient %s\n  Diffuse %s\n"
    write(TEX + "Land/LandLight.mat", (material % ("0.45", "0.75")).encode())
    write(TEX + "Land/CloudShadows.mat", (material % ("0.4", "0.5")).encode())

    write(TEX + "Water/noise.tga", grey_noise_rgb(32, 4, 140, spread=30))
    write(TEX + "Water/coastbump.tga", grey_noise_rgb(32, 8, 141, spread=60))
    write(TEX + "Water/water.tga", sea_surface(32, 142))
    write(TEX + "Water/waterTL.tga", sea_surface(32, 143))
    write(TEX + "Water/beachland.tga", rgb_tga(32, 32, textured(32, SAND, 0.12, 8, 144)))
    write(TEX + "Water/foam.tga", foam(32, 145, 0.5))
    write(TEX + "Water/foamTL.tga", foam(32, 146, 0.5))
    write(TEX + "Water/surf.tga", surf(128, 147))
    for m in range(2):
        h = water_heights(32, 150 + m)
        write(TEX + "Water/anim%02i.tga" % m, grey_noise_rgb(32, 4, 150 + m, spread=25))
        write(TEX + "Water/anim%02iDot3.tga" % m, normal_map(h, 4.0))
        write(TEX + "Water/anim%02iCaustic.tga" % m, caustics(32, 160 + m))
        write(TEX + "Water/Animated/WaterNoise%02i.BumpH" % m,
              grey_tga([[(x * 30 + y * 20 + 64 * m) & 255 for x in range(8)] for y in range(8)]))
        write(TEX + "Water/Animated/WaterNoiseFoam%02i.tga" % m,
              grey_tga([[(x * 10 + y * 5 + 30 * m) & 255 for x in range(8)] for y in range(8)]))
    write(TEX + "Water/anim00.BumpH", grey_tga([[byte(255 * v) for v in row] for row in water_heights(32, 150)]))
    write(TEX + "Water/FoamNV40.tga", rgb_tga(16, 16, textured(16, (240, 242, 245), 0.05, 2, 190)))
    write(TEX + "Water/FoamCurve3.raw", bytes(b for i in range(512) for b in (i // 2, 255 - i // 2)))

    for name, base in (("rail", (85, 75, 65)), ("road", (120, 110, 95)), ("highway", (100, 100, 100))):
        write(TEX + "Roads/%s.tga" % name, rgb_tga(16, 16, textured(16, base, 0.15, 4, 200)))
    write(TEX + "Roads/RoadMask256.tga", grey_tga([[255 if (y // 16) % 4 == 0 else 0 for x in range(256)]
                                                   for y in range(256)]))
    write(TEX + "Roads/RoadTreeMask.tga", grey_tga([[255 if (x // 16) % 2 == 0 else 0 for x in range(256)]
                                                    for y in range(256)]))
    write(TEX + "Trees/LM4.raw", light_map())


if __name__ == "__main__":
    main()

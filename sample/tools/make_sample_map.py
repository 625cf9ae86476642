#!/usr/bin/env python3
"""Writes the sample map "Sample" (32 x 32 pixels of 200 m) and every file
its description (data/MAPS/Sample/load.ini) names or the map loader reads,
all small and made here from nothing else.

Layers (data/MAPS/Sample/), 8-bit grey TGA files, top row (north) first:
- height.tga: the sea in the six western columns, a hill rising to code 120
  (224 m) around pixel (20, 12), lowland elsewhere.
- type.tga: water (28) in the sea, forest (24) at columns 22..27 of rows
  18..25, a city (16) at columns 9..12 of rows 20..23, an airfield (20) at
  columns 14..17 of rows 5..7, lowland variants 0..3 elsewhere; a road
  (bit 32) along row 16 from column 6 east, a railway (bit 64) down column 12.
- color.tga: the colour-tile atlas, three 32 x 32 tiles (0 water, 1 land,
  2 the coast of the sea's edge: 4 texels a map pixel, water up to pixel 6);
  color.tga_table: 4 x 4 tiles, big-endian, tile 2 down the western column.
- far.tga (RGB 32 x 32), refl.tga (RGB 8 x 8).

Textures (data/MAPS/_Tex/), RGB 8 x 8 unless said: the land types, details,
wood, sky, water and road textures with the "TL" variants of the
vertex-buffer path; the moon of phase 13 and the sun; the two [LIGHT]
materials; 16 x 256 wood mini masks; a 512 x 512 tree mask of the field
texture; Land noise and flash maps; 256 x 256 road masks; the 1024-byte foam
curve and the 256 x 256 tree light map (raw); two frames of animated water
with their Dot3 and caustic maps, height and foam maps and the foam texture
of the displacement maps; ".BumpH" height maps beside one field texture and
the first water frame.

Run from the sample folder: python3 tools/make_sample_map.py
"""
import math
import os
import struct

SIDE = 32
MAP = "data/MAPS/Sample/"
TEX = "data/MAPS/_Tex/"


def heights():
    rows = []
    for j in range(SIDE):
        row = []
        for i in range(SIDE):
            if i < 6:
                row.append(0)
                continue
            d = math.hypot(i - 20, j - 12)
            row.append(max(12, 120 - int(round(9 * d))))
        rows.append(row)
    return rows


def types():
    rows = []
    for j in range(SIDE):
        row = []
        for i in range(SIDE):
            if i < 6:
                t = 28
            elif 22 <= i <= 27 and 18 <= j <= 25:
                t = 24
            elif 9 <= i <= 12 and 20 <= j <= 23:
                t = 16
            elif 14 <= i <= 17 and 5 <= j <= 7:
                t = 20
            else:
                t = (i + j) % 4
            if j == 16 and i >= 6:
                t |= 32
            if i == 12 and j >= 1:
                t |= 64
            row.append(t)
        rows.append(row)
    return rows


def grey_tga(rows):
    # Type 3 (grey), 8 bits, top-down (descriptor 0x20).
    h, w = len(rows), len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, w, h, 8, 0x20)
    return header + bytes(v for row in rows for v in row)


def rgb_tga(w, h, colour):
    # Type 2 (true colour), 24 bits, top-down; colour(x, y) -> (r, g, b).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 24, 0x20)
    body = bytearray()
    for y in range(h):
        for x in range(w):
            r, g, b = colour(x, y)
            body += bytes((b, g, r))
    return header + bytes(body)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def plain(r, g, b, side=8):
    return rgb_tga(side, side, lambda x, y: ((r + 3 * x) & 255, (g + 3 * y) & 255, b))


def rgba_tga(w, h, colour):
    # Type 2 (true colour), 32 bits with 8 of alpha, top-down; colour(x, y) -> (r, g, b, a).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    body = bytearray()
    for y in range(h):
        for x in range(w):
            r, g, b, a = colour(x, y)
            body += bytes((b, g, r, a))
    return header + bytes(body)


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
    # shaded darker at their rims; between them the texels are transparent,
    # in the crowns' dark green so that halved mip levels keep no light fringe.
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
                    if d < 1.0 and (best is None or d < best):
                        best = d
        if best is None:
            return (r0 // 2, g0 // 2, b0 // 2, 0)
        shade = 1.0 - 0.45 * best * best
        return (int(r0 * shade), int(g0 * shade), int(b0 * shade), 255)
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


def atlas():
    # Tile 0 water, tile 1 land, tile 2 the coast: pixels 0..5 water (texels
    # 0..23), a ramp over texels 22..25, land from texel 26.
    rows = []
    for y in range(32):
        row = [0] * 32 + [255] * 32
        for x in range(32):
            row.append(0 if x < 22 else 255 if x > 25 else (x - 21) * 51)
        rows.append(row)
    return rows


def table():
    ids = [[2 if i == 0 else 1 for i in range(4)] for _ in range(4)]
    data = struct.pack(">iiii", 4 * SIDE, 4 * SIDE, 4, 4)
    for row in ids:
        data += struct.pack(">4i", *row)
    return data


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


def main():
    write(MAP + "height.tga", grey_tga(heights()))
    write(MAP + "type.tga", grey_tga(types()))
    write(MAP + "color.tga", grey_tga(atlas()))
    write(MAP + "color.tga_table", table())
    write(MAP + "far.tga", rgb_tga(32, 32, lambda x, y: (40 + 4 * x, 80 + 2 * y, 60)))
    write(MAP + "refl.tga", plain(90, 110, 160))

    fields = ["low0", "low1", "low2", "low3", "mid0", "mid1", "mid2", "mid3", "mount0", "mount1", "mount2",
              "mount3", "field0", "country1", "country2", "country3", "city0", "city1", "city2", "city3", "air0",
              "air1", "air2", "air3", "wood0", "wood1", "wood2", "wood3", "water0", "water1", "water2", "water3"]
    for k, name in enumerate(fields):
        write(TEX + "terrain/%s.tga" % name, plain(7 * k, 255 - 7 * k, 100))
    write(TEX + "terrain/wood0TL.tga", plain(20, 120, 20))
    write(TEX + "terrain/field0.tree.tga", grey_tga(tree_mask()))
    write(TEX + "terrain/low0.BumpH", grey_tga([[(x * 32 + y * 8) & 255 for x in range(8)] for y in range(8)]))
    for k in range(4):
        write(TEX + "details/d%i.tga" % k, plain(128, 128, 40 * k))
        write(TEX + "details/s%i.tga" % k, plain(100, 100, 40 * k))

    for k in range(5):
        write(TEX + "forest/wood%i.tga" % k, crowns(k, (30, 90 + 10 * k, 30)))
        write(TEX + "forest/wood%iTL.tga" % k, crowns(k, (35, 95 + 10 * k, 35)))
    write(TEX + "forest/mask2.tga", wood_mask([(0, 0), (1, 0)]))
    write(TEX + "forest/mask3.tga", wood_mask([(0, 0), (1, 0), (1, 1)]))
    for name in ("side", "noise", "tree", "treeTL", "treeTrunkTL"):
        write(TEX + "forest/%s.tga" % name, plain(50, 70, 40))
    write(TEX + "forest/minimasks.tga", grey_tga(mini_masks()))

    for name in ("highclouds", "highcloudsnoise", "moon13"):
        write(TEX + "sky/%s.tga" % name, plain(200, 200, 220))
    write(TEX + "Sun/Sun.tga", plain(255, 240, 200))

    for name in ("shadenoise", "shadenoiseTL", "FlashLM", "FlashLMTL"):
        write(TEX + "Land/%s.tga" % name, plain(128, 128, 128))
    write(TEX + "Land/HNoise.tga", grey_tga([[(x * 37 + y * 11) & 255 for x in range(8)] for y in range(8)]))
    write(TEX + "Land/FNoise.tga", grey_tga([[(x * 13 + y * 29) & 255 for x in range(8)] for y in range(8)]))
    material = "[ClassInfo]\n  ClassName TMaterial\n[LightParams]\n  Ambient %s\n  Diffuse %s\n"
    write(TEX + "Land/LandLight.mat", (material % ("0.6", "0.9")).encode())
    write(TEX + "Land/CloudShadows.mat", (material % ("0.4", "0.5")).encode())

    for name in ("noise", "foam", "foamTL", "surf", "beachland", "coastbump", "water", "waterTL"):
        write(TEX + "Water/%s.tga" % name, plain(20, 60, 140))
    for m in range(2):
        write(TEX + "Water/anim%02i.tga" % m, plain(10, 50, 100 + 60 * m))
        write(TEX + "Water/anim%02iDot3.tga" % m, plain(128, 128, 255))
        write(TEX + "Water/anim%02iCaustic.tga" % m, plain(200, 220, 255))
        write(TEX + "Water/Animated/WaterNoise%02i.BumpH" % m,
              grey_tga([[(x * 30 + y * 20 + 64 * m) & 255 for x in range(8)] for y in range(8)]))
        write(TEX + "Water/Animated/WaterNoiseFoam%02i.tga" % m,
              grey_tga([[(x * 10 + y * 5 + 30 * m) & 255 for x in range(8)] for y in range(8)]))
    write(TEX + "Water/anim00.BumpH", grey_tga([[(x * 16 + y * 16) & 255 for x in range(8)] for y in range(8)]))
    write(TEX + "Water/FoamNV40.tga", plain(240, 240, 240))
    write(TEX + "Water/FoamCurve3.raw", bytes(b for i in range(512) for b in (i // 2, 255 - i // 2)))

    for name in ("rail", "road", "highway"):
        write(TEX + "Roads/%s.tga" % name, plain(90, 90, 90))
    write(TEX + "Roads/RoadMask256.tga", grey_tga([[255 if (y // 16) % 4 == 0 else 0 for x in range(256)]
                                                   for y in range(256)]))
    write(TEX + "Roads/RoadTreeMask.tga", grey_tga([[255 if (x // 16) % 2 == 0 else 0 for x in range(256)]
                                                    for y in range(256)]))
    write(TEX + "Trees/LM4.raw", light_map())


if __name__ == "__main__":
    main()

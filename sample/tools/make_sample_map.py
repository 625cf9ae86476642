#!/usr/bin/env python3
"""Writes the layers of the sample map "Sample" (32 x 32 pixels of 200 m):
data/MAPS/Sample/height.tga and type.tga, 8-bit grey TGA files, top row
(north) first.

Heights (codes; 0..63 are metres): the sea in the six western columns, a
hill rising to code 120 (224 m) around pixel (20, 12), lowland elsewhere.
Types: water (28) in the sea, forest (24) at columns 22..27 of rows 18..25,
a city (16) at columns 9..12 of rows 20..23, an airfield (20) at columns
14..17 of rows 5..7, lowland variants 0..3 elsewhere; a road (bit 32)
along row 16 from column 6 east, a railway (bit 64) down column 12.

Run from the sample folder: python3 tools/make_sample_map.py
"""
import math
import struct

SIDE = 32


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


def tga(rows):
    # Type 3 (grey), 8 bits, top-down (descriptor 0x20).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, SIDE, SIDE, 8, 0x20)
    return header + bytes(v for row in rows for v in row)


if __name__ == "__main__":
    with open("data/MAPS/Sample/height.tga", "wb") as f:
        f.write(tga(heights()))
    with open("data/MAPS/Sample/type.tga", "wb") as f:
        f.write(tga(types()))

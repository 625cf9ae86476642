#!/usr/bin/env python3
"""Writes the sample meshes under data/3do/Sample/, all small and made here
from nothing else.

data/3do/Sample/Crate/:
- crate.msh: a crate 1 m wide and 1 m high standing on its origin (x and y
  -0.5..0.5, z 0..1), 24 vertices with a normal per side, material "wood";
  two levels of detail (up to 300 m, then open) of the same box; shadow
  geometry (its 8 corners, 12 faces); one collision block of one box part
  named "Crate"; the hook "Top" in the middle of its lid.
- crate.sim: the static-mesh description of crate.msh.
- crate.him: a hierarchy of two chunks, "Box" and "Lid" (the same mesh lying
  on the box), with a collision sphere of 2 m.
- wood.mat, wood.tga: brown planks (16 x 16), the picture modulated by the
  light.
- scorch.mat, scorch.tga: a blue 8 x 8 decal picture with a depth offset.

Run from the sample folder: python3 tools/make_sample_meshes.py
"""
import os
import struct

CRATE = "data/3do/Sample/Crate/"

# The six sides: outward normal, then four corners counter-clockwise seen
# from outside.
SIDES = [
    ((0, 0, 1), [(-0.5, -0.5, 1), (0.5, -0.5, 1), (0.5, 0.5, 1), (-0.5, 0.5, 1)]),
    ((0, 0, -1), [(-0.5, -0.5, 0), (-0.5, 0.5, 0), (0.5, 0.5, 0), (0.5, -0.5, 0)]),
    ((1, 0, 0), [(0.5, -0.5, 0), (0.5, 0.5, 0), (0.5, 0.5, 1), (0.5, -0.5, 1)]),
    ((-1, 0, 0), [(-0.5, -0.5, 0), (-0.5, -0.5, 1), (-0.5, 0.5, 1), (-0.5, 0.5, 0)]),
    ((0, 1, 0), [(-0.5, 0.5, 0), (-0.5, 0.5, 1), (0.5, 0.5, 1), (0.5, 0.5, 0)]),
    ((0, -1, 0), [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, -0.5, 1), (-0.5, -0.5, 1)]),
]
CORNERS = [(x, y, z) for z in (0, 1) for y in (-0.5, 0.5) for x in (-0.5, 0.5)]


def number(v):
    return ("%g" % v)


def level(prefix):
    lines = ["[%sMaterials]" % prefix, "wood", "[%sFaceGroups]" % prefix, "24 12", "0 0 24 0 12"]
    lines.append("[%sVertices_Frame0]" % prefix)
    for normal, corners in SIDES:
        for c in corners:
            lines.append(" ".join(number(v) for v in c) + "  " + " ".join(number(v) for v in normal))
    lines.append("[%sMaterialMapping]" % prefix)
    for _ in SIDES:
        lines += ["0 0", "1 0", "1 1", "0 1"]
    lines.append("[%sFaces]" % prefix)
    for s in range(6):
        b = 4 * s
        lines += ["%d %d %d" % (b, b + 1, b + 2), "%d %d %d" % (b, b + 2, b + 3)]
    return lines


def corner_index(c):
    return CORNERS.index(c)


def shadow_and_collision():
    faces = []
    for _, corners in SIDES:
        i = [corner_index(c) for c in corners]
        faces += [(i[0], i[1], i[2]), (i[0], i[2], i[3])]
    lines = ["[ShVertices_Frame0]"] + [" ".join(number(v) for v in c) for c in CORNERS]
    lines += ["[ShFaces]"] + ["%d %d %d" % f for f in faces]
    # Collision: one block, one part of the same box.
    neighbours = [set() for _ in CORNERS]
    for f in faces:
        for k in range(3):
            a, b = f[k], f[(k + 1) % 3]
            neighbours[a].add(b)
            neighbours[b].add(a)
    lines += ["[CoCommon]", "NBlocks 1", "[CoCommon_b0]", "NParts 1", "[CoCommon_b0p0]", "NFrames 1", "Name Crate"]
    lines += ["[CoVer0_b0p0]"] + [" ".join(number(v) for v in c) for c in CORNERS]
    lines += ["[CoNeiCnt_b0p0]"] + [str(len(n)) for n in neighbours]
    lines += ["[CoNei_b0p0]"] + [str(v) for n in neighbours for v in sorted(n)]
    lines += ["[CoFac_b0p0]"] + ["%d %d %d" % f for f in faces]
    return lines


def crate_msh():
    lines = ["; the sample crate, written by tools/make_sample_meshes.py", "[Common]", "FramesType Single",
             "[LOD]", "300", "0"]
    lines += level("")
    lines += level("LOD1_")
    lines += shadow_and_collision()
    lines += ["[Hooks]", "Top <BASE>", "[HookLoc]", "1 0 0  0 1 0  0 0 1  0 0 1"]
    return "\n".join(lines) + "\n"


def tga(width, height, rgb):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20)
    return header + bytes((rgb[2], rgb[1], rgb[0])) * (width * height)


def planks(side):
    # Four planks a side, a dark gap between them, a grain along them.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, side, side, 24, 0x20)
    body = bytearray()
    for y in range(side):
        for x in range(side):
            k = 0.55 if y % (side // 4) == 0 else 0.9 + 0.1 * (((x * 7 + y * 3) % 5) / 4.0)
            body += bytes((int(40 * k), int(90 * k), int(150 * k)))
    return header + bytes(body)


def write(name, data):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(name, mode) as f:
        f.write(data)


def main():
    write(CRATE + "crate.msh", crate_msh())
    write(CRATE + "crate.sim", "[Body]\nMesh crate\n")
    write(CRATE + "crate.him",
          "[_ROOT_]\nVisibilitySphere 2\nCollisionObject sphere 2\n"
          "[Box]\nParent _ROOT_\nMesh crate\nAttaching 1 0 0  0 1 0  0 0 1  0 0 0\n"
          "[Lid]\nParent Box\nMesh crate\nAttaching 1 0 0  0 1 0  0 0 1  0 0 1\nSeparable\n")
    write(CRATE + "wood.mat", "[ClassInfo]\nClassName TMaterial\n[LightParams]\nAmbient 1\nDiffuse 1\n"
                              "[Layer0]\nTextureName wood.tga\ntfModulate 1\ntfTestZ 1\n")
    write(CRATE + "wood.tga", planks(16))
    write(CRATE + "scorch.mat", "[ClassInfo]\nClassName TMaterial\n[General]\ntfDepthOffset 1\n"
                                "[Layer0]\nTextureName scorch.tga\ntfTestZ 1\n")
    write(CRATE + "scorch.tga", tga(8, 8, (0, 0, 255)))


if __name__ == "__main__":
    main()

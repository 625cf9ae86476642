#!/usr/bin/env python3
"""Writes the effect and the sounds of the run command's scene (run.sh), all
small and made here from nothing else.

data/effects/Sample/:
- smoke.eff: a smoke trail (TSmokeTrailParams) of 64 rings, 1 m growing
  to 3 m, light grey and translucent, fading out over 4 s, drawn with
  smoke.mat.
- smoke.mat, smoke.tga: the trail's texture (32 x 32): light grey, dense
  along the ribbon's middle and clear at its edges, swelling gently along
  its length and repeating there; blended, modulated by the trail's colour and
  fading alpha, filtered linearly, sorted.

data/effects/clouds/ (the cloud layer, EffClouds):
- cloudata.txt: the cloud field of a 4000 m cell, ten cumulus clouds of
  12 to 16 balls each, and the thirteen cloud shapes.
- Cloud.mat, cloud.tga: the balls' soft white puff (32 x 32), lit by the
  sun as sprites (tfSpriteLight), blended and sorted.
- CloBoard.mat, board.tga: the white board drawn over the view inside a
  cloud.

data/samples/Sample/:
- engine.wav: one second of a low engine drone (22,050 Hz, mono, 16-bit)
  that loops without a click: a 90 Hz buzz with its harmonics and a 7 Hz
  beat.
- prop.wav: the same length of a higher whine (180 Hz and 361 Hz).

Run from the sample folder: python3 tools/make_sample_scene.py
"""
import math
import os
import struct

EFFECTS = "data/effects/Sample/"
CLOUDS = "data/effects/clouds/"
SAMPLES = "data/samples/Sample/"
RATE = 22050


def write(name, data):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(name, mode) as f:
        f.write(data)


def rgba_tga(size, colour):
    # Type 2, 32 bits with 8 of alpha, top-down; colour(x, y) -> (grey, alpha) in 0..1.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            grey, alpha = colour(x, y)
            g = int(round(255 * max(0.0, min(1.0, grey))))
            pixels += bytes((g, g, g, int(round(255 * max(0.0, min(1.0, alpha))))))
    return header + bytes(pixels)


def trail_tga(size):
    # Across the ribbon (u, along x) dense in the middle, clear at the edges;
    # along it (v, along y) a slow swell of density that tiles in v.
    def colour(x, y):
        u = (x + 0.5) / size
        v = (y + 0.5) / size
        across = max(0.0, 1.0 - (2.0 * u - 1.0) ** 2) ** 1.5
        swell = 0.85 + 0.15 * math.cos(2.0 * math.pi * v)
        return (0.9, across * swell)
    return rgba_tga(size, colour)


def puff_tga(size):
    # A soft round ball: white, its alpha falling to the edge.
    centre = (size - 1) / 2.0

    def colour(x, y):
        r = math.hypot(x - centre, y - centre) / (size / 2.0)
        return (1.0, max(0.0, 1.0 - r * r) ** 1.5)
    return rgba_tga(size, colour)


def cloud_data():
    # The field: ten clouds over the 4000 m cell (positions x 10 + 2000 m,
    # heights x 10 m over the layer), each turned by (ca, sa).
    lines = ["; the sample cloud layer, written by tools/make_sample_scene.py", "[Field5.clo]"]
    for k in range(10):
        a = 2.0 * math.pi * ((k * 37) % 10) / 10.0
        px = -160 + 36 * k
        py = -150 + ((k * 7) % 10) * 33
        lines.append("%g %g %g %.4f %.4f 0 0" % (px, py, (k % 3) * 5, math.cos(a), math.sin(a)))
    # Shapes: a flat base of balls, a few piled above the middle; sizes
    # (radius x 10 m) 7 to 14.
    shapes = {}
    for n, name in enumerate(["Clou01", "Clou02", "Clou03", "Clou04", "Clou06", "Clou07", "Clou08", "Clou09",
                              "Clou10", "Clou11"]):
        balls = []
        count = 12 + n % 5
        for b in range(count):
            t = 2.0 * math.pi * b / count
            ring = 18 + 10 * ((b * 7 + n) % 3) / 2.0
            x, y = ring * math.cos(t) * 1.3, ring * math.sin(t) * 0.8
            z = 0 if b % 3 else 6 + (b * 5 + n) % 7
            if b % 4 == 0:
                x, y = x * 0.4, y * 0.4
                z += 8
            balls.append("%g %g %g %g" % (round(x, 1), round(y, 1), z, 7 + (b * 3 + n) % 8))
        shapes[name] = balls
    for name in ["Clou09", "Clou10", "Clou03", "Clou06", "Clou07", "Clou01", "Clou08", "Clou04", "Clou02",
                 "Clou11"]:
        lines.append("[%s.clo]" % name)
        lines += shapes[name]
    return "\n".join(lines) + "\n"


def wave(samples):
    data = b"".join(struct.pack("<h", s) for s in samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, 2 * RATE, 2, 16) +
            b"data" + struct.pack("<I", len(data)) + data)


def tone(partials, beat, amplitude):
    # Whole cycles in one second, so that the loop joins without a click.
    out = []
    for n in range(RATE):
        t = n / RATE
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        v *= 1.0 - 0.3 * (0.5 + 0.5 * math.cos(2 * math.pi * beat * t))
        out.append(int(round(amplitude * v)))
    return out


def main():
    write(EFFECTS + "smoke.eff",
          "[ClassInfo]\nClassName TSmokeTrailParams\n[General]\nnParticles 64\nFinishTime -1\nLiveTime 4\n"
          "Wind 0\nSize 1 3\nRnd 0\nColor0 0.9 0.9 0.9 0.6\nColor1 0.7 0.7 0.7 0\nMatName smoke.mat\n"
          "SegmentLen 2\nMaxObjectVelocity 20\n")
    write(EFFECTS + "smoke.mat", "[ClassInfo]\nClassName TMaterial\n[General]\ntfShouldSort 1\n"
                                 "[Layer0]\nTextureName smoke.tga\ntfWrapY 1\ntfMinLinear 1\ntfMagLinear 1\n"
                                 "tfBlend 1\ntfModulate 1\ntfTestZ 1\ntfNoWriteZ 1\n")
    write(EFFECTS + "smoke.tga", trail_tga(32))
    write(CLOUDS + "cloudata.txt", cloud_data())
    write(CLOUDS + "Cloud.mat", "[ClassInfo]\nClassName TMaterial\n[General]\ntfShouldSort 1\ntfSpriteLight 1\n"
                                "[LightParams]\nAmbient 1\nDiffuse 1\n"
                                "[Layer0]\nTextureName cloud.tga\ntfMinLinear 1\ntfMagLinear 1\ntfBlend 1\n"
                                "tfModulate 1\ntfTestZ 1\ntfNoWriteZ 1\n")
    write(CLOUDS + "cloud.tga", puff_tga(32))
    write(CLOUDS + "CloBoard.mat", "[ClassInfo]\nClassName TMaterial\n[General]\ntfShouldSort 1\n"
                                   "[Layer0]\nTextureName board.tga\ntfBlend 1\ntfModulate 1\ntfNoWriteZ 1\n")
    write(CLOUDS + "board.tga", rgba_tga(8, lambda x, y: (1.0, 1.0)))
    write(SAMPLES + "engine.wav", wave(tone([(90, 0.5), (180, 0.25), (270, 0.15), (450, 0.1)], 7, 14000)))
    write(SAMPLES + "prop.wav", wave(tone([(180, 0.6), (361, 0.4)], 3, 9000)))


if __name__ == "__main__":
    main()

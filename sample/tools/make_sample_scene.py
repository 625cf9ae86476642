#!/usr/bin/env python3
"""Writes the effect and the sounds of the run command's scene (run.sh), all
small and made here from nothing else.

data/effects/Sample/:
- smoke.eff: a smoke trail (TSmokeTrailParams) of 64 rings, 1 m growing
  to 3 m, grey fading out over 4 s, drawn with smoke.mat.
- smoke.mat, smoke.tga: a soft round grey puff (16 x 16, alpha falling to
  the edge), blended and sorted.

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
SAMPLES = "data/samples/Sample/"
RATE = 22050


def write(name, data):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(name, mode) as f:
        f.write(data)


def puff_tga(size):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    pixels = bytearray()
    centre = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - centre, y - centre) / (size / 2.0)
            alpha = max(0.0, 1.0 - r) ** 1.5
            pixels += bytes((200, 200, 200, int(round(255 * alpha))))
    return header + bytes(pixels)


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
          "Wind 0\nSize 1 3\nRnd 0\nColor0 0.9 0.9 0.9 0.9\nColor1 0.6 0.6 0.6 0\nMatName smoke.mat\n"
          "SegmentLen 2\nMaxObjectVelocity 20\n")
    write(EFFECTS + "smoke.mat", "[ClassInfo]\nClassName TMaterial\n[General]\ntfShouldSort 1\n"
                                 "[Layer0]\nTextureName smoke.tga\ntfBlend 1\ntfTestZ 1\n")
    write(EFFECTS + "smoke.tga", puff_tga(16))
    write(SAMPLES + "engine.wav", wave(tone([(90, 0.5), (180, 0.25), (270, 0.15), (450, 0.1)], 7, 14000)))
    write(SAMPLES + "prop.wav", wave(tone([(180, 0.6), (361, 0.4)], 3, 9000)))


if __name__ == "__main__":
    main()

package com.qorvex.ux7.engine;

/** Places the corners of the glyphs that TTFont.Transform draws: out receives the vertex position of (x, y). */
public interface TTFontTransform {
    void get(float x, float y, float[] out);
}

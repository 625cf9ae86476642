package com.qorvex.test;

import com.qorvex.ux7.engine.TTFontTransform;

/** A glyph-corner transform for the font tests: moves corners by (dx, dy), counts its calls, or refuses them. */
public class TestFontTransform implements TTFontTransform {
    public int calls;
    public float dx;
    public float dy;
    public boolean refuse;

    public void get(float x, float y, float[] out) {
        calls++;
        if (refuse) {
            throw new IllegalStateException("transform refused");
        }
        out[0] = x + dx;
        out[1] = y + dy;
        out[2] = 0.0f;
    }
}

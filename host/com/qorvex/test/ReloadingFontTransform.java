package com.qorvex.test;

import com.qorvex.ux7.engine.TTFont;
import com.qorvex.ux7.engine.TTFontTransform;

/**
 * A glyph-corner transform that reloads every font for another screen width while a font draws with it: at the
 * first corner of the second glyph, so that the first glyph's quad waits to be drawn with the page it was made on.
 */
public class ReloadingFontTransform implements TTFontTransform {
    public int width;
    public int calls;

    public void get(float x, float y, float[] out) {
        if (calls++ == 4) {
            TTFont.setContextWidth(width);
            TTFont.reloadAllOnResize();
        }
        out[0] = x;
        out[1] = y;
        out[2] = 0.0f;
    }
}

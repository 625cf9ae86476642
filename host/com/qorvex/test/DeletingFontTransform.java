package com.qorvex.test;

import com.qorvex.ux7.engine.GObj;
import com.qorvex.ux7.engine.TTFont;
import com.qorvex.ux7.engine.TTFontTransform;

/**
 * A glyph-corner transform that lets its own font go while the font draws with it: at its first call it finalises
 * the font's peer and deletes the queued objects, or, with an inner transform, first draws the text once more
 * through that one (which lets the font go). Every call then asks the font its height, counting the calls that
 * found no font.
 */
public class DeletingFontTransform implements TTFontTransform {
    public int font;
    public DeletingFontTransform inner;
    public String text = "";
    public int calls;
    public int fontsMissing;

    public void get(float x, float y, float[] out) {
        if (calls++ == 0) {
            if (inner != null) {
                TTFont.Transform(font, inner, -1, text, 0, text.length());
            } else {
                GObj.Finalize(font);
                GObj.DeleteCppObjects();
            }
        }
        try {
            if (TTFont.Height(font) == 0) fontsMissing++;
        } catch (RuntimeException e) {
            fontsMissing++;
        }
        out[0] = x;
        out[1] = y;
        out[2] = 0.0f;
    }
}

package com.qorvex.ux7.engine;

/** A TrueType font of the engine, as the host binds its natives; peers are made by the engine with their handle. */
public class TTFont {
    public final int handle;

    public TTFont(int handle) {
        this.handle = handle;
    }

    public static native TTFont get(String name);

    public static native void Output(int handle, int colour, float x, float y, float z, String text, int start, int count);

    public static native void Output(int handle, int colour, float x, float y, float z, char[] text, int start, int count);

    public static native void OutputClip(int handle, int colour, float x, float y, float z, String text, int start,
            int count, float clipX, float clipY, float clipW, float clipH);

    public static native void OutputClipArr(int handle, int colour, float x, float y, float z, char[] text, int start,
            int count, float clipX, float clipY, float clipW, float clipH);

    public static native void Transform(int handle, Object transform, int colour, String text, int start, int count);

    public static native void Transform(int handle, Object transform, int colour, char[] text, int start, int count);

    public static native float Width(int handle, String text, int start, int count);

    public static native float Width(int handle, char[] text, int start, int count);

    public static native int Len(int handle, String text, int start, int count, float width, int wordBreak);

    public static native int Len(int handle, char[] text, int start, int count, float width, int wordBreak);

    public static native int LenEnd(int handle, String text, int start, int count, float width, int wordBreak);

    public static native int LenEnd(int handle, char[] text, int start, int count, float width, int wordBreak);

    public static native int Height(int handle);

    public static native int Descender(int handle);

    public static native void ReloadOnResize(int handle);

    public static native void setContextWidth(int width);

    public static native void reloadAllOnResize();
}

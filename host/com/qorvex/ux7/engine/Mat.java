package com.qorvex.ux7.engine;

/** A material of the engine, as the host binds its natives; its peers are made by the engine with their handle. */
public class Mat {
    public final int handle;

    public Mat(int handle) {
        this.handle = handle;
    }

    public static native boolean IsValidLayer(int handle, int layer);

    public static native void SetLayer(int handle, int layer);

    public static native int PreRender(int handle, float x, float y, float z, float radius);

    public static native int PreRender(int handle);

    public static native void UpdateImage(int handle, int width, int height, int format, byte[] pixels);

    public static native void GrabFromScreen(int handle, int x, int y, int w, int h);

    public static native boolean Get(int handle, short code);

    public static native boolean Set(int handle, short code, boolean value);

    public static native int Get(int handle, int code);

    public static native int Set(int handle, int code, int value);

    public static native float Get(int handle, byte code);

    public static native float Set(int handle, byte code, float value);

    public static native String Get(int handle, char code);

    public static native int Set(int handle, char code, String name);

    public static native boolean tgaInfo(String file, int[] info);

    public static native boolean LoadTextureFromTga(String file, int flags, int[] info);

    public static native int[] LoadTextureAsArrayFromTga(String file, int flags, int tileWidth, int tileHeight,
            int border, int[] info);

    public static native void DeleteTextureArray(int[] names, int n);

    public static native boolean enableDeleteTextureID(boolean on);

    public static native void setGrayScaleLoading(boolean on);

    public static native boolean isGrayScaleLoading();
}

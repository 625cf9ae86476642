package com.qorvex.ux7.engine;

/** The one landscape of the engine: map loading and terrain queries, as the host binds its natives. */
public class Landscape {
    public static native int getSizeXpix();

    public static native int getSizeYpix();

    public static native boolean cLoadMap(String name, int[] params, int mode, boolean reuse);

    public static native void cUnloadMap();

    public static native int getPixelMapT(int x, int y);

    public static native void setPixelMapT(int x, int y, int value);

    public static native int getPixelMapH(int x, int y);

    public static native void setPixelMapH(int x, int y, int value);

    public static native float cHmax(float x, float y);

    public static native float cHmin(float x, float y);

    public static native float cH(float x, float y);

    public static native float cHQ(float x, float y);

    public static native float cHQ_Air(float x, float y);

    public static native float cHQ_forestHeightHere(float x, float y);

    public static native int HQRoadTypeHere(float x, float y);

    public static native boolean cRayHitHQ(float[] start, float[] end, float[] hit);

    public static native void cEQN(float[] eq);

    public static native boolean isWater(float x, float y);

    public static native int estimateNoWater(int x, int y, int threshold);
}

package com.qorvex.ux7.engine;

/**
 * The one landscape of the engine: map loading and terrain queries, the landscape's part of a frame, fog and the
 * host's cells, as the host binds its natives.
 */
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

    public static native int cPreRender(float altitude, boolean full, float[] sunAndMoon);

    public static native int cRender0(int skipLand);

    public static native void cRender1(int skipLand);

    public static native boolean cRefBeg(boolean open);

    public static native boolean cRefEnd();

    public static native boolean cIsCubeUpdated();

    public static native void setAstronomic(float a0, float a1, float a2, float a3, float a4);

    public static native int getFogRGBA(float x, float y, float z);

    public static native void setFogRange(float a, float b, float c);

    public static native int getFogAverageRGBA();

    public static native float getDynamicFogAlpha();

    public static native int getDynamicFogRGB();

    public static native void cRenderBridgeRoad(int material, int unused, int column, int row, int dx, int dy,
            float length);

    public static native void cSetRoadsFunDrawing(boolean on);

    public static native boolean Compute2DBoundBoxOfVisibleLand(float range, int low, int high, float[] box);

    public static native boolean ComputeVisibilityOfLandCells(float range, int x0, int y0, int nx, int ny, int cell,
            int margin, int zlow, int zhigh, int[] bits);

    public static native void MarkStaticActorsCells(int x0, int y0, int nx, int ny, int cell, int[] bits);

    public static native void MarkActorCellWithTrees(int kind, int cx, int cy, int[] list, int n);
}

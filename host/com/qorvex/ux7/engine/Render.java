package com.qorvex.ux7.engine;

/**
 * The host's immediate drawing: materials and matrices for the draws, sprite
 * batches, triangle lists, lines and tiles, the point transforms of the
 * camera, the shadow volumes and the end-of-frame flush.
 */
public class Render {
    public static native void transform3f(float[] points, int n);

    public static native void transform3fInv(float[] points, int n);

    public static native void transformVirt3f(float[] points, int n);

    public static native void vertexArraysTransformAndLock(float[] points, int n);

    public static native void vertexArraysUnLock();

    public static native boolean DrawSetMaterial(int material, float x, float y, float z, float radius);

    public static native boolean DrawSetMaterial0(int material);

    public static native void enableFog(boolean on);

    public static native void prepareStates();

    public static native void clearStates();

    public static native void drawBeginSprites(int mode);

    public static native void drawBeginTriangleLists(int mode);

    public static native void drawBeginLines(int mode);

    public static native void drawEnd();

    public static native void drawPushSprite(float x, float y, float z, float size, int colour, float angle);

    public static native void drawPushSprite(float x, float y, float z, float size, int colour, float alpha,
                                             float angle);

    public static native void drawPushSprite(float x, float y, float z, float size, float r, float g, float b,
                                             float a, float angle);

    public static native void drawTriangleList(float[] vertices, int[] colours, int vertexCount, int[] faces,
                                               int faceCount);

    public static native void drawTriangleList(float[] vertices, int vertexCount, int colour, int secondary,
                                               int[] faces, int faceCount);

    public static native void drawLines(float[] points, int n, float width, int colour, int layerFlags,
                                        int lineFlags);

    public static native void DrawTile(float x, float y, float w, float h, float z, int material, int colour,
                                       float uBase, float vBase, float uSpan, float vSpan);

    public static native void shadows();

    public static native void flush();
}

package com.qorvex.ux7.engine;

/** The start of rendering on the host's context, as the host binds its natives. */
public class RenderContext {
    public static native void Begin(int colourBits, int depthBits);

    public static native void End();

    public static native int TexGetFlags();

    public static native void SetPolygonOffset(float factor, float units);

    public static native void GetPolygonOffset(float[] out);

    public static native void SetDrawMesh(int unused);
}

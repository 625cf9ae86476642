package com.qorvex.ux7.engine;

/** Arrays of placed static meshes drawn in one call, as the host binds their natives. */
public class MeshShared {
    public static native void RenderArray(boolean sunElevationOnly, int n, int[] meshes, double[] positions,
            float[] angles);

    public static native void RenderArrayShadowProjective(int n, int[] meshes, double[] positions, float[] angles);

    public static native void RenderArrayShadowVolume(int n, int[] meshes, double[] positions, float[] angles);

    public static native void RenderArrayShadowVolumeHQ(int n, int[] meshes, double[] positions, float[] angles);
}

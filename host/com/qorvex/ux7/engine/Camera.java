package com.qorvex.ux7.engine;

/** The engine's camera, as the host binds its natives. */
public class Camera {
    public static native void SetCameraPos(double[] loc);

    public static native void ActivateWorldMode(int relative);

    public static native void DeactivateWorldMode();

    public static native void GetVirtOrigin(float[] out);

    public static native void GetUniformDistParams(float[] out);

    public static native int SetViewportCrop(float aspect, int screenWidth, int screenHeight, int viewX, int viewY,
            int viewWidth, int viewHeight, int cropX, int cropY, int cropWidth, int cropHeight);

    public static native void SetFOV(float fov, float near, float far);

    public static native void SetOrtho(float width, float near, float far);

    public static native void SetOrtho2D(float x0, float x1, float y0, float y1, float near, float far);

    public static native boolean isSphereVisibleF(float x, float y, float z, float r);

    public static native boolean isSphereVisibleD(double x, double y, double z, float r);

    public static native float ComputeDistByUniformDist(float u);

    public static native void transformVirt3f(float[] points, int n);

    public static native void transform3f(float[] points, int n);

    public static native void SetTargetSpeed(float x, float y, float z);
}

package com.qorvex.ux7.engine;

/** The host's immediate drawing; here the point transforms of the camera. */
public class Render {
    public static native void transform3f(float[] points, int n);

    public static native void transform3fInv(float[] points, int n);

    public static native void transformVirt3f(float[] points, int n);
}

package com.qorvex.sound;

/** Acoustic environments. Objects are int handles of hv_snd. */
public final class Acoustics {
    private Acoustics() {}

    public static native int jniCreate();
    public static native void jniSetup(int handle, int environment);
    public static native void jniSetEAX(int handle, int v0, int v1, int v2, int v3, int v4, int v5);
    public static native float jniGetControl(int ignored0, int ignored1);
    public static native void jniSetPosition(int ignored0, double ignored1, double ignored2, double ignored3);
    public static native void jniSetOrientation(int ignored0, double ignored1, double ignored2, double ignored3);
    public static native void jniSetVelocity(int ignored0, float ignored1, float ignored2, float ignored3);
    public static native void jniSetParent(int ignored0, int ignored1);
    public static native void jniSetControl(int ignored0, int ignored1, float ignored2);
    public static native void jniDestroy(int ignored0);
}

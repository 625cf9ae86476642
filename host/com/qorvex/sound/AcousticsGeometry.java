package com.qorvex.sound;

/** Acoustic geometry (no effect). Objects are int handles of hv_snd. */
public final class AcousticsGeometry {
    private AcousticsGeometry() {}

    public static native int jniCreate();
    public static native void jniTriangle(int ignored0, int ignored1, int ignored2, int ignored3);
    public static native void jniVertex(int ignored0, float ignored1, float ignored2, float ignored3);
    public static native void jniEnd(int ignored0);
    public static native void jniEnable(int ignored0, boolean ignored1);
    public static native void jniMaterial(int ignored0, int ignored1);
}

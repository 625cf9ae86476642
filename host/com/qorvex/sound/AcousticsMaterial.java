package com.qorvex.sound;

/** Acoustic materials (no effect). Objects are int handles of hv_snd. */
public final class AcousticsMaterial {
    private AcousticsMaterial() {}

    public static native int jniCreate();
    public static native void jniReflectance(int ignored0, float ignored1, float ignored2);
    public static native void jniTransmittence(int ignored0, float ignored1, float ignored2);
}

package com.qorvex.sound;

/** Reverbs. Objects are int handles of hv_snd. */
public final class Reverb {
    private Reverb() {}

    public static native int jniCreate(int type);
    public static native void jniDestroy(int handle);
    public static native float jniGet(int handle, int id);
    public static native void jniSet(int handle, int id, float value);
    public static native int jniGetType(int handle);
    public static native void jniSetType(int handle, int environment);
    public static native void jniApply(int handle, int ignored1);
}

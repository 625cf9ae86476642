package com.qorvex.sound;

/** Sound objects in the 3-D scene. Objects are int handles of hv_snd. */
public final class SoundFX {
    private SoundFX() {}

    public static native int jniGetCaps(int handle);
    public static native void jniSetAuto(int handle);
    public static native void jniSetAcoustics(int handle, int acoustics);
    public static native void jniSetParent(int handle, int parent);
    public static native void jniSetUsrFlag(int handle, int n);
    public static native int jniAdd(int handle, int stream);
    public static native int jniRemove(int handle, int stream);
    public static native int jniClear(int ignored0);
    public static native int jniAddSample(int handle, int sample, int delay, float volume, float pitch);
    public static native int jniPlayPool(int handle, int pool, int delay, float volume, float pitch);
    public static native void jniSetPosition(int handle, double x, double y, double z);
    public static native void jniSetVelocity(int handle, float x, float y, float z);
    public static native void jniSetOrientation(int handle, float x, float y, float z);
    public static native void jniSetTop(int handle, float x, float y, float z);
}

package com.qorvex.sound;

/** Presets. Objects are int handles of hv_snd. */
public final class SoundPreset {
    private SoundPreset() {}

    public static native int jniCreate(String name);
    public static native void jniSetMutable(int handle, int flag);
    public static native void jniSetSPL(int handle, int level, int secondLevel, int environmentMask);
    public static native void jniSetProperties(int handle, int mode, int flags, int ignored3);
    public static native void jniSetEAX(int handle, int v0, int v1, int v2, int v3, int v4, int v5);
    public static native void jniSetVGroup(int handle, int group);
    public static native int jniAddSample(int handle, int sample);
    public static native int jniGetControlList(int handle);
    public static native void jniForceControl(int handle, int value);
}

package com.qorvex.sound;

/** Volume groups. Objects are int handles of hv_snd. */
public final class VGroup {
    private VGroup() {}

    public static native int jniCreate(int level, int steps, int id);
    public static native void jniSet(int handle, int level);
    public static native void jniDestroy(int handle);
}

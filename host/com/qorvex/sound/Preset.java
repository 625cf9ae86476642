package com.qorvex.sound;

/** Sources found by name, and the objects made from them. Objects are int handles of hv_snd. */
public final class Preset {
    private Preset() {}

    public static native int jniGet(String name);
    public static native void jniDestroy(int handle);
    public static native int jniCreateObject(int handle, int flags);
    public static native int jniGetFreeObject(int handle, int flags);
}

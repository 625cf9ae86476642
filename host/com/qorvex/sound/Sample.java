package com.qorvex.sound;

/** One use of a sound file. Objects are int handles of hv_snd. */
public final class Sample {
    private Sample() {}

    public static native int jniCreate(String file, int flags);
    public static native void jniSet(int handle, int streamFlags, int mask1, int ignored3, int mask2, float volume, float pitch, float levelDb, float loadingMode);
    public static native int jniGetControlList(int handle);
    public static native int jniCreateStream(int handle);
}

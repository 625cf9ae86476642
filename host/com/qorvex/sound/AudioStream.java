package com.qorvex.sound;

/** A playable stream, or a sound object, by its handle. Objects are int handles of hv_snd. */
public final class AudioStream {
    private AudioStream() {}

    public static native void jniPlay(int handle, int ignored1, int ignored2);
    public static native void jniStop(int handle, int ignored1);
    public static native void jniCancel(int handle);
    public static native boolean jniIsPlaying(int handle);
    public static native float jniGetControl(int handle, int code);
    public static native void jniSetControl(int handle, int code, float value);
    public static native void jniRelease(int handle);
    public static native String jniGetName(int handle);
}

package com.qorvex.sound;

/** Emitters on a preset. Objects are int handles of hv_snd. */
public final class Emitter {
    private Emitter() {}

    public static native int jniCreate(int preset);
    public static native void jniSet(int handle, float rate, float intervalSpread, float volumeSpread, float pitchSpread, float levelDb);
    public static native int jniAddSample(int handle, int sample);
}

package com.qorvex.sound;

/** Pools of samples. Objects are int handles of hv_snd. */
public final class SamplePool {
    private SamplePool() {}

    public static native int jniCreate();
    public static native int jniAddSample(int pool, int sample);
}

package com.qorvex.sound;

/** Environment controller sources. Objects are int handles of hv_snd. */
public final class EnvControl {
    private EnvControl() {}

    public static native int jniSet(int handle, float low, float high);
}

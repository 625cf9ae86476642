package com.qorvex.sound;

/** Group controller sources and their modulation tables. Objects are int handles of hv_snd. */
public final class ModControl {
    private ModControl() {}

    public static native int jniSet(int handle, String file, int ignored2, int a, int b);
}

package com.qorvex.sound;

/** Bound controller sources. Objects are int handles of hv_snd. */
public final class BoundsControl {
    private BoundsControl() {}

    public static native int jniSet(int handle, float p0, float p1, float p2, float p3, float p4, float p5, float p6);
}

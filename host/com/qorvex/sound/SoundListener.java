package com.qorvex.sound;

/** The listener. Objects are int handles of hv_snd. */
public final class SoundListener {
    private SoundListener() {}

    public static native void jniSetPosition(double x, double y, double z);
    public static native void jniSetVelocity(float x, float y, float z);
    public static native void jniSetOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
    public static native void jniSetAcoustics(int acoustics);
}

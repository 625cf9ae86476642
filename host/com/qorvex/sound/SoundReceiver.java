package com.qorvex.sound;

/** Net-phone receivers. Objects are int handles of hv_snd. */
public final class SoundReceiver {
    private SoundReceiver() {}

    public static native int jniInit(int ignored0);
    public static native void jniPut(int handle, byte[] data, int length);
    public static native void jniReset(int handle);
    public static native void jniDone(int handle);
}

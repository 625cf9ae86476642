package com.qorvex.sound;

/** The library's version check and start-up. Objects are int handles of hv_snd. */
public final class BaseObject {
    private BaseObject() {}

    public static native int libVersion(int version);
    public static native void libInit(int features);
}

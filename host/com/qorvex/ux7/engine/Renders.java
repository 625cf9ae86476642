package com.qorvex.ux7.engine;

/** The frame protocol of the engine, as the host binds its natives. */
public class Renders {
    public static native int PrePreRenders();

    public static native void PostPreRenders();

    public static native void PostRenders();
}

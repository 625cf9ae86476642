package com.qorvex.ux7.engine;

/** The engine's frame counters, as the host binds their native. */
public class EngineProfile {
    public static native void getLow(int[] counters);
}

package com.qorvex.qmx;

/** The display modes of the desktop, as the host binds their natives. */
public class ScreenMode {
    public static native boolean EGet(int index, int[] mode);

    public static native boolean ESet(int[] mode);

    public static native void EGetCurrent(int[] mode);
}

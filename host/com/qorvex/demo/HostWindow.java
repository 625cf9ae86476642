package com.qorvex.demo;

/**
 * The example host's window (library ux7_hostwindow): the off-screen window whose context the engine draws
 * into, cleared per frame and read back as a screen shot, and the game clock the host sets per frame.
 */
public final class HostWindow {
    private HostWindow() {}

    /** Creates the window and makes its context current; false when it cannot. */
    public static native boolean open(int width, int height);

    public static native void close();

    public static native void clear(float r, float g, float b);

    /** The window's pixels as 0xAARRGGBB, top row first; false without a window or with a short array. */
    public static native boolean readPixels(int[] argb);

    public static native void setGameTime(long ms);
}

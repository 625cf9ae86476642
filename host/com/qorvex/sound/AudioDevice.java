package com.qorvex.sound;

/** The one audio device: life, control codes, the frame's flush, the net phone's speaking side. Objects are int handles of hv_snd. */
public final class AudioDevice {
    private AudioDevice() {}

    public static native boolean initialize(int window, int ignored1);
    public static native void done();
    public static native int setControl(int code, int value);
    public static native int getControl(int code);
    public static native boolean isControlEnabled(int ignored0);
    public static native int getAcousticsCaps();
    public static native String jniFlush();
    public static native void onMenuEnter();
    public static native void jniBeginNetPhone();
    public static native void jniEndNetPhone();
    public static native int getInputData(byte[] data, int maxLength);
    public static native void resetInput(int ignored0);
    public static native String jniVMStat(int ignored0, int ignored1);
}

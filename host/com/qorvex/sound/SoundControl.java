package com.qorvex.sound;

/** Controller sources on a control list. Objects are int handles of hv_snd. */
public final class SoundControl {
    private SoundControl() {}

    public static native int jniCreate(int inputCode, int list, int classId);
}

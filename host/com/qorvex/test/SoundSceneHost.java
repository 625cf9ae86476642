package com.qorvex.test;

import com.qorvex.sound.AudioDevice;
import com.qorvex.sound.AudioStream;
import com.qorvex.sound.BaseObject;
import com.qorvex.sound.Preset;
import com.qorvex.sound.Reverb;
import com.qorvex.sound.Sample;
import com.qorvex.sound.SoundFX;
import com.qorvex.sound.SoundListener;
import com.qorvex.sound.SoundPreset;
import com.qorvex.sound.SoundReceiver;
import com.qorvex.sound.VGroup;

/**
 * A host that drives the sound engine as the simulator does: start-up,
 * presets and samples, moving sound objects with a reverb, the per-frame
 * flush, and the net phone looped back from capture to a receiver.
 * Sample files and the capture source are made by the test beforehand.
 * Time passes between frames on the test's clock: see pass.
 */
public final class SoundSceneHost {
    private SoundSceneHost() {}

    /**
     * Lets a frame's time pass. The test registers it: it moves the clock
     * by which the sound device plays, the microphone records and the
     * stream service's timer ticks, and returns once what fell due has run.
     */
    private static native void pass(int millis);

    private static void start() {
        if (BaseObject.libVersion(102) != 101) throw new IllegalStateException("library version");
        BaseObject.libInit(0x221);
        AudioDevice.setControl(1, 1);
        if (!AudioDevice.initialize(1, 0)) throw new IllegalStateException("no sound device");
    }

    private static int preset(String name, String file, int level, int master) {
        int preset = SoundPreset.jniCreate(name);
        int sample = Sample.jniCreate(file, 0);
        if (preset == 0 || sample == 0) throw new IllegalStateException("cannot make " + name);
        Sample.jniSet(sample, 1, -1, 0, -1, 1.0f, 1.0f, 0.0f, 0.0f);  // looping
        SoundPreset.jniAddSample(preset, sample);
        SoundPreset.jniSetSPL(preset, level, 0, -1);
        SoundPreset.jniSetVGroup(preset, master);
        return preset;
    }

    /**
     * Two engines fly along beside the listener for 'frames' frames of
     * 'frameMillis': "Near" a few metres to the right, "Far" well off to the
     * left, under an EAX 2 reverb. Returns the engine's log.
     */
    public static String playScene(int frames, int frameMillis) {
        start();
        StringBuilder log = new StringBuilder();
        int master = VGroup.jniCreate(10, 11, 0);
        int near = Preset.jniCreateObject(preset("Near", "near.wav", 85, master), 1 | 2);
        int far = Preset.jniCreateObject(preset("Far", "far.wav", 85, master), 1 | 2);
        int reverb = Reverb.jniCreate(1);
        Reverb.jniSetType(reverb, 10);
        Reverb.jniSet(reverb, 1, -12.0f);
        Reverb.jniApply(reverb, 0);
        SoundListener.jniSetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        for (int i = 0; i < frames; i++) {
            double t = i * frameMillis / 1000.0;
            double x = 5000.0 + 60.0 * t;  // everything flies forward at 60 m/s
            SoundListener.jniSetPosition(x, 1000.0, 300.0);
            SoundListener.jniSetVelocity(60.0f, 0.0f, 0.0f);
            SoundFX.jniSetPosition(near, x + 2.0 * Math.sin(t), 1000.0 - 6.0, 300.0);  // y is left
            SoundFX.jniSetVelocity(near, 60.0f, 0.0f, 0.0f);
            SoundFX.jniSetPosition(far, x + 30.0, 1000.0 + 60.0, 300.0 + 10.0 * Math.cos(t));
            SoundFX.jniSetVelocity(far, 62.0f, 0.0f, 0.0f);
            if (i == 0) {
                AudioStream.jniPlay(near, 0, 0);
                AudioStream.jniPlay(far, 0, 0);
            }
            String text = AudioDevice.jniFlush();
            if (text != null) log.append(text);
            pass(frameMillis);
        }
        AudioStream.jniCancel(near);
        AudioStream.jniCancel(far);
        AudioStream.jniRelease(near);
        AudioStream.jniRelease(far);
        Reverb.jniDestroy(reverb);
        String text = AudioDevice.jniFlush();
        if (text != null) log.append(text);
        AudioDevice.initialize(0, 0);
        return log.toString();
    }

    /**
     * The net phone looped back: what the microphone hears is fetched as
     * packets at the host's frame rate and handed to a receiver, which plays
     * it. Returns the number of packet bytes carried.
     */
    public static int loopBackVoice(int frames, int frameMillis) {
        start();
        AudioDevice.setControl(508, 1);  // the lpcm codec
        AudioDevice.jniBeginNetPhone();
        int receiver = SoundReceiver.jniInit(0);
        byte[] packet = new byte[64];
        int carried = 0;
        for (int i = 0; i < frames; i++) {
            int n;
            while ((n = AudioDevice.getInputData(packet, 64)) > 0) {
                SoundReceiver.jniPut(receiver, packet, n);
                carried += n;
            }
            AudioDevice.jniFlush();
            pass(frameMillis);
        }
        AudioDevice.jniEndNetPhone();
        SoundReceiver.jniDone(receiver);
        AudioDevice.initialize(0, 0);
        return carried;
    }
}

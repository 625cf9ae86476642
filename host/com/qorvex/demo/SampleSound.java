package com.qorvex.demo;

import com.qorvex.sound.AudioDevice;
import com.qorvex.sound.AudioStream;
import com.qorvex.sound.BaseObject;
import com.qorvex.sound.Preset;
import com.qorvex.sound.Reverb;
import com.qorvex.sound.Sample;
import com.qorvex.sound.SoundFX;
import com.qorvex.sound.SoundListener;
import com.qorvex.sound.SoundPreset;
import com.qorvex.sound.VGroup;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * The sound engine as the simulator drives it: started, two looping engine sounds placed in the world, one
 * flying past the listener and one circling further off, under an EAX 2.0 reverb (a hall), with the flush once
 * a frame; after the sounds stop, the flush goes on for the reverb's tail. The device plays into a WAV file
 * (UX7_SOUND_WAVE on this platform), in real time; there it is the device's own reverb that is heard.
 *
 * <p>Arguments: the seconds to play. The system property ux7.sound names the sound library: hv_snd (the default)
 * or its SSE build hv_snd_sse.
 */
public final class SampleSound {
    private static final int FRAME_MILLIS = 20;
    private static final int ACOUSTICS_EAX2 = 4;  // getAcousticsCaps: the device has EAX 2.0
    private static final double TAIL_SECONDS = 0.6;  // flushed after the sounds stop
    // The hall (EAX 2.0 parameter numbers): room -6 dB, decay 2.5 s, reflections -9 dB after 20 ms, the
    // reverb -3 dB 30 ms later.
    private static final float[][] HALL = {{1, -6.0f}, {3, 2.5f}, {4, 0.8f}, {5, -9.0f}, {6, 0.02f}, {7, -3.0f},
            {8, 0.03f}};

    private SampleSound() {}

    public static void main(String[] args) {
        try {
            if (args.length != 1) throw new IllegalArgumentException("usage: SampleSound <seconds>");
            run(Double.parseDouble(args[0]));
        } catch (Throwable e) {
            System.err.println("SampleSound failed: " + e);
            System.exit(1);
        }
        System.exit(0);
    }

    private static void run(double seconds) throws InterruptedException, IOException {
        if (!(seconds > 0.0 && seconds <= 600.0)) throw new IllegalArgumentException("seconds out of 0..600");
        final String wave = System.getenv("UX7_SOUND_WAVE");
        final String library = System.getProperty("ux7.sound", "hv_snd");
        System.loadLibrary(library);
        System.out.println("library: " + library);
        if (BaseObject.libVersion(102) != 101) throw new IllegalStateException(library + " is not the version this host knows");
        BaseObject.libInit(0x221);
        AudioDevice.setControl(1, 1);
        if (!AudioDevice.initialize(1, 0)) throw new IllegalStateException("no sound device");
        StringBuilder log = new StringBuilder();

        int master = VGroup.jniCreate(10, 11, 0);
        int past = Preset.jniCreateObject(preset("Past", "samples/Sample/engine.wav", 110, master), 1 | 2);
        int round = Preset.jniCreateObject(preset("Round", "samples/Sample/prop.wav", 105, master), 1 | 2);
        if (past == 0 || round == 0) throw new IllegalStateException("cannot make the sound objects");
        final boolean eax2 = (AudioDevice.getAcousticsCaps() & ACOUSTICS_EAX2) != 0;
        int reverb = Reverb.jniCreate(1);  // EAX 2.0
        Reverb.jniSetType(reverb, 10);  // the environment number the record carries
        for (float[] value : HALL) Reverb.jniSet(reverb, (int) value[0], value[1]);
        Reverb.jniApply(reverb, 0);
        // The listener stands still, looking along x (y is left, z up).
        SoundListener.jniSetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        SoundListener.jniSetPosition(0.0, 0.0, 2.0);
        SoundListener.jniSetVelocity(0.0f, 0.0f, 0.0f);

        final int frames = (int) Math.ceil(seconds * 1000.0 / FRAME_MILLIS);
        for (int i = 0; i < frames; i++) {
            final double t = i * FRAME_MILLIS / 1000.0, u = t / seconds;
            // From 150 m on the left to 150 m on the right, 20 m ahead and 30 m up, over the run's length.
            final double speed = 300.0 / seconds;
            SoundFX.jniSetPosition(past, 20.0, 150.0 - 300.0 * u, 30.0);
            SoundFX.jniSetVelocity(past, 0.0f, (float) -speed, 0.0f);
            // Round the listener at 200 m, once in 10 s.
            final double a = 2.0 * Math.PI * t / 10.0;
            SoundFX.jniSetPosition(round, 200.0 * Math.cos(a), 200.0 * Math.sin(a), 100.0);
            SoundFX.jniSetVelocity(round, (float) (-125.7 * Math.sin(a)), (float) (125.7 * Math.cos(a)), 0.0f);
            if (i == 0) {
                AudioStream.jniPlay(past, 0, 0);
                AudioStream.jniPlay(round, 0, 0);
            }
            String text = AudioDevice.jniFlush();
            if (text != null) log.append(text);
            Thread.sleep(FRAME_MILLIS);
        }
        AudioStream.jniCancel(past);
        AudioStream.jniCancel(round);
        AudioStream.jniRelease(past);
        AudioStream.jniRelease(round);
        for (int i = 0; i < TAIL_SECONDS * 1000 / FRAME_MILLIS; i++) {
            String text = AudioDevice.jniFlush();
            if (text != null) log.append(text);
            Thread.sleep(FRAME_MILLIS);
        }
        Reverb.jniDestroy(reverb);
        String text = AudioDevice.jniFlush();
        if (text != null) log.append(text);
        AudioDevice.initialize(0, 0);

        if (log.indexOf("exception") >= 0) throw new IllegalStateException("the sound engine reported: " + log);
        if (wave != null) {
            byte[] bytes = Files.readAllBytes(Paths.get(wave));
            final double played = waveSeconds(bytes, wave);
            final int peak = peak(bytes);
            if (peak == 0) throw new IllegalStateException(wave + " is silent");
            System.out.printf("played: %.2f s of audio into %s%n", played, wave);
            System.out.printf("its loudest sample: %.1f dB below full scale%n", -20.0 * Math.log10(peak / 32768.0));
            // The last half of the time flushed after the sounds stopped: the reverb's tail alone.
            final double tail = tailLevel(bytes, TAIL_SECONDS / 2);
            final String kind = eax2 ? "an EAX 2.0 hall of 2.5 s on the device" : "none, the device has no EAX 2.0";
            final String heard = tail > 0.0
                    ? String.format("its tail after the sounds stop is %.1f dB below full scale",
                            -20.0 * Math.log10(tail / 32768.0))
                    : "nothing sounds after the sounds stop";
            System.out.println("reverb: " + kind + "; " + heard);
        }
    }

    /** The root mean square of the 16-bit samples of the file's last seconds; 0 when they are silent. */
    private static double tailLevel(byte[] wave, double seconds) {
        final long bytesPerSecond = le32(wave, 28);
        final int from = Math.max(44, wave.length - 2 * (int) (seconds * bytesPerSecond / 2));
        double sum = 0.0;
        int n = 0;
        for (int at = from; at + 1 < wave.length; at += 2, n++) {
            final int v = (short) ((wave[at] & 0xFF) | wave[at + 1] << 8);
            sum += (double) v * v;
        }
        return n == 0 ? 0.0 : Math.sqrt(sum / n);
    }

    private static int preset(String name, String file, int level, int master) {
        int preset = SoundPreset.jniCreate(name);
        int sample = Sample.jniCreate(file, 0);
        if (preset == 0 || sample == 0) throw new IllegalStateException("cannot load " + file);
        Sample.jniSet(sample, 1, -1, 0, -1, 1.0f, 1.0f, 0.0f, 0.0f);  // looping
        SoundPreset.jniAddSample(preset, sample);
        SoundPreset.jniSetSPL(preset, level, 0, -1);
        SoundPreset.jniSetVGroup(preset, master);
        return preset;
    }

    /** The length of the device's WAV file's sound: its data bytes over its bytes a second. */
    private static double waveSeconds(byte[] wave, String path) throws IOException {
        if (wave.length < 44) throw new IOException(path + " is shorter than a WAV header");
        final long bytesPerSecond = le32(wave, 28), data = le32(wave, 40);
        if (bytesPerSecond == 0 || data > wave.length - 44) throw new IOException(path + " is not a whole PCM WAV file");
        return (double) data / bytesPerSecond;
    }

    /** The largest magnitude of the 16-bit samples after the header. */
    private static int peak(byte[] wave) {
        int peak = 0;
        for (int at = 44; at + 1 < wave.length; at += 2) {
            peak = Math.max(peak, Math.abs((short) ((wave[at] & 0xFF) | wave[at + 1] << 8)));
        }
        return peak;
    }

    private static long le32(byte[] b, int at) {
        return (b[at] & 0xFFL) | (b[at + 1] & 0xFFL) << 8 | (b[at + 2] & 0xFFL) << 16 | (b[at + 3] & 0xFFL) << 24;
    }
}

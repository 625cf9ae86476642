package com.qorvex.test;

import com.qorvex.sound.AudioDevice;
import com.qorvex.sound.BaseObject;
import java.io.File;

/**
 * A host that ends while the sound device runs, as a simulator that quits
 * without shutting the sound down first. Arguments: the sound library's file,
 * and how the host ends: "exit" (System.exit(3)), "return" (main returns) or
 * "throw" (an uncaught exception ends the JVM). Before it ends, the host waits
 * until the wave-file device's file (UX7_SOUND_WAVE) holds a frame past its
 * header, however long that takes. Exit codes 20 to 22 tell that the start
 * failed or the way was unknown.
 */
public final class EndingSoundHost {
    private EndingSoundHost() {}

    public static void main(String[] args) throws InterruptedException {
        System.load(args[0]);
        if (BaseObject.libVersion(102) != 101) System.exit(20);
        BaseObject.libInit(0x221);
        AudioDevice.setControl(1, 1);
        if (!AudioDevice.initialize(1, 0) || AudioDevice.getControl(1) != 1) System.exit(21);
        System.out.println("the device runs");
        File played = new File(System.getenv("UX7_SOUND_WAVE"));
        while (played.length() <= 44) Thread.sleep(1);
        switch (args[1]) {
            case "exit":
                System.exit(3);
                break;
            case "return":
                return;
            case "throw":
                throw new IllegalStateException("the host fails");
            default:
                System.exit(22);
        }
    }
}

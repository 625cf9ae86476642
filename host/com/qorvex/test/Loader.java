package com.qorvex.test;

/**
 * Loads a native library for the classes of this class loader, as the host's
 * own classes load theirs (System.load binds a library to its caller's loader).
 */
public final class Loader {
    private Loader() {}

    public static void load(String path) {
        System.load(path);
    }
}

package com.qorvex.qmx;

import java.util.ArrayList;
import java.util.List;

/** The host's printer of engine messages. Lines are kept for the tests to read. */
public class QMX {
    private static final List<String> lines = new ArrayList<>();

    public static synchronized void cppErrPrint(String line) {
        lines.add(line);
        if (Boolean.getBoolean("qmx.echo")) {
            System.err.print(line);
        }
    }

    /** The lines printed since the last call. */
    public static synchronized String[] takeLines() {
        String[] taken = lines.toArray(new String[0]);
        lines.clear();
        return taken;
    }
}

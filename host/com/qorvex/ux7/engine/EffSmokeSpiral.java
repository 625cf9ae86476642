package com.qorvex.ux7.engine;

/** A smoke spiral: made by the engine from the pending set-up when the host creates one. */
public class EffSmokeSpiral extends Eff3D {
    public EffSmokeSpiral(int handle) {
        super(handle);
    }

    public EffSmokeSpiral() {
        handle = cNew();
    }

    private native int cNew();
}

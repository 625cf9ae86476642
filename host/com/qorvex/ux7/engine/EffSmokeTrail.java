package com.qorvex.ux7.engine;

/** A smoke trail: made by the engine from the pending set-up when the host creates one. */
public class EffSmokeTrail extends Eff3D {
    public EffSmokeTrail(int handle) {
        super(handle);
    }

    public EffSmokeTrail() {
        handle = cNew();
    }

    private native int cNew();
}

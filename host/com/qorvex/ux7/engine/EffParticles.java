package com.qorvex.ux7.engine;

/** A particle system: made by the engine from the pending set-up when the host creates one. */
public class EffParticles extends Eff3D {
    public EffParticles(int handle) {
        super(handle);
    }

    public EffParticles() {
        handle = cNew();
    }

    private native int cNew();
}

package com.qorvex.ux7.engine;

/** An animated sprite: made by the engine from the pending set-up when the host creates one. */
public class EffAnimatedSprite extends Eff3D {
    public EffAnimatedSprite(int handle) {
        super(handle);
    }

    public EffAnimatedSprite() {
        handle = cNew();
    }

    private native int cNew();
}

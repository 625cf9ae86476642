package com.qorvex.test;

/** A host peer made by the engine through its constructor taking the object's handle. */
public class TestPeer {
    public final int handle;

    public TestPeer(int handle) {
        this.handle = handle;
    }
}
